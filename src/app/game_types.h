// The game's component types, registered after the engine's so scene files
// and drive scripts can name them.
#pragma once

namespace rookshot {

class Settings;
class TypeRegistry;

void RegisterGameTypes(TypeRegistry& registry);
// The engine's types, then the game's: everything the shipped scenes name.
void RegisterAllTypes(TypeRegistry& registry);
// What the engine asks of the game at start-up (the shooting kit's gates).
void InstallGameHooks();
// What the game reads from the settings files (the developer page address).
void ConfigureGame(const Settings& settings);

}  // namespace rookshot
