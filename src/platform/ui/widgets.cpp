// Canvases, rectangles and the widgets' own rules.
#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/game_object.h"
#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/ui/ui_bindings.h"
#include "platform/world.h"

namespace rookshot {

// Places UI rectangles on the screen and turns presses, drags and value changes into calls on game
// components. A canvas supplies scale and size; RectTransform::Layout resolves a rectangle against
// its parent's rectangle and frame, and returns the frame for whatever is laid out inside it, so
// parents go first. The screen rectangle it stores is what a slider later measures the pointer
// against. Sliders and toggles store a new value, redraw, then notify; buttons notify directly.
// Bound methods run through CallBinding before the C++ hooks.
float Canvas::Scale() const {
  if (scaleMode != "ScaleWithScreenSize") return scaleFactor > 0 ? scaleFactor : 1.0f;
  // A reference side of zero or less becomes 1, so the divisions below hold.
  const float refW = referenceResolution.x > 0 ? referenceResolution.x : 1.0f;
  const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1.0f;
  const float logW = std::log2(static_cast<float>(Screen::width()) / refW);
  const float logH = std::log2(static_cast<float>(Screen::height()) / refH);
  // Blending logarithms weighs doubling and halving alike. With reference 800x600 on a 1600x600
  // screen the logs are 1 and 0: match 0 gives scale 2, match 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

// The screen in canvas units: 1600x600 pixels at scale 2 is 800x300.
Vector2 Canvas::Size() const {
  const float s = Scale();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

namespace {

// Rounding a laid-out edge may leave, in pixels.
constexpr float kSlack = 0.5f;

// Screen rows [top, bottom) left to the UI beside the drawn banners.
struct ClearRows {
  float top = 0, bottom = 0;
};

ClearRows RowsBesideBanners() {
  const AdsSdk::BannerInsets insets = AdsSdk::BannerInsetsOn(Screen::width(), Screen::height());
  return {insets.top, static_cast<float>(Screen::height()) - insets.bottom};
}

// The parent rectangle less the rows a banner takes, in the parent's units
// (y up when the frame's sy is negative, as under a canvas).
Rect WithoutBannerRows(const Rect& parent, const UiFrame& pf, const ClearRows& rows) {
  // A frame flattened to zero height cannot be inverted, so the parent stays whole.
  if (pf.sy == 0) return parent;
  // Undoes the frame's y mapping. With sy -2, ty 800 and clear rows [0, 700), a is 400 and b is
  // 50; a parent spanning 0 to 400 comes back as 50 to 400.
  const float a = (rows.top - pf.ty) / pf.sy;
  const float b = (rows.bottom - pf.ty) / pf.sy;
  const float lo = std::max(parent.y, std::min(a, b));
  const float hi = std::min(parent.y + parent.height, std::max(a, b));
  // No clear row crosses the parent: it is kept whole rather than given a negative height, and
  // Layout's later screen check deals with the overlap.
  if (hi <= lo) return parent;
  return {parent.x, lo, parent.width, hi - lo};
}

// Scales the frame about a screen point, then moves it down by dy pixels.
UiFrame Refit(const UiFrame& f, Vector2 about, float k, float dy) {
  // With dy zero the point `about` maps to itself, whatever k is.
  return {f.sx * k, f.sy * k, about.x + k * (f.tx - about.x), about.y + k * (f.ty - about.y) + dy};
}

}  // namespace

UiFrame RectTransform::Layout(const Rect& parentRect, const UiFrame& pf) {
  ClearRows rows;
  // The banner insets are asked for only when this rectangle wants to keep clear; without any
  // inset, layout takes the plain path.
  const bool clear = clearOfBanner && [&] {
    rows = RowsBesideBanners();
    return rows.top > 0 || rows.bottom < static_cast<float>(Screen::height());
  }();
  const Rect parent = clear ? WithoutBannerRows(parentRect, pf, rows) : parentRect;
  const Vector2 origin(parent.x, parent.y);
  const Vector2 size(parent.width, parent.height);
  const Vector2 lo = origin + Vector2::Scale(anchorMin, size);
  const Vector2 hi = origin + Vector2::Scale(anchorMax, size);
  const Vector2 span = hi - lo;
  // Size is the anchor span plus sizeDelta. In a parent 400 wide, anchors 0.25 and 0.75, sizeDelta
  // 20, pivot 0.5 and offset 10 give span 200, width 220, pivot at 210 and left edge at 100.
  const Vector2 own = span + sizeDelta;
  const Vector2 pivotAt = lo + Vector2::Scale(span, pivot) + anchoredPosition;
  const Vector2 min = pivotAt - Vector2::Scale(own, pivot);
  localRect_ = Rect(min.x, min.y, own.x, own.y);

  // The local scale works about the pivot, for this rectangle and below.
  const Vector3 k = transform().localScale();
  UiFrame frame;
  frame.sx = pf.sx * k.x;
  frame.sy = pf.sy * k.y;
  // The (1 - k) term cancels the scale at the pivot, which lands where the parent's frame alone
  // would put it.
  frame.tx = pf.sx * pivotAt.x * (1 - k.x) + pf.tx;
  frame.ty = pf.sy * pivotAt.y * (1 - k.y) + pf.ty;

  // Opposite corners can swap order under a negative scale, hence the min and fabs wherever edges
  // are read.
  Vector2 a = frame.Apply(min);
  Vector2 b = frame.Apply(min + own);
  if (clear) {
    // Still over a banner, or off the screen's side (a panel taller than
    // the rows left, or wider than a portrait screen): shrink it about its
    // centre to what is left, then move it in.
    const float top = std::min(a.y, b.y);
    const float left = std::min(a.x, b.x);
    const float height = std::fabs(b.y - a.y);
    const float width = std::fabs(b.x - a.x);
    const float room = rows.bottom - rows.top;
    const auto screenW = static_cast<float>(Screen::width());
    if (height > 0 && width > 0 && room > 0 &&
        (top < rows.top - kSlack || top + height > rows.bottom + kSlack || left < -kSlack ||
         left + width > screenW + kSlack)) {
      // Never enlarges. A panel 1000 high and 500 wide, its top at -100, on a screen 600 wide with
      // rows [0, 700) gets k 0.7; its centre stays at 400, so newTop is 50 and dy -50 brings it to
      // row 0.
      const float k = std::min({1.0f, room / height, screenW / width});
      const Vector2 centre{left + width / 2, top + height / 2};
      const float newTop = centre.y - k * height / 2;
      const float dy = std::clamp(newTop, rows.top, rows.bottom - k * height) - newTop;
      // The refitted frame is also the one returned, so contents shrink and move with the panel,
      // while localRect_ keeps its unscaled size.
      frame = Refit(frame, centre, k, dy);
      a = frame.Apply(min);
      b = frame.Apply(min + own);
    }
  }
  screenRect_ = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  screenPivot_ = frame.Apply(pivotAt);
  // Kept with the pivot so that LaidOutPosition flips y by the height this layout used, even if
  // the screen has since been resized.
  screenHeight_ = static_cast<float>(Screen::height());
  pass_ = passes_;
  return frame;
}

// Turns rows counted down from the top into y counted up: row 200 of 800 becomes 600. The values
// are those of the last Layout.
Vector3 RectTransform::LaidOutPosition() const { return {screenPivot_.x, screenHeight_ - screenPivot_.y, 0}; }

// An estimate from fixed character widths, breaking at any character rather than between words. At
// font size 20 and width 100, nine narrow characters of 11 pixels fit a line, or five wide ones of
// 20. Empty text counts as one line.
int Text::EstimateLineCount(float widthPixels) const {
  const float em = static_cast<float>(fontSize > 0 ? fontSize : 1);
  int lines = 1;
  float x = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the UTF-8 lead byte alone; continuation bytes are skipped
    // unchecked.
    const size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    if (c == '\n') {
      ++lines;
      x = 0;
    } else {
      // Three-byte and longer sequences are mostly CJK, which sets square.
      const float w = len >= 3 ? em : em * 0.55f;
      // The x > 0 test keeps a character wider than the whole line from adding an empty line
      // before it.
      if (wrap && widthPixels > 0 && x > 0 && x + w > widthPixels) {
        ++lines;
        x = 0;
      }
      x += w;
    }
    i += len;
  }
  return lines;
}

// -- Buttons -----------------------------------------------------------------------

Image* Button::Target() const {
  if (Image* target = targetGraphic.Get()) return target;
  return GetComponent<Image>();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // The null value tells CallBinding to pass the argument stored in the binding.
  for (const MethodBinding& binding : onClick) CallBinding(gameObject(), binding, nullptr);
  for (const auto& hook : clickHooks) {
    if (hook) hook();
  }
}

void Button::RefreshState() {
  Image* target = Target();
  if (target == nullptr) return;
  // Disabled wins over pressed, and pressed over hovered.
  if (!interactable) {
    target->tint = disabledColor;
  } else if (pressed()) {
    target->tint = pressedColor;
  } else if (hovered()) {
    target->tint = highlightedColor;
  } else {
    target->tint = normalColor;
  }
}

// -- Sliders -----------------------------------------------------------------------

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value); }

void Slider::SetValue(float v) {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // An unchanged value notifies nobody, which also ends the loop when a handler sets the same
  // value back.
  if (v == value) return;
  // Stored and drawn before the handlers run, so they read the new state from the slider.
  value = v;
  UpdateVisuals();
  const MethodArg arg = MethodArg::Float(v);
  for (const MethodBinding& binding : onValueChanged) CallBinding(gameObject(), binding, &arg);
  for (const auto& hook : valueHooks) {
    if (hook) hook(v);
  }
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // The fill stretches from the left edge to t, while the handle's two anchors meet at t. A
    // value of 2.5 in 0 to 10 puts t at 0.25.
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin.x = t;
    handle->anchorMax.x = t;
  }
}

void Slider::FollowPointer(Vector2 screen) {
  const RectTransform* area = GetComponent<RectTransform>();
  // The track is the parent of the handle, else of the fill, else the slider's own rectangle.
  for (RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
    if (part == nullptr) continue;
    if (Transform* parent = part->transform().parent()) {
      if (auto* rt = parent->gameObject().GetComponent<RectTransform>()) {
        area = rt;
        break;
      }
    }
  }
  if (area == nullptr || area->ScreenRect().width <= 0) return;
  const Rect& r = area->ScreenRect();
  // Dragging past either end holds the end value. On a track at x 100, 200 wide, a pointer at 150
  // gives t 0.25, or 2 in a range of 0 to 8.
  const float t = Mathf::Clamp01((screen.x - r.x) / r.width);
  SetValue(Mathf::LerpUnclamped(minValue, maxValue, t));
}

// -- Toggles -----------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  // As with sliders, state and mark are updated before handlers are told.
  UpdateVisuals();
  const MethodArg arg = MethodArg::Int(on ? 1 : 0);
  for (const MethodBinding& binding : onValueChanged) CallBinding(gameObject(), binding, &arg);
  for (const auto& hook : valueHooks) {
    if (hook) hook(on);
  }
}

void Toggle::UpdateVisuals() {
  if (Image* mark = graphic.Get()) mark->SetEnabled(isOn);
}

// -- Bindings ----------------------------------------------------------------------

void CallBinding(const GameObject& source, const MethodBinding& binding, const MethodArg* value) {
  const std::string what = binding.type + "." + binding.method;
  const TypeInfo* type = TypeRegistry::Get().Find(binding.type);
  const MethodInfo* method = type != nullptr ? type->FindMethod(binding.method) : nullptr;
  if (method == nullptr) {
    Log("UI: ", source.name(), " is bound to ", what, ", which is not a known method");
    return;
  }
  // The binding names a type, not an instance: with several live components of it, the first one
  // found takes the call.
  Component* target = source.world().FindObjectOfType(*type);
  if (target == nullptr) {
    Log("UI: ", source.name(), " calls ", what, " but no live ", binding.type, " is active");
    return;
  }
  MethodArg arg;
  // Declared outside the switch so the string lives until the call, should arg refer to it.
  std::string text;
  if (value != nullptr) {
    // A value-changed call: the widget's value fills the parameter.
    switch (method->arg) {
      case ArgKind::kNone: break;
      case ArgKind::kInt: arg = MethodArg::Int(static_cast<int>(std::lround(value->f))); break;
      case ArgKind::kFloat: arg = MethodArg::Float(value->f); break;
      case ArgKind::kString:
        // A toggle's integer reads as "true" or "false"; a slider's float is written with six
        // decimals, such as "2.500000".
        text = value->kind == ArgKind::kInt ? (value->i != 0 ? "true" : "false") : std::to_string(value->f);
        arg = MethodArg::String(text);
        break;
    }
  } else {
    // A fixed argument takes the kind recorded in the binding, not the method's declared one.
    switch (binding.arg) {
      case ArgKind::kNone: break;
      case ArgKind::kInt: arg = MethodArg::Int(binding.intArg); break;
      case ArgKind::kFloat: arg = MethodArg::Float(binding.floatArg); break;
      case ArgKind::kString: arg = MethodArg::String(binding.stringArg); break;
    }
  }
  if (!method->isRoutine) {
    method->call(*target, arg);
    return;
  }
  // Routines need a Behaviour as owner, and the lookup promises only a Component.
  if (auto* owner = dynamic_cast<Behaviour*>(target)) {
    source.world().StartRoutine(*owner, method->name, arg);
  } else {
    Log("UI: ", what, " is a routine on a component that cannot run routines");
  }
}

// Bindings are resolved by type name through the registry, so types must be added before a binding
// can reach them.
void RegisterUiTypes(TypeRegistry& registry) {
  registry.Add<Canvas>();
  registry.Add<RectTransform>();
  registry.Add<Image>();
  registry.Add<Text>();
  registry.Add<Button>();
  registry.Add<Slider>();
  registry.Add<Toggle>();
  registry.Add<AnimatorSwitch>();
}

}  // namespace rookshot
