// The retained widget UI: canvases, rectangles, images, text labels,
// buttons, sliders, toggles, animator switches, and the event system that
// hands pointer events to them. Headless: this is state only; a renderer
// reads the draw list and each widget's screen rectangle and shown colour.
//
// Axes. Inside a canvas, widget values use y UP: anchors and pivots are
// fractions of the parent rectangle with (0, 0) its bottom-left and (1, 1)
// its top-right, and anchoredPosition / sizeDelta are canvas units with +y
// upward, the way layouts are usually written. Results (ScreenRect, the
// event system, the automation) are screen pixels from the top-left, y down.
// A widget's world position (LaidOutPosition) is its pivot on the screen
// plane: one unit a pixel, from the bottom-left, y up, z 0.
//
// The frame: the app's GUI phase calls UiUpdate(world) (layout, then the
// pointer events of the frame, then button tints) before DispatchOnGUI;
// that and the event system are the host's (platform/host/event_system.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/type_info.h"

namespace rookshot {

class GameObject;

// Screen pixels = (sx * x + tx, sy * y + ty) for a point in a widget's
// local units; no rotation in the UI.
struct UiFrame {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
};

// A root of the widget UI, covering the whole screen.
class Canvas : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void Declare(TypeDecl<Canvas>& d) {
    d.Base<Behaviour>()
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overGui", &Canvas::overGui);
  }

  Vector2 referenceResolution{800, 600};
  // "ConstantPixelSize" (scaleFactor pixels a unit) or "ScaleWithScreenSize".
  std::string scaleMode = "ConstantPixelSize";
  // 0 follows the width, 1 the height; between blends in log space, so
  // doubling one side and halving the other cancel out at 0.5.
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;
  // Higher draws on top and gets pointer events first.
  int sortingOrder = 0;
  // Drawn over the immediate-mode GUI (a HUD that must stay readable over a
  // scope picture drawn there); such canvases come after all others.
  bool overGui = false;

  // Screen pixels per canvas unit, from Screen::width() / height().
  float Scale() const;
  // Canvas units, y up.
  Vector2 Size() const;
};

// The widget rectangle, next to the object's Transform. The Transform's
// local scale scales the rectangle and its children about the pivot.
class RectTransform : public Component {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  static void Declare(TypeDecl<RectTransform>& d) {
    d.Base<Component>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("clearOfBanner", &RectTransform::clearOfBanner)
        .Field("coversBanner", &RectTransform::coversBanner);
  }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  // A panel of controls: while a banner is drawn, the rectangle is laid out
  // in its parent less the banner's strip, then moved (and if need be
  // shrunk) until it is clear of the strip, so no control sits under an ad.
  // On a canvas's own rectangle: all its children keep clear of the banner
  // that way, together, so they keep their places to one another...
  bool clearOfBanner = false;
  // ...except a child marked as a shade, which still covers the whole
  // canvas (a dialog's dimming reaches over the banner too).
  bool coversBanner = false;

  // Screen pixels from the top-left, as of the last layout pass; empty for
  // a widget that was inactive or outside any canvas then.
  const Rect& ScreenRect() const { return screenRect_; }
  // The rectangle in its own local units (y up) as of the last pass.
  const Rect& LocalRect() const { return localRect_; }

  // The last layout pass placed it: active, under an active canvas. The
  // values above are from an older pass otherwise.
  bool LaidOut() const { return pass_ == passes_; }
  // The pivot in world units as of the last layout pass (see Axes above).
  Vector3 LaidOutPosition() const;

  // Lays this rectangle out inside a parent rectangle (the parent's local
  // units) under the parent's frame; returns the frame of its children.
  UiFrame Layout(const Rect& parentRect, const UiFrame& parentFrame);
  void ClearLayout() { screenRect_ = {}; localRect_ = {}; }

 private:
  friend class EventSystem;  // starts each pass

  Rect localRect_;
  Rect screenRect_;
  Vector2 screenPivot_;  // pixels from the top-left
  float screenHeight_ = 0;
  uint64_t pass_ = 0;
  static inline uint64_t passes_ = 1;
};

// Something drawn: an image or a text label. `tint` is set by the button
// or toggle that drives it; the shown colour is color times tint.
class Graphic : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Graphic";
  static void Declare(TypeDecl<Graphic>& d) {
    d.Base<Behaviour>().Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }

  Color color = Color::White();
  bool raycastTarget = true;
  Color tint = Color::White();

  Color ShownColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";
  static void Declare(TypeDecl<Image>& d) {
    d.Base<Graphic>().Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount);
  }

  AssetRef<Sprite> sprite;
  float fillAmount = 1;  // 0..1, for bars that fill from the left
};

class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";
  static void Declare(TypeDecl<Text>& d) {
    d.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Method("SetText", &Text::SetText);
  }

  std::string text;  // UTF-8
  AssetRef<Font> font;
  int fontSize = 14;
  // "UpperLeft", "UpperCenter", ... "MiddleCenter", ... "LowerRight".
  std::string alignment = "UpperLeft";
  bool wrap = true;

  void SetText(const std::string& value) { text = value; }
  // A rough line count at this width in pixels: CJK characters a full em
  // wide, others about half, explicit line breaks kept. Enough for layout
  // decisions before any glyph is measured.
  int EstimateLineCount(float widthPixels) const;
};

// A widget that takes pointer events: the nearest enabled one at or above
// the graphic that was hit handles them. A non-interactable one still
// swallows them.
class Selectable : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Selectable";
  static void Declare(TypeDecl<Selectable>& d) {
    d.Base<Behaviour>().Field("interactable", &Selectable::interactable);
  }

  bool interactable = true;

  // Held by a pointer that pressed it and has not let go.
  bool pressed() const { return pressed_; }
  // The mouse is over it.
  bool hovered() const { return hovered_; }

  virtual void OnPointerDown(Vector2 /*screen*/) {}
  virtual void OnDrag(Vector2 /*screen*/) {}
  virtual void OnPointerUp(Vector2 /*screen*/) {}
  virtual void OnClick() {}
  // Sets the look for pressed / hovered / disabled (the event system calls
  // it after each frame's events).
  virtual void RefreshState() {}

  void OnDisable() override { pressed_ = false; }

 private:
  friend class EventSystem;
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable {
 public:
  static constexpr const char* kTypeName = "Button";
  static void Declare(TypeDecl<Button>& d) {
    d.Base<Selectable>()
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
  }

  // Null: the Image on this object.
  Ref<Image> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Each calls the method on the one live component of its type.
  std::vector<MethodBinding> onClick;
  // For UIs built in code; not copied by Instantiate.
  std::vector<std::function<void()>> clickHooks;

  // What a click does: the bindings in order, then the hooks.
  void Click();
  Image* Target() const;

  void OnClick() override { Click(); }
  void RefreshState() override;
  void OnEnable() override { RefreshState(); }
};

// A horizontal bar, left to right. The value follows the pointer across
// the handle's parent rectangle (else the fill's parent, else its own).
class Slider : public Selectable {
 public:
  static constexpr const char* kTypeName = "Slider";
  static void Declare(TypeDecl<Slider>& d) {
    d.Base<Selectable>()
        .Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
  }

  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  // A bound method taking a number gets the new value (an int one gets it
  // rounded); the argument written in the scene is a placeholder.
  std::vector<MethodBinding> onValueChanged;
  std::vector<std::function<void(float)>> valueHooks;

  // Clamped (and rounded with wholeNumbers); tells the listeners when it
  // changes.
  void SetValue(float v);
  float NormalizedValue() const;
  // Moves the fill and handle anchors to the value.
  void UpdateVisuals();

  void Awake() override { UpdateVisuals(); }
  void OnPointerDown(Vector2 screen) override { FollowPointer(screen); }
  void OnDrag(Vector2 screen) override { FollowPointer(screen); }

 private:
  void FollowPointer(Vector2 screen);
};

class Toggle : public Selectable {
 public:
  static constexpr const char* kTypeName = "Toggle";
  static void Declare(TypeDecl<Toggle>& d) {
    d.Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOnInt);
  }

  bool isOn = true;
  // Shown (enabled) while on.
  Ref<Image> graphic;
  // A bound method taking an int gets 1 / 0, a number 1 / 0, text "true" /
  // "false"; the argument written in the scene is a placeholder.
  std::vector<MethodBinding> onValueChanged;
  std::vector<std::function<void(bool)>> valueHooks;

  void SetIsOn(bool on);
  void SetIsOnInt(int on) { SetIsOn(on != 0); }

  void Awake() override { UpdateVisuals(); }
  void OnClick() override { SetIsOn(!isOn); }

 private:
  void UpdateVisuals();
};

// A small state machine for UI animations: named bool and trigger
// parameters pick the state, each state plays property tracks over its clip
// length. Declared in text lines, so a scene sets it like any field:
//
//   parameters:  ["show", "pop:trigger", "open=true"]      bool (default false), trigger, bool true
//   states:      ["Hidden 0", "Shown 0.25", "Pop 0.1"]     name and clip seconds; the first is the entry
//   transitions: ["Hidden -> Shown if show",               conditions: name, !name (bools),
//                 "Shown -> Hidden if !show",                trigger name (consumed when taken);
//                 "any -> Pop if pop",                       several joined with "and";
//                 "Pop -> Shown"]                            none: when the clip has ended
//   tracks:      ["Hidden alpha 0 0",                      STATE PROPERTY FROM TO [CHILD/PATH]
//                 "Shown alpha 0 1",                         alpha: the Image's or Text's alpha
//                 "Shown position 0,-40 0,0",                position: anchoredPosition x,y
//                 "Shown scale 0.8 1",                       scale: s, x,y or x,y,z
//                 "Shown active true Badge"]                 active: set when the state starts
//
// Tracks run from FROM at the state's start to TO at the clip's end. The
// first matching transition wins; one transition a frame. Deactivating the
// switch's own object stops it, so `active` tracks usually name a child.
class AnimatorSwitch : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AnimatorSwitch";
  static void Declare(TypeDecl<AnimatorSwitch>& d) {
    d.Base<Behaviour>()
        .Field("parameters", &AnimatorSwitch::parameters)
        .Field("states", &AnimatorSwitch::states)
        .Field("transitions", &AnimatorSwitch::transitions)
        .Field("tracks", &AnimatorSwitch::tracks)
        .Field("useUnscaledTime", &AnimatorSwitch::useUnscaledTime)
        .Method("SetTrigger", &AnimatorSwitch::SetTriggerNamed)
        .Method("SetBoolTrue", &AnimatorSwitch::SetBoolTrue)
        .Method("SetBoolFalse", &AnimatorSwitch::SetBoolFalse);
  }

  std::vector<std::string> parameters;
  std::vector<std::string> states;
  std::vector<std::string> transitions;
  std::vector<std::string> tracks;
  // Menus shown while the game is paused (time scale 0) need this.
  bool useUnscaledTime = false;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // The state playing now ("" before the switch woke or without states).
  const std::string& CurrentState() const;
  // Seconds into the current state's clip.
  float StateTime() const { return stateTime_; }

  void SetTriggerNamed(const std::string& name) { SetTrigger(name); }
  void SetBoolTrue(const std::string& name) { SetBool(name, true); }
  void SetBoolFalse(const std::string& name) { SetBool(name, false); }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Param {
    std::string name;
    bool trigger = false;
    bool value = false;
  };
  struct Condition {
    int param = -1;
    bool want = true;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
  };
  enum class Property { kAlpha, kPosition, kScale, kActive };
  struct Track {
    int state = 0;
    Property property = Property::kAlpha;
    Vector3 from, to;
    Ref<GameObject> target;
  };
  struct State {
    std::string name;
    float length = 0;
  };

  void Build();
  void Problem(const std::string& line, const std::string& why) const;
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  void Enter(int state);
  void Sample();
  bool Holds(const Transition& t) const;

  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<Track> tracks_;
  bool built_ = false;
  int current_ = -1;
  float stateTime_ = 0;
};


}  // namespace rookshot
