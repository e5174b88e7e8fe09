// The widget UI as the host runs it: the event system that hands the
// frame's pointer events to the widgets, the GUI phase's UI work, and the
// lookup the automation presses buttons through. Components only declare
// and change widgets (platform/ui.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class World;

// Hands the frame's pointer events to the topmost widget under each
// pointer. One for the whole program; it keeps weak handles only.
class EventSystem {
 public:
  static EventSystem& Get();

  // Layout of every active canvas, and the draw list.
  void Layout(World& world);
  // Layout, the pointer events of this frame, then the widgets' looks.
  void Update(World& world);
  // Forgets presses in progress (a new world, tests).
  void Reset();

  // The graphics of the last layout in draw order (later draws on top).
  // Valid for the current frame only.
  const std::vector<Graphic*>& DrawList() const { return drawList_; }
  // Where in DrawList the canvases drawn over the immediate-mode GUI begin
  // (its size when there are none).
  size_t OverGuiFrom() const { return overGuiFrom_; }
  // The topmost graphic under a screen point that takes pointer events
  // (active, enabled, raycastTarget, shown alpha > 0), or null.
  Graphic* Raycast(Vector2 screen) const;
  // The widget that would handle a press at the point: the nearest enabled
  // Selectable at or above the graphic Raycast finds, or null.
  Selectable* HandlerAt(Vector2 screen) const;

 private:
  struct Node {
    Graphic* graphic = nullptr;
    Selectable* handler = nullptr;  // nearest enabled one at or above
    Rect rect;
  };
  struct Press {
    int pointer = 0;
    Ref<Selectable> owner;
  };
  // `shadeRect`: where children marked coversBanner go instead of `rect`.
  void LayoutChildren(GameObject& object, const Rect& rect, const UiFrame& frame, Selectable* handler,
                      const Rect* shadeRect = nullptr);
  void Deliver(World& world, const PointerEvent& event);
  const Node* NodeAt(Vector2 screen) const;

  std::vector<Node> nodes_;  // draw order
  std::vector<Graphic*> drawList_;
  size_t overGuiFrom_ = 0;
  std::vector<Selectable*> selectables_;
  std::vector<Press> presses_;
  bool stale_ = false;  // a handler ran since the last layout
  // Every frame lays out: the canvases found are kept while the world's
  // find version holds (never 0 once a world exists), and the buffers keep
  // their size.
  std::vector<Component*> found_;
  uint64_t foundVersion_ = 0;
  std::vector<Canvas*> canvases_;
};

// The topmost active, visible button bound to Type.method (with an
// argument that renders as `arg`, when given), after a fresh layout; null
// when there is none.
Button* FindBoundButton(World& world, std::string_view type, std::string_view method,
                        const std::string* arg = nullptr);

// The frame's UI work, from the world's GUI phase.
void UiUpdate(World& world);
// Layout only (tools that need rectangles between frames).
void UiLayout(World& world);

}  // namespace rookshot
