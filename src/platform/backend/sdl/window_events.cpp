// The SDL platform side of the window: its events into Input (mouse, touch,
// keys, controllers), focus and visibility, full screen, and when the
// screen may sleep.
//
//   Focus and keys   focus lost or the window hidden pauses the game; the backend's own keys
//   Pointers         touch fingers as pointers
//   Controllers      triggers and the right stick
//   Events           one SDL event into Input
//   Polling          each frame's events, the stick, screen sleep
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/application.h"
#include "platform/backend/sdl/input_map.h"
#include "platform/backend/sdl/window_impl.h"
#include "platform/backend/sdl/x11_window.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"

namespace rookshot {
namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDown = 0.5f;

}  // namespace

// -- Focus and keys --------------------------------------------------------------

Vector2 WindowBackend::Impl::ToScreen(float x, float y) const {
  const float s = Screen::dpiScale();
  return {x * s, y * s};
}

// As a phone sends a game to the background: the pause hooks run (the
// preferences reach the disk) and sound is held. Focus lost alone pauses
// too, as players expect of a desktop game they switch away from; only a
// hidden window also stops drawing (Present).
void WindowBackend::Impl::FollowPause() {
  const bool now = !focused || hidden;
  if (now == paused) return;
  paused = now;
  if (mixer != nullptr) mixer->HoldAll(now);
  if (onPause) onPause(now);
}

void WindowBackend::Impl::ReadVisibility() {
  const bool now = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  if (now == hidden) return;
  hidden = now;
  Log(now ? "window: hidden; nothing is drawn until it is shown" : "window: shown");
}

void WindowBackend::Impl::ToggleFullscreen() {
  const bool full = plainFullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (plainFullscreen) {
    plainFullscreen = false;
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  } else if (!full && !x11::HasWindowManager(window)) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) == 0) {
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      plainFullscreen = true;
      SDL_SetWindowPosition(window, bounds.x, bounds.y);
      SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
  } else {
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // The X server answers the move and resize as events; the next frame
  // is drawn at the size it settled on.
  SDL_PumpEvents();
  UpdateScreen();
  RestartPacing();
}

void WindowBackend::Impl::OnKey(const SDL_KeyboardEvent& key, bool down) {
  if (down && key.repeat != 0) return;
  const SDL_Keycode code = key.keysym.sym;
  if (down) {
    if (code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0)) ToggleFullscreen();
    if (code == SDLK_F12) screenshotPending = true;
    if (code == SDLK_F3) overlay = !overlay;
  }
  const std::string name = KeyNameForSdl(code);
  if (!name.empty()) Input::QueueKey(name, down);
}

// -- Pointers --------------------------------------------------------------------

void WindowBackend::Impl::OnFinger(const SDL_TouchFingerEvent& finger, PointerPhase phase) {
  int pointer = 0;
  auto it = fingers.find(finger.fingerId);
  if (it != fingers.end()) {
    pointer = it->second;
  } else {
    // The lowest free pointer, so the first finger down is pointer 0.
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == pointer; })) ++pointer;
    if (phase != PointerPhase::kDown) return;
    fingers[finger.fingerId] = pointer;
  }
  const Vector2 at{finger.x * static_cast<float>(Screen::width()), finger.y * static_cast<float>(Screen::height())};
  Input::QueuePointer({pointer, phase, at});
  if (phase == PointerPhase::kUp || phase == PointerPhase::kCancel) fingers.erase(finger.fingerId);
}

// -- Controllers -----------------------------------------------------------------

void WindowBackend::Impl::OnTrigger(SDL_JoystickID pad, bool left, float value) {
  auto& held = triggers[pad];
  bool& state = left ? held.first : held.second;
  // A little hysteresis so a trigger resting near the line does not chatter.
  const bool now = state ? value > kTriggerDown - 0.1f : value > kTriggerDown;
  if (now == state) return;
  state = now;
  Input::QueueAction(left ? InputAction::kZoom : InputAction::kFire, now);
}

void WindowBackend::Impl::QueueStick() {
  Vector2 stick;
  for (const auto& [id, pad] : controllers) {
    const float x = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX)) / 32767.0f;
    const float y = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)) / 32767.0f;
    if (std::fabs(x) > kStickDeadZone) stick.x += x;
    if (std::fabs(y) > kStickDeadZone) stick.y -= y;  // SDL's y points down
  }
  if (stick.x != 0 || stick.y != 0) {
    Input::QueueLook({std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)});
    lastInput = std::chrono::steady_clock::now();
  }
}

// -- Events ----------------------------------------------------------------------

void WindowBackend::Impl::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen();
      if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) RestartPacing();
      ReadVisibility();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      if (button >= 0) {
        Input::QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        Input::QueueMouseMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::QueueScroll(e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
      OnFinger(e.tfinger, PointerPhase::kDown);
      break;
    case SDL_FINGERMOTION:
      OnFinger(e.tfinger, PointerPhase::kMove);
      break;
    case SDL_FINGERUP:
      OnFinger(e.tfinger, PointerPhase::kUp);
      break;
    case SDL_KEYDOWN:
      OnKey(e.key, true);
      break;
    case SDL_KEYUP:
      OnKey(e.key, false);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers.find(e.cdevice.which);
      if (it != controllers.end()) {
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
        triggers.erase(e.cdevice.which);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (auto action = ActionForControllerButton(e.cbutton.button)) {
        Input::QueueAction(*action, down);
        // The pad's back is the game's back key too.
        if (*action == InputAction::kBack) Input::QueueKey("escape", down);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        OnTrigger(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                  static_cast<float>(e.caxis.value) / 32767.0f);
      }
      break;
    default:
      break;
  }
  if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
      e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_MOUSEMOTION) {
    lastInput = std::chrono::steady_clock::now();
  }
}

// -- Polling ---------------------------------------------------------------------

void WindowBackend::Impl::FollowSleepTimeout() {
  const int timeout = Application::sleepTimeout();
  bool allowed = timeout == Application::kSystemSetting;
  if (timeout > 0) {
    allowed = std::chrono::steady_clock::now() - lastInput > std::chrono::seconds(timeout);
  }
  const int state = allowed ? 1 : 0;
  if (state == screenSaverState) return;
  screenSaverState = state;
  allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void WindowBackend::Impl::Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) Handle(e);
  FollowPause();
  QueueStick();
  FollowSleepTimeout();
}

}  // namespace rookshot
