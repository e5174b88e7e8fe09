/*
 * Rewrites labels and the gun's touch words into the current language once a frame. Awake settles
 * the language first, then LateUpdate runs Apply, which uses each label's present string as its
 * table key, so labels need no stored identifier.
 */
#include "frontend/language_labels.h"

#include <cstdint>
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
  // The active labels, looked up again only when the finders could answer
  // differently (the world's own rule for keeping a found list).
  struct Found {
    const World* world = nullptr;
    uint64_t version = 0;
    std::vector<Component*> labels;
  };
  // Kept between calls, one per thread. The raw pointers are used only while both the world and
  // the find version match; otherwise the list is searched afresh.
  thread_local Found found;
  const World& world = World::Current();
  if (found.world != &world || found.version != World::FindVersion()) {
    world.FindObjectsOfType(TypeOf<Text>(), found.labels);
    found.world = &world;
    found.version = World::FindVersion();
  }
  const bool chinese = texts::Chinese();
  for (Component* c : found.labels) {
    auto* label = static_cast<Text*>(c);
    const texts::Entry* entry = texts::Find(label->text);
    // Text the table does not know stays as it is.
    if (entry == nullptr) continue;
    const char* shown = chinese ? entry->chinese : entry->english;
    // Writes only on a difference, so a settled label is not assigned again every frame.
    if (label->text != shown) label->text = shown;
  }
  if (GunHandler* gun = FindObjectOfType<GunHandler>()) {
    GunHandler::TouchWords& w = gun->words;
    w.fire = texts::Say(chinese, "FIRE");
    w.scope = texts::Say(chinese, "SCOPE");
    w.unscope = texts::Say(chinese, "UNSCOPE");
    w.holdBreath = texts::Say(chinese, "HOLD BREATH");
    w.breathe = texts::Say(chinese, "BREATHE");
    w.reload = texts::Say(chinese, "RELOAD");
    w.change = texts::Say(chinese, "SWITCH");
    w.reloading = texts::Say(chinese, "RELOADING");
  }
}

}  // namespace rookshot
