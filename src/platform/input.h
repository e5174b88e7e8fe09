// Input: pointers (the mouse is pointer 0, touches are pointers of their
// own), mouse buttons and the wheel, keys by name, the back key, and game
// controller actions. A backend (the window, or the automation in headless
// runs) queues events; the world's input phase applies them, so every
// query below answers for the current frame.
//
// Positions are screen pixels from the top-left corner.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace rookshot {

enum class PointerPhase { kDown, kMove, kUp, kCancel };

struct PointerEvent {
  int pointer = 0;  // 0: the mouse or the first touch
  PointerPhase phase = PointerPhase::kDown;
  Vector2 position;
};

// A finger (or the mouse with its left button held) on the screen.
struct Touch {
  int pointer = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since last frame
  PointerPhase phase = PointerPhase::kMove;
};

// What a game controller maps onto: the same actions the touch screen and
// the mouse give.
enum class InputAction { kFire, kZoom, kBreath, kSwitchWeapon, kBack };

class Input {
 public:
  // -- Producers: the window backend, the automation ---------------------------
  static void QueuePointer(const PointerEvent& event);
  // `button`: 0 left (also the touch pointer), 1 right, 2 middle.
  static void QueueMouseButton(int button, bool down, Vector2 position);
  static void QueueMouseMove(Vector2 position);
  static void QueueScroll(float delta);
  // Key names are lower case: "escape", "space", "return", "lshift", "q",
  // "f", "p", "f11", "up", ... The phone's back button queues "escape".
  static void QueueKey(std::string_view name, bool down);
  static void QueueAction(InputAction action, bool down);
  // Look from a controller stick, per second, x right and y up, -1..1.
  static void QueueLook(Vector2 stick);

  // While `capture` answers true (a full-screen ad on show), the game gets
  // no pointer, key or controller input: the overlay takes it all, and
  // `taken` (when set) sees the pointer events, the left mouse button as
  // pointer 0, so the overlay's own controls work, and `back` (when set)
  // hears the back key (Escape, the pad's back or B) go down: that press is
  // the overlay's, the game never sees it. Touches under way when it starts
  // end with a cancel the game sees.
  static void SetModalCapture(std::function<bool()> capture,
                              std::function<void(const PointerEvent&)> taken = {},
                              std::function<void()> back = {});

  // Applies what was queued: the world calls this in its input phase.
  static void BeginFrame();
  // Forgets everything (a new world, tests).
  static void Reset();

  // -- Queries for this frame ---------------------------------------------------
  static bool GetKey(std::string_view name);      // held
  static bool GetKeyDown(std::string_view name);  // went down this frame
  static bool GetKeyUp(std::string_view name);    // went up this frame
  // Escape on the desktop, the back button on a phone.
  static bool BackPressed() { return GetKeyDown("escape"); }

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static float mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);

  static bool GetAction(InputAction action);
  static bool GetActionDown(InputAction action);
  static Vector2 look();

  // The pointer events of this frame in order (for the UI event system and
  // the immediate-mode GUI).
  static const std::vector<PointerEvent>& PointerEvents();
};

}  // namespace rookshot
