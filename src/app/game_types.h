// The game's component types, registered after the engine's so scene files
// and drive scripts can name them.
#pragma once

namespace rookshot {

class TypeRegistry;

void RegisterGameTypes(TypeRegistry& registry);
// What the engine asks of the game at start-up (the shooting kit's gates).
void InstallGameHooks();

}  // namespace rookshot
