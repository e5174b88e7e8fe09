/*
 * Formats the two crow counters as, for example, "3 / 7" and writes them to the HUD label, which
 * is looked up by name on every refresh.
 */
#include "gameplay/kill_label.h"

#include "gameplay/dummy_target.h"
#include "platform/game_object.h"
#include "platform/ui.h"

namespace rookshot {

std::string KillLabelText() {
  return std::to_string(DummyTarget::noOfDeath) + " / " + std::to_string(DummyTarget::TotalNoOfCrow);
}

void RefreshKillLabel() {
  GameObject* label = GameObject::Find(kKillLabelName);
  if (label == nullptr) return;
  if (Text* text = label->GetComponent<Text>()) text->text = KillLabelText();
}

}  // namespace rookshot
