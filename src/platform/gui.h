// The immediate-mode GUI: controls drawn from OnGUI, one pass a frame, in
// screen pixels from the top-left corner.
//
//   void OnGUI() override {
//     GUI::skin = ourSkin.Get();
//     if (GUI::Button({20, 20, 200, 80}, playPicture, "play")) Play();
//     if (GUI::Button({20, 120, 200, 80}, "", GUI::CurrentSkin().CustomStyle(3))) Quit();
//   }
//
// A button reports a click in the pass where a press that began on it is
// released over it. A press and a release that arrive in the same frame are
// spread over two passes, so the click lands one pass after the release.
//
// GUI calls outside a pass draw nothing, return false and are logged once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace rookshot {

enum class TextAnchor {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  // `rect` shrunk by the offsets.
  Rect Remove(const Rect& rect) const {
    return {rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom};
  }
};

// The look of a control in one state. A background texture is stretched
// over the rectangle; without one, a clear backgroundColor draws nothing.
struct GUIStyleState {
  const Texture* background = nullptr;
  Color backgroundColor = Color::Clear();
  Color textColor = Color::White();
};

struct GUIStyle {
  std::string name;
  GUIStyleState normal;
  GUIStyleState hover;   // the pointer is over it
  GUIStyleState active;  // pressed and held
  float fontSize = 0;    // 0: the default font's size
  TextAnchor alignment = TextAnchor::kUpperLeft;
  RectOffset padding;    // between the rectangle and its text or picture
  bool wordWrap = false;
};

// A set of styles: the defaults for each kind of control, and custom styles
// addressed by index or by name. A skin is an asset, so scenes can name it.
class GUISkin final : public Asset {
 public:
  static constexpr std::string_view kKind = "guiskin";
  // With the built-in default styles.
  explicit GUISkin(std::string name);
  std::string_view Kind() const override { return kKind; }

  // A custom style with that name, else one of "box", "button", "label",
  // "textArea"; null when there is none.
  const GUIStyle* FindStyle(std::string_view name) const;
  // FindStyle, falling back to `fallback` (logged once per skin and name).
  const GUIStyle& GetStyle(std::string_view name, const GUIStyle& fallback) const;
  // customStyles[index]; out of range: the button style, logged once.
  const GUIStyle& CustomStyle(int index) const;

  GUIStyle box;
  GUIStyle button;
  GUIStyle label;
  GUIStyle textArea;
  std::vector<GUIStyle> customStyles;
};

class GUI {
 public:
  // The skin controls take their styles from; null: the pass's starting
  // skin. Every pass starts from SetDefaultSkin's skin, and a skin set in
  // one OnGUI stays for the behaviours after it in that pass.
  static inline const GUISkin* skin = nullptr;
  // Tints everything drawn (pictures, backgrounds and text).
  static inline Color color = Color::White();

  static const GUISkin& CurrentSkin();
  // The engine's own skin, with the default styles and no custom ones.
  static const GUISkin& BuiltInSkin();
  // The skin each pass starts with (the game's content may provide one with
  // its named styles); null: the built-in skin. It must outlive its use.
  static void SetDefaultSkin(const GUISkin* skin);

  // Buttons: true in the pass where a click on them completes.
  static bool Button(const Rect& rect, std::string_view text);
  static bool Button(const Rect& rect, std::string_view text, std::string_view style);
  static bool Button(const Rect& rect, std::string_view text, const GUIStyle& style);
  static bool Button(const Rect& rect, const Texture* picture);
  static bool Button(const Rect& rect, const Texture* picture, std::string_view style);
  static bool Button(const Rect& rect, const Texture* picture, const GUIStyle& style);

  // The whole texture stretched over the rectangle.
  static void DrawTexture(const Rect& rect, const Texture* texture);

  static void Label(const Rect& rect, std::string_view text);
  static void Label(const Rect& rect, std::string_view text, std::string_view style);
  static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);

  // Shows the text; returns it (nothing is typed into it on this engine).
  static std::string TextArea(const Rect& rect, std::string_view text);
  static std::string TextArea(const Rect& rect, std::string_view text, std::string_view style);
  static std::string TextArea(const Rect& rect, std::string_view text, const GUIStyle& style);

  static void Box(const Rect& rect, std::string_view text);
  static void Box(const Rect& rect, std::string_view text, std::string_view style);
  static void Box(const Rect& rect, std::string_view text, const GUIStyle& style);
  static void Box(const Rect& rect, const Texture* picture);
  static void Box(const Rect& rect, const Texture* picture, std::string_view style);
  static void Box(const Rect& rect, const Texture* picture, const GUIStyle& style);
};


}  // namespace rookshot
