#include "audio/my_audio_settings.h"

#include "audio/play_sound.h"
#include "frontend/prefs_keys.h"
#include "platform/audio.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

int Toggle(const char* key, int& value) {
  Prefs::SetInt(key, 1 - value);
  Prefs::Save();
  value = 1 - value;
  return Prefs::GetInt(key);
}

void LoadOrWrite(const char* key, int& value) {
  if (Prefs::HasKey(key)) {
    value = Prefs::GetInt(key);
  } else {
    Prefs::SetInt(key, value);
  }
}

}  // namespace

void MyAudioSettings::Declare(TypeDecl<MyAudioSettings>& d) {
  d.Base<Behaviour>().Static("soundEffects", &soundEffects).Static("background", &background);
}

int MyAudioSettings::ToggleSaveSoundEffectsSettings() { return Toggle(keys::kSFX, soundEffects); }

int MyAudioSettings::ToggleSaveBackgroundSoundSettings() { return Toggle(keys::kBackgroundSound, background); }

void MyAudioSettings::Start() {
  LoadOrWrite(keys::kSFX, soundEffects);
  LoadOrWrite(keys::kBackgroundSound, background);
  PlaySound::BgMusicCheck();
  if (AudioSource* music = PlaySound::audioEffect.Get()) music->mute = false;
}

}  // namespace rookshot
