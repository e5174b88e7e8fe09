// The engine's own component types and shared statics, in one visible list,
// registered before the game's own.
#pragma once

namespace rookshot {

class TypeRegistry;

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace rookshot
