#include "audio/my_audio_settings.h"

#include "audio/play_sound.h"
#include "game/prefs_keys.h"
#include "game/store_keys.h"
#include "platform/audio.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

// The store reads its own words for the same two switches; they follow
// every write of these, so the store sounds exactly when the game does.
void MirrorForStore() {
  Prefs::SetString(store::kSoundOn, MyAudioSettings::soundEffects == 1 ? store::kTrue : store::kFalse);
  Prefs::SetString(store::kMusicOn, MyAudioSettings::background == 1 ? store::kTrue : store::kFalse);
}

int ToggleStoredSwitch(const char* key, int& value) {
  Prefs::SetInt(key, 1 - value);
  value = 1 - value;
  MirrorForStore();
  Prefs::Save();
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

int MyAudioSettings::ToggleSaveSoundEffectsSettings() { return ToggleStoredSwitch(keys::kSFX, soundEffects); }

int MyAudioSettings::ToggleSaveBackgroundSoundSettings() { return ToggleStoredSwitch(keys::kBackgroundSound, background); }

void MyAudioSettings::Start() {
  LoadOrWrite(keys::kSFX, soundEffects);
  LoadOrWrite(keys::kBackgroundSound, background);
  MirrorForStore();
  PlaySound::BgMusicCheck();
  if (AudioSource* music = PlaySound::audioEffect.Get()) music->mute = false;
}

}  // namespace rookshot
