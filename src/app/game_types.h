// The game's component types, registered after the engine's so scene files
// and drive scripts can name them.
#pragma once

namespace rookshot {

class TypeRegistry;

void RegisterGameTypes(TypeRegistry& registry);

}  // namespace rookshot
