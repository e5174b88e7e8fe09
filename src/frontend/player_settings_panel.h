// The look and control part of the settings dialog: two sensitivity
// sliders with their read-outs and three switches. Each change is stored
// and saved at once and reaches the rig at the next level set-up.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class PlayerSettingsPanel final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PlayerSettingsPanel";
  static void Declare(TypeDecl<PlayerSettingsPanel>& d);

  // Shown while a sensitivity has no stored value: the rig's own.
  Ref<GameObject> rig;
  Ref<Slider> lookSlider;
  Ref<Slider> scopeSlider;
  Ref<Text> lookValue;
  Ref<Text> scopeValue;
  Ref<Toggle> invertToggle;
  Ref<Toggle> holdToggle;
  Ref<Toggle> leftHandedToggle;

  void lookSensitivityChanged(float value);
  void scopeSensitivityChanged(float value);
  void invertLookToggled(int on);
  void scopeHoldToggled(int on);
  void leftHandedToggled(int on);

  // Each time the dialog opens: the widgets show what is stored.
  void OnEnable() override;

 private:
  void Store(const char* key, int value);
  void ShowValues();

  bool refreshing_ = false;  // widgets set from the store are no change
};

}  // namespace rookshot
