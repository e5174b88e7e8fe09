// The game's own assets, made by code at start-up and registered by name.
#pragma once

namespace rookshot::content {

// Registers every asset of the game. Call once, before any scene is read.
void RegisterAll();

}  // namespace rookshot::content
