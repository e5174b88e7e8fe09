// Keeps every label of its scene in the language set in "m_Language":
// each active Text that shows a text of the language table, in either
// language, shows it in the current one. Checked every frame after the
// game's own updates, so a switch in the settings dialog turns the whole
// screen at once, and a label a component has just written in English is
// shown translated in the same frame. A first run settles the language
// from the system's here, before any screen speaks.
#pragma once

#include "platform/component.h"
#include "platform/type_info.h"

namespace rookshot {

class LanguageLabels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LanguageLabels";
  static void Declare(TypeDecl<LanguageLabels>& d);

  void Awake() override;
  void LateUpdate() override;

  // Every active label of the world in the language now set; for a switch
  // that must show before the frame's own pass.
  static void Apply();
};

}  // namespace rookshot
