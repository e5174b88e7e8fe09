// Input state: events queued by a backend, applied once a frame.
#include "platform/input.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <variant>

namespace rookshot {
namespace {

struct MouseButton {
  int button;
  bool down;
  Vector2 position;
};
struct MouseMove {
  Vector2 position;
};
struct Scroll {
  float delta;
};
struct Key {
  std::string name;
  bool down;
};
struct Action {
  InputAction action;
  bool down;
};
struct Look {
  Vector2 stick;
};
using Event = std::variant<PointerEvent, MouseButton, MouseMove, Scroll, Key, Action, Look>;

// Apart from the queue, the fields are used without the lock, so `BeginFrame`, the getters and
// `SetModalCapture` belong on one thread.
struct State {
  std::mutex mutex;  // the queue only: a backend may queue from its own thread
  std::vector<Event> queue;

  // `held` lasts until release, while `down` and `up` last one frame. The transparent comparator
  // lets the getters look up a string_view without building a string.
  std::set<std::string, std::less<>> held, down, up;
  bool mouse[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  bool mouseUp[3] = {false, false, false};
  Vector2 mouse0;
  float scroll = 0;
  std::map<int, Touch> touches;  // by pointer id, in id order
  // Ended touches stay in `touches` for the rest of their frame, so the game can see the final
  // phase; the next `BeginFrame` that does work erases them.
  std::vector<int> endedTouches;
  std::set<InputAction> actions, actionsDown;
  Vector2 lookStick;
  std::vector<PointerEvent> pointerEvents;
  std::function<bool()> capture;
  std::function<void(const PointerEvent&)> taken;
  std::function<void()> back;
  // Something of this frame's state needs clearing next frame (keeps idle
  // frames cheap).
  bool frameState = false;
};

State& S() {
  static State state;
  return state;
}

void Push(Event event) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.queue.push_back(std::move(event));
}

// Each event is logged in `pointerEvents`, but a move, up or cancel for a pointer without a touch
// changes nothing in `touches`.
void ApplyPointer(State& s, const PointerEvent& e) {
  s.pointerEvents.push_back(e);
  if (e.pointer == 0) s.mouse0 = e.position;
  switch (e.phase) {
    case PointerPhase::kDown:
      s.touches[e.pointer] = Touch{e.pointer, e.position, {}, PointerPhase::kDown};
      break;
    case PointerPhase::kMove:
      if (auto it = s.touches.find(e.pointer); it != s.touches.end()) {
        // Moves within one frame add up: going from 10 to 13 and then to 18 leaves a delta of 8.
        it->second.deltaPosition = it->second.deltaPosition + (e.position - it->second.position);
        it->second.position = e.position;
        // A touch that began this frame keeps `kDown` even if it has already moved, otherwise the
        // game would miss its start.
        if (it->second.phase != PointerPhase::kDown) it->second.phase = PointerPhase::kMove;
      }
      break;
    case PointerPhase::kUp:
    case PointerPhase::kCancel:
      if (auto it = s.touches.find(e.pointer); it != s.touches.end()) {
        it->second.position = e.position;
        it->second.phase = e.phase;
        s.endedTouches.push_back(e.pointer);
      }
      break;
  }
}

// The back key going down: Escape (the phone's back), or the pad's back.
bool IsBackDown(const Event& event) {
  if (const auto* e = std::get_if<Key>(&event)) return e->down && e->name == "escape";
  if (const auto* e = std::get_if<Action>(&event)) return e->down && e->action == InputAction::kBack;
  return false;
}

}  // namespace

void Input::QueuePointer(const PointerEvent& event) { Push(event); }
void Input::QueueMouseButton(int button, bool down, Vector2 position) { Push(MouseButton{button, down, position}); }
void Input::QueueMouseMove(Vector2 position) { Push(MouseMove{position}); }
void Input::QueueScroll(float delta) { Push(Scroll{delta}); }
void Input::QueueKey(std::string_view name, bool down) { Push(Key{std::string(name), down}); }
void Input::QueueAction(InputAction action, bool down) { Push(Action{action, down}); }
void Input::QueueLook(Vector2 stick) { Push(Look{stick}); }

// Call once a frame before reading any state. It ends last frame's one-frame state, then applies
// the queued events in the order they came.
void Input::BeginFrame() {
  State& s = S();
  std::vector<Event> events;
  {
    std::lock_guard lock(s.mutex);
    // With a capture hook set, held keys, actions or either of the first two buttons prevent the
    // early return, so the capture branch can let go of them even when no event arrives.
    const bool heldBehindOverlay = s.capture && (!s.held.empty() || !s.actions.empty() || s.mouse[0] || s.mouse[1]);
    // Live touches also need the full pass, because their delta and phase must be reset even in a
    // frame without events.
    if (s.queue.empty() && !s.frameState && s.touches.empty() && !heldBehindOverlay) return;
    // Taking the whole queue at once keeps the lock short, and lets the callbacks below queue new
    // input without deadlocking; that input waits for the next frame.
    events.swap(s.queue);
  }
  // Remembers that this frame had events, so the next one clears what they set even if its own
  // queue is empty.
  s.frameState = !events.empty();
  // What went down or up last frame is over; touches that ended are gone.
  s.down.clear();
  s.up.clear();
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  s.scroll = 0;
  for (int id : s.endedTouches) s.touches.erase(id);
  s.endedTouches.clear();
  for (auto& [id, touch] : s.touches) {
    touch.deltaPosition = {};
    // A touch that lives on reports `kMove` from its second frame, whether or not it moves.
    touch.phase = PointerPhase::kMove;
  }
  s.actionsDown.clear();
  s.pointerEvents.clear();
  if (s.capture && s.capture()) {
    // Nothing reaches the game, and nothing stays held behind the overlay.
    // Touches under way end as cancelled, so what followed them (a drag, a
    // press on a button or on the view) lets go instead of waiting for an up
    // it never gets.
    s.held.clear();
    std::fill(std::begin(s.mouse), std::end(s.mouse), false);
    std::vector<PointerEvent> cancels;
    for (const auto& [id, touch] : s.touches) cancels.push_back({id, PointerPhase::kCancel, touch.position});
    // Going through `ApplyPointer` puts each cancel in the event list and marks the touch as
    // ended, so it is cancelled once and gone on the next pass.
    for (const PointerEvent& cancel : cancels) ApplyPointer(s, cancel);
    s.actions.clear();
    s.lookStick = {};
    for (const Event& event : events) {
      if (const auto* e = std::get_if<PointerEvent>(&event)) {
        if (s.taken) s.taken(*e);
      } else if (const auto* e = std::get_if<MouseButton>(&event); e != nullptr && e->button == 0) {
        // The overlay sees the left button as pointer 0, like a touch. Mouse moves, scrolling and
        // other buttons are dropped here.
        if (s.taken) s.taken({0, e->down ? PointerPhase::kDown : PointerPhase::kUp, e->position});
      } else if (s.back && IsBackDown(event)) {
        s.back();
      }
    }
    // The events are used up, so nothing typed or pressed behind the overlay reaches the game once
    // it closes.
    return;
  }

  for (const Event& event : events) {
    if (const auto* e = std::get_if<PointerEvent>(&event)) {
      ApplyPointer(s, *e);
    } else if (const auto* e = std::get_if<MouseButton>(&event)) {
      // The button arrays have three entries; other button numbers are ignored.
      if (e->button < 0 || e->button > 2) continue;
      const auto i = static_cast<size_t>(e->button);
      // Only a change counts, so a repeated down is not a second press. A click that starts and
      // ends within one frame sets both `mouseDown` and `mouseUp` and leaves `mouse` false.
      if (e->down && !s.mouse[i]) s.mouseDown[i] = true;
      if (!e->down && s.mouse[i]) s.mouseUp[i] = true;
      s.mouse[i] = e->down;
      // The left button is the first touch, so touch and mouse games agree.
      if (e->button == 0) ApplyPointer(s, {0, e->down ? PointerPhase::kDown : PointerPhase::kUp, e->position});
      s.mouse0 = e->position;
    } else if (const auto* e = std::get_if<MouseMove>(&event)) {
      // With a touch 0 present the mouse drags it; otherwise it only hovers, which updates the
      // position without making a pointer event.
      if (s.touches.count(0) != 0) {
        ApplyPointer(s, {0, PointerPhase::kMove, e->position});
      } else {
        s.mouse0 = e->position;
      }
    } else if (const auto* e = std::get_if<Scroll>(&event)) {
      s.scroll += e->delta;
    } else if (const auto* e = std::get_if<Key>(&event)) {
      // Auto-repeat sends more downs for a held key; this check keeps them from counting as new
      // presses.
      const bool wasHeld = s.held.count(e->name) != 0;
      if (e->down && !wasHeld) {
        s.down.insert(e->name);
        s.held.insert(e->name);
      } else if (!e->down && wasHeld) {
        s.up.insert(e->name);
        s.held.erase(e->name);
      }
    } else if (const auto* e = std::get_if<Action>(&event)) {
      // `insert` reports true only if the action was not already held, so repeats do not set
      // `actionsDown` again.
      if (e->down && s.actions.insert(e->action).second) s.actionsDown.insert(e->action);
      if (!e->down) s.actions.erase(e->action);
    } else if (const auto* e = std::get_if<Look>(&event)) {
      // The last stick value in a frame wins and stays until another arrives, an overlay captures
      // input, or `Reset` runs.
      s.lookStick = e->stick;
    }
  }
}

// An empty `capture` turns the overlay handling off; `taken` and `back` may be empty too, as each
// is tested before it is called.
void Input::SetModalCapture(std::function<bool()> capture, std::function<void(const PointerEvent&)> taken,
                            std::function<void()> back) {
  S().capture = std::move(capture);
  S().taken = std::move(taken);
  S().back = std::move(back);
}

// Drops queued events as well as applied state, but leaves the three modal callbacks in place.
void Input::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
  s.held.clear();
  s.down.clear();
  s.up.clear();
  std::fill(std::begin(s.mouse), std::end(s.mouse), false);
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  s.mouse0 = {};
  s.scroll = 0;
  s.touches.clear();
  s.endedTouches.clear();
  s.actions.clear();
  s.actionsDown.clear();
  s.lookStick = {};
  s.pointerEvents.clear();
}

bool Input::GetKey(std::string_view name) { return S().held.count(name) != 0; }
bool Input::GetKeyDown(std::string_view name) { return S().down.count(name) != 0; }
bool Input::GetKeyUp(std::string_view name) { return S().up.count(name) != 0; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && S().mouse[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && S().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 3 && S().mouseUp[button]; }
Vector2 Input::mousePosition() { return S().mouse0; }
float Input::mouseScrollDelta() { return S().scroll; }

// Includes touches that ended this frame.
int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// `index` is a position in ascending pointer id order, not an id: with pointers 2 and 5 down,
// index 1 is pointer 5. Out of range gives a default `Touch`.
Touch Input::GetTouch(int index) {
  const auto& touches = S().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  auto it = touches.begin();
  std::advance(it, index);
  return it->second;
}

bool Input::GetAction(InputAction action) { return S().actions.count(action) != 0; }
bool Input::GetActionDown(InputAction action) { return S().actionsDown.count(action) != 0; }
Vector2 Input::look() { return S().lookStick; }

// Refers to the live list, which later `BeginFrame` calls clear and refill; copy it to keep the
// events.
const std::vector<PointerEvent>& Input::PointerEvents() { return S().pointerEvents; }

}  // namespace rookshot
