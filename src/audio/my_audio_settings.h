// The two persisted sound switches: effects ("SFX") and background music
// ("BackgroundSound"). Each is on exactly when it equals 1.
#pragma once

#include "platform/component.h"

namespace rookshot {

class MyAudioSettings final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MyAudioSettings";
  static void Declare(TypeDecl<MyAudioSettings>& d);

  static inline int soundEffects = 1;
  static inline int background = 1;

  // Flip the switch, save it at once and return what the store now holds.
  static int ToggleSaveSoundEffectsSettings();
  static int ToggleSaveBackgroundSoundSettings();

  // Loads the switches (writing them on a first run) and lines the music up.
  void Start() override;
};

}  // namespace rookshot
