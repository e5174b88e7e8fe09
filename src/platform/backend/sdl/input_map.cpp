/*
 * Two stateless lookups turn SDL keycodes into the engine's key names and controller buttons into
 * its actions. Anything without a mapping comes back as an empty string or nullopt.
 */
#include "platform/backend/sdl/input_map.h"

#include <SDL.h>


namespace rookshot {

std::string KeyNameForSdl(int keycode) {
  // SDL gives letters and digits their ASCII codes, so the keycode is already the character.
  if ((keycode >= SDLK_a && keycode <= SDLK_z) || (keycode >= SDLK_0 && keycode <= SDLK_9)) {
    return std::string(1, static_cast<char>(keycode));
  }
  // The F keys have consecutive codes: SDLK_F11 - SDLK_F1 + 1 = 11 gives "f11".
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return "f" + std::to_string(keycode - SDLK_F1 + 1);
  switch (keycode) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_LSHIFT: return "lshift";
    case SDLK_RSHIFT: return "rshift";
    case SDLK_LCTRL: return "lctrl";
    case SDLK_RCTRL: return "rctrl";
    case SDLK_LALT: return "lalt";
    case SDLK_RALT: return "ralt";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    default: break;
  }
  // Punctuation keeps its character ("-", "=", ...).
  if (keycode > 32 && keycode < 127) return std::string(1, static_cast<char>(keycode));
  // Control codes, delete (127) and unlisted keys end here; SDL's codes for keys without a
  // character lie far above 127.
  return {};
}

// Several buttons may share an action, so the mapping cannot be inverted.
std::optional<InputAction> ActionForControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return InputAction::kFire;
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return InputAction::kZoom;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return InputAction::kBreath;
    case SDL_CONTROLLER_BUTTON_X: return InputAction::kSwitchWeapon;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return InputAction::kBack;
    default: return std::nullopt;
  }
}

}  // namespace rookshot
