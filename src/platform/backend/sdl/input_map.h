// SDL's keys and controller buttons as the engine's input names.
#pragma once

#include <optional>
#include <string>

#include "platform/input.h"

namespace rookshot {

// The engine's lower-case key name for an SDL keycode: "a", "7", "escape",
// "space", "return", "lshift", "f11", "up", ...; the phone's back button
// is "escape". Empty for keys the game has no name for.
std::string KeyNameForSdl(int keycode);

// What a game controller button means to the game; none for the rest.
std::optional<InputAction> ActionForControllerButton(int button);

}  // namespace rookshot
