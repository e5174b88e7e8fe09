#include "frontend/language_labels.h"

#include <vector>

#include "game/texts.h"
#include "platform/kit.h"
#include "platform/type_info.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {

void LanguageLabels::Declare(TypeDecl<LanguageLabels>& d) { d.Base<Behaviour>(); }

void LanguageLabels::Awake() { texts::SettleLanguage(); }

void LanguageLabels::LateUpdate() { Apply(); }

void LanguageLabels::Apply() {
  thread_local std::vector<Component*> found;  // this call's active labels
  const bool chinese = texts::Chinese();
  World::Current().FindObjectsOfType(TypeOf<Text>(), found);
  for (Component* c : found) {
    auto* label = static_cast<Text*>(c);
    const texts::Entry* entry = texts::Find(label->text);
    if (entry == nullptr) continue;
    const char* shown = chinese ? entry->chinese : entry->english;
    if (label->text != shown) label->text = shown;
  }
  found.clear();
  if (GunHandler* gun = FindObjectOfType<GunHandler>()) {
    GunHandler::TouchWords& w = gun->words;
    w.fire = texts::Say("FIRE");
    w.scope = texts::Say("SCOPE");
    w.unscope = texts::Say("UNSCOPE");
    w.holdBreath = texts::Say("HOLD BREATH");
    w.breathe = texts::Say("BREATHE");
    w.reload = texts::Say("RELOAD");
    w.change = texts::Say("SWITCH");
    w.reloading = texts::Say("RELOADING");
  }
}

}  // namespace rookshot
