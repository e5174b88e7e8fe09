// Skins and their styles; nothing here touches ImGui.
#include <string>

#include "platform/gui.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Builds a skin's four built-in styles and resolves style requests against them and the skin's
// custom list. A lookup by name reports a miss as null from FindStyle, which GetStyle turns into
// the caller's fallback; a lookup by index falls back to the button style. Both fallbacks log the
// miss and still hand back a style that can be drawn.
GUIStyle MakeStyle(std::string name, TextAnchor alignment, Color normal, Color hover, Color active, bool wordWrap) {
  GUIStyle style;
  style.name = std::move(name);
  style.alignment = alignment;
  style.normal.backgroundColor = normal;
  style.hover.backgroundColor = hover;
  style.active.backgroundColor = active;
  style.padding = {4, 4, 3, 3};
  style.wordWrap = wordWrap;
  return style;
}

}  // namespace

GUISkin::GUISkin(std::string name)
    : Asset(std::move(name)),
      box(MakeStyle("box", TextAnchor::kUpperCenter, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, false)),
      button(MakeStyle("button", TextAnchor::kMiddleCenter, {0.3f, 0.3f, 0.3f, 0.9f}, {0.4f, 0.4f, 0.4f, 0.9f},
                       {0.2f, 0.2f, 0.2f, 0.9f}, false)),
      label(MakeStyle("label", TextAnchor::kUpperLeft, Color::Clear(), Color::Clear(), Color::Clear(), true)),
      textArea(MakeStyle("textArea", TextAnchor::kUpperLeft, {0.1f, 0.1f, 0.1f, 0.8f}, {0.1f, 0.1f, 0.1f, 0.8f},
                         {0.1f, 0.1f, 0.1f, 0.8f}, true)) {}

// Custom styles are searched first, so a custom "button" hides the built-in one; among duplicates
// the first in the list wins.
const GUIStyle* GUISkin::FindStyle(std::string_view name) const {
  for (const GUIStyle& style : customStyles) {
    if (style.name == name) return &style;
  }
  for (const GUIStyle* style : {&box, &button, &label, &textArea}) {
    if (style->name == name) return style;
  }
  return nullptr;
}

// The fallback is returned by reference, so it must outlive the caller's use of the result.
const GUIStyle& GUISkin::GetStyle(std::string_view name, const GUIStyle& fallback) const {
  if (const GUIStyle* style = FindStyle(name)) return *style;
  World::LogOnceInCurrent("GUI: skin \"" + this->name() + "\" has no style \"" + std::string(name) + "\"; drawn with \"" +
              fallback.name + "\"");
  return fallback;
}

const GUIStyle& GUISkin::CustomStyle(int index) const {
  // With three custom styles, indices 0 to 2 return an entry, while -1 and 3 are logged and give
  // the button style.
  if (index >= 0 && static_cast<size_t>(index) < customStyles.size()) return customStyles[static_cast<size_t>(index)];
  World::LogOnceInCurrent("GUI: skin \"" + name() + "\" has no custom style " + std::to_string(index) + "; drawn with \"" +
              button.name + "\"");
  return button;
}

}  // namespace rookshot
