// The game's own assets, made by code at start-up and registered by name.
#pragma once

namespace rookshot::content {

// Registers every asset of the game. Call once, before any scene is read.
// Most of it is made in the background: a lookup waits for its asset, and
// Assets::WaitForBackground for all of it.
void RegisterAll();

}  // namespace rookshot::content
