/*
 * Fills the sliders and toggles from the stored player settings on each enable, and writes a
 * preference back when a widget reports a change. The change handlers go through Store, which
 * ignores calls made while refreshing_ is set, so filling the widgets does not count as the
 * player's choice. The percentages are read from the sliders themselves, after they have been set.
 */
#include "frontend/player_settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/prefs_keys.h"
#include "gameplay/player_settings.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

// The kit's default, shown as 100%.
constexpr float kReferenceSensitivity = 150;

// The value is clamped because the stored number or the rig's own may lie outside the slider's
// range; the knob then rests at the nearer end.
void ShowSlider(const Ref<Slider>& slider, float value) {
  if (Slider* s = slider.Get()) {
    s->value = std::clamp(value, s->minValue, s->maxValue);
    s->UpdateVisuals();
  }
}

void ShowToggle(const Ref<Toggle>& toggle, bool on) {
  if (Toggle* t = toggle.Get()) t->SetIsOn(on);
}

void ShowPercent(const Ref<Text>& label, const Ref<Slider>& slider) {
  Text* text = label.Get();
  const Slider* s = slider.Get();
  if (text == nullptr || s == nullptr) return;
  // A slider at 225 reads 225 / 150 * 100, which is 150%.
  text->text = std::to_string(static_cast<int>(std::lround(s->value / kReferenceSensitivity * 100))) + "%";
}

}  // namespace

void PlayerSettingsPanel::Declare(TypeDecl<PlayerSettingsPanel>& d) {
  d.Base<Behaviour>()
      .Field("rig", &PlayerSettingsPanel::rig)
      .Field("lookSlider", &PlayerSettingsPanel::lookSlider)
      .Field("scopeSlider", &PlayerSettingsPanel::scopeSlider)
      .Field("lookValue", &PlayerSettingsPanel::lookValue)
      .Field("scopeValue", &PlayerSettingsPanel::scopeValue)
      .Field("invertToggle", &PlayerSettingsPanel::invertToggle)
      .Field("holdToggle", &PlayerSettingsPanel::holdToggle)
      .Field("leftHandedToggle", &PlayerSettingsPanel::leftHandedToggle)
      .Method("lookSensitivityChanged", &PlayerSettingsPanel::lookSensitivityChanged)
      .Method("scopeSensitivityChanged", &PlayerSettingsPanel::scopeSensitivityChanged)
      .Method("invertLookToggled", &PlayerSettingsPanel::invertLookToggled)
      .Method("scopeHoldToggled", &PlayerSettingsPanel::scopeHoldToggled)
      .Method("leftHandedToggled", &PlayerSettingsPanel::leftHandedToggled);
}

void PlayerSettingsPanel::OnEnable() {
  const PlayerSettings stored = PlayerSettings::Load();
  const FPSController* look = nullptr;
  if (const GameObject* r = rig.Get()) look = r->GetComponentInChildren<FPSController>(true);
  // Picks the slider value: a stored one above zero wins, then the rig's own, then the reference.
  // The rig works in thousandths of the slider's unit, so a rig value of 0.15 becomes 150 and
  // reads as 100%.
  auto shown = [&](int value, float FPSController::*own) {
    if (value > 0) return static_cast<float>(value);
    return look != nullptr ? look->*own * 1000.0f : kReferenceSensitivity;
  };
  // Without this flag, a widget that reports being set would store the rig's own value as if the
  // player had picked it, and the panel would stop following the rig.
  refreshing_ = true;
  ShowSlider(lookSlider, shown(stored.lookSensitivity, &FPSController::sensitivity));
  ShowSlider(scopeSlider, shown(stored.scopeSensitivity, &FPSController::scopeSensitivity));
  ShowToggle(invertToggle, stored.invertLook);
  ShowToggle(holdToggle, stored.holdToScope);
  ShowToggle(leftHandedToggle, stored.leftHanded);
  refreshing_ = false;
  ShowValues();
}

void PlayerSettingsPanel::Store(const char* key, int value) {
  if (refreshing_) return;
  Prefs::SetInt(key, value);
  Prefs::Save();
}

void PlayerSettingsPanel::ShowValues() {
  ShowPercent(lookValue, lookSlider);
  ShowPercent(scopeValue, scopeSlider);
}

void PlayerSettingsPanel::lookSensitivityChanged(float value) {
  // Preferences hold whole numbers, so 149.6 is stored as 150. The read-out rounds the slider's
  // own value separately.
  Store(keys::kPlayerLookSensitivity, static_cast<int>(std::lround(value)));
  ShowValues();
}

void PlayerSettingsPanel::scopeSensitivityChanged(float value) {
  Store(keys::kPlayerScopeSensitivity, static_cast<int>(std::lround(value)));
  ShowValues();
}

void PlayerSettingsPanel::invertLookToggled(int on) { Store(keys::kPlayerInvertLook, on != 0 ? 1 : 0); }
void PlayerSettingsPanel::scopeHoldToggled(int on) { Store(keys::kPlayerScopeHold, on != 0 ? 1 : 0); }
void PlayerSettingsPanel::leftHandedToggled(int on) { Store(keys::kPlayerLeftHanded, on != 0 ? 1 : 0); }

}  // namespace rookshot
