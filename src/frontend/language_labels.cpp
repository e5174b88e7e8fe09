#include "frontend/language_labels.h"

#include "game/texts.h"
#include "platform/type_info.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {

void LanguageLabels::Declare(TypeDecl<LanguageLabels>& d) { d.Base<Behaviour>(); }

void LanguageLabels::Awake() { texts::SettleLanguage(); }

void LanguageLabels::LateUpdate() {
  const bool chinese = texts::Chinese();
  World::Current().FindObjectsOfType(TypeOf<Text>(), found_);
  for (Component* c : found_) {
    auto* label = static_cast<Text*>(c);
    const texts::Entry* entry = texts::Find(label->text);
    if (entry == nullptr) continue;
    const char* shown = chinese ? entry->chinese : entry->english;
    if (label->text != shown) label->text = shown;
  }
  found_.clear();
}

}  // namespace rookshot
