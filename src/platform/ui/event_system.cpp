// Layout of the canvases and delivery of pointer events.
#include <algorithm>
#include <cstdint>

#include "platform/game_object.h"
#include "platform/host/event_system.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// The UI components of one object, by declared type: a pointer compare per
// component instead of a dynamic_cast per lookup keeps layout cheap.
struct Parts {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  Selectable* selectable = nullptr;
  bool canvas = false;
};

// Only the first live component of each kind counts. RectTransform is matched by exact type, the
// others through IsA, so an Image is found as a graphic and a Button as a selectable.
Parts PartsOf(const GameObject& object) {
  static const TypeInfo& kRect = TypeOf<RectTransform>();
  static const TypeInfo& kGraphic = TypeOf<Graphic>();
  static const TypeInfo& kSelectable = TypeOf<Selectable>();
  static const TypeInfo& kCanvas = TypeOf<Canvas>();
  static const TypeInfo& kTransform = TypeOf<Transform>();
  Parts parts;
  for (const auto& c : object.components()) {
    if (!c->Id()) continue;  // destroyed
    const TypeInfo& type = c->Type();
    if (&type == &kTransform) continue;  // every object has one
    if (&type == &kRect) {
      if (parts.rect == nullptr) parts.rect = static_cast<RectTransform*>(c.get());
    } else if (type.IsA(kGraphic)) {
      if (parts.graphic == nullptr) parts.graphic = static_cast<Graphic*>(c.get());
    } else if (type.IsA(kSelectable)) {
      if (parts.selectable == nullptr) parts.selectable = static_cast<Selectable*>(c.get());
    } else if (type.IsA(kCanvas)) {
      // Noted without asking whether the canvas is enabled, so a disabled nested canvas still cuts
      // its subtree out of the outer one.
      parts.canvas = true;
    }
  }
  return parts;
}

// A graphic whose colour or tint brings its alpha to 0 lets the pointer through to what lies
// below, though it stays in the draw list. This is asked at event time, so a change made by a
// handler counts at once.
bool Blocks(const Graphic& g) {
  return g.raycastTarget && g.isActiveAndEnabled() && g.ShownColor().a > 0;
}

}  // namespace

EventSystem& EventSystem::Get() {
  static EventSystem system;
  return system;
}

void EventSystem::Reset() {
  presses_.clear();
  nodes_.clear();
  drawList_.clear();
  overGuiFrom_ = 0;
  selectables_.clear();
  stale_ = false;
  found_.clear();
  foundVersion_ = 0;
}

// Rebuilds the draw list, hit nodes and selectables from nothing. The lists hold raw pointers, so
// they are good only until a widget is destroyed. Raising the pass number first makes every
// rectangle count as not laid out until this pass reaches it.
void EventSystem::Layout(World& world) {
  ++RectTransform::passes_;
  nodes_.clear();
  drawList_.clear();
  selectables_.clear();
  stale_ = false;
  // The search is repeated only when the find version has moved; whether a canvas is active is
  // asked on each pass.
  if (foundVersion_ != World::FindVersion()) {
    world.FindObjectsOfType(TypeOf<Canvas>(), found_);
    foundVersion_ = World::FindVersion();
  }
  canvases_.clear();
  for (Component* c : found_) {
    auto* canvas = static_cast<Canvas*>(c);
    if (canvas->isActiveAndEnabled()) canvases_.push_back(canvas);
  }
  // Stable by sorting order. By hand: std::stable_sort takes a heap buffer
  // on every call, and there are only a few canvases.
  // Those drawn over the immediate-mode GUI come after all others.
  const auto after = [](const Canvas* a, const Canvas* b) {
    // True when a belongs after b. Orders 5 and 0 plus an overGui canvas of order -3 come out as
    // 0, 5, -3. Equal keys give false, so ties keep the order in which they were found.
    return a->overGui != b->overGui ? a->overGui : a->sortingOrder > b->sortingOrder;
  };
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i];
    size_t j = i;
    for (; j > 0 && after(canvases_[j - 1], canvas); --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = canvas;
  }
  const float screenH = static_cast<float>(Screen::height());
  // SIZE_MAX means no overGui canvas has been met yet. As the sort puts those last, one index
  // splits the draw list in two.
  overGuiFrom_ = SIZE_MAX;
  for (Canvas* canvas : canvases_) {
    if (canvas->overGui && overGuiFrom_ == SIZE_MAX) overGuiFrom_ = drawList_.size();
    const float s = canvas->Scale();
    const Vector2 size = canvas->Size();
    // Canvas units are y up from the bottom-left; pixels are y down.
    const UiFrame frame{s, -s, 0, screenH};
    const Parts own = PartsOf(canvas->gameObject());
    // With s = 2 and a screen 600 high, canvas y 0 maps to pixel row 600 and y 300 to row 0. The
    // returned frame is dropped: the children below use the canvas's own frame.
    if (own.rect != nullptr) own.rect->Layout(Rect(0, 0, size.x, size.y), {s, -s, 0, screenH});
    // The fallback handler for all graphics of this canvas that have no nearer enabled selectable.
    Selectable* handler = own.selectable != nullptr && own.selectable->enabled() ? own.selectable : nullptr;
    if (own.graphic != nullptr) {
      drawList_.push_back(own.graphic);
      // The canvas's own graphic is hit over the whole screen, whatever its rectangle says.
      nodes_.push_back({own.graphic, handler, Rect(0, 0, static_cast<float>(Screen::width()), screenH)});
    }
    if (own.selectable != nullptr) selectables_.push_back(own.selectable);
    const Rect whole(0, 0, size.x, size.y);
    // A canvas that keeps clear of the banner lays its children out in its
    // own rectangle, the screen less the banner's rows.
    const bool clear = own.rect != nullptr && own.rect->clearOfBanner;
    LayoutChildren(canvas->gameObject(), clear ? own.rect->LocalRect() : whole, frame, handler, clear ? &whole : nullptr);
  }
  // Without an overGui canvas the split lies at the end, so the part over the GUI is empty.
  if (overGuiFrom_ == SIZE_MAX) overGuiFrom_ = drawList_.size();
}

// Depth first, parent before children and siblings in order, so a later entry lies on top of an
// earlier one. rect is in the local units of object, and frame turns those units into pixels.
void EventSystem::LayoutChildren(GameObject& object, const Rect& rect, const UiFrame& frame, Selectable* handler,
                                 const Rect* shadeRect) {
  for (Transform* childTransform : object.transform().children()) {
    GameObject& child = childTransform->gameObject();
    if (!child.activeInHierarchy()) continue;
    const Parts parts = PartsOf(child);
    // A nested canvas is a root of its own; an object without a rectangle
    // ends the widget tree.
    if (parts.canvas || parts.rect == nullptr) continue;
    // Only direct children of the canvas can be shades, since the recursion below does not pass
    // the shade rectangle on.
    const bool shade = shadeRect != nullptr && parts.rect->coversBanner;
    const UiFrame childFrame = parts.rect->Layout(shade ? *shadeRect : rect, frame);
    Selectable* childHandler = handler;
    if (parts.selectable != nullptr) {
      // Listed even when disabled, so that Update still refreshes its look; only an enabled one
      // takes over as handler.
      selectables_.push_back(parts.selectable);
      if (parts.selectable->enabled()) childHandler = parts.selectable;
    }
    if (parts.graphic != nullptr) {
      drawList_.push_back(parts.graphic);
      nodes_.push_back({parts.graphic, childHandler, parts.rect->ScreenRect()});
    }
    LayoutChildren(child, parts.rect->LocalRect(), childFrame, childHandler);
  }
}

const EventSystem::Node* EventSystem::NodeAt(Vector2 screen) const {
  // Backwards through the draw order, so the first match is the topmost.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->rect.Contains(screen) && Blocks(*it->graphic)) return &*it;
  }
  return nullptr;
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
  const Node* node = NodeAt(screen);
  return node != nullptr ? node->graphic : nullptr;
}

Selectable* EventSystem::HandlerAt(Vector2 screen) const {
  const Node* node = NodeAt(screen);
  // A blocking graphic without a usable handler ends the search; the pointer does not fall through
  // to a widget underneath. The handler is asked again because it may have been disabled since the
  // layout.
  if (node == nullptr || node->handler == nullptr || !node->handler->isActiveAndEnabled()) return nullptr;
  return node->handler;
}

void EventSystem::Deliver(World& world, const PointerEvent& event) {
  // A handler may have moved, hidden or destroyed widgets.
  if (stale_) Layout(world);
  auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == event.pointer; });
  switch (event.phase) {
    case PointerPhase::kDown: {
      // A second press without a release drops the old one quietly: its owner gets neither
      // OnPointerUp nor OnClick.
      if (press != presses_.end()) {
        if (Selectable* old = press->owner.Get()) old->pressed_ = false;
        presses_.erase(press);
      }
      Selectable* hit = HandlerAt(event.position);
      // No press is recorded here, so the later moves and release of this pointer do nothing
      // either.
      if (hit == nullptr || !hit->interactable) return;
      // Recorded before the callback runs, and as a Ref, so that an owner destroyed while held
      // reads as null later.
      presses_.push_back({event.pointer, Ref<Selectable>(hit)});
      hit->pressed_ = true;
      hit->OnPointerDown(event.position);
      stale_ = true;
      return;
    }
    case PointerPhase::kMove: {
      if (press == presses_.end()) return;
      // The drag stays with the widget that was pressed, even when the pointer has left its
      // rectangle.
      Selectable* owner = press->owner.Get();
      if (owner != nullptr && owner->isActiveAndEnabled() && owner->interactable) {
        owner->OnDrag(event.position);
        stale_ = true;
      }
      return;
    }
    case PointerPhase::kUp:
    case PointerPhase::kCancel: {
      if (press == presses_.end()) return;
      Selectable* owner = press->owner.Get();
      // The owner is read first because erasing invalidates press. The press is gone before any
      // callback runs.
      presses_.erase(press);
      if (owner == nullptr) return;
      owner->pressed_ = false;
      if (!owner->isActiveAndEnabled() || !owner->interactable) return;
      // A cancel gets this call too, but no click.
      owner->OnPointerUp(event.position);
      // Released over the widget that got the press, and nothing covers it.
      if (event.phase == PointerPhase::kUp && HandlerAt(event.position) == owner) owner->OnClick();
      stale_ = true;
      return;
    }
  }
}

void EventSystem::Update(World& world) {
  Layout(world);
  for (const PointerEvent& event : Input::PointerEvents()) Deliver(world, event);
  if (stale_) Layout(world);
  // Taken after the last layout, so hover fits the places the widgets ended up in.
  Selectable* hover = HandlerAt(Input::mousePosition());
  for (Selectable* s : selectables_) {
    s->hovered_ = s == hover;
    s->RefreshState();
  }
}

void UiUpdate(World& world) { EventSystem::Get().Update(world); }
void UiLayout(World& world) { EventSystem::Get().Layout(world); }

}  // namespace rookshot
