/*
 * Gates effects and music on the switches in MyAudioSettings, read afresh at each call, so a
 * toggle of the effects switch counts from the next sound. Awake stores the music source in a
 * static that the static music methods share, and they do nothing while it is null. Menu and crow
 * clips play at this object's own position through PlayHere.
 */
#include "audio/play_sound.h"

#include "audio/my_audio_settings.h"
#include "platform/audio.h"
#include "platform/game_object.h"

namespace rookshot {

void PlaySound::Declare(TypeDecl<PlaySound>& d) {
  d.Base<Behaviour>()
      .Field("buttonClickSound", &PlaySound::buttonClickSound)
      .Field("deathSound", &PlaySound::deathSound)
      .Field("crowSound", &PlaySound::crowSound)
      .Static("deathSoundIndex", &deathSoundIndex)
      .Method("PlayButtonSound", &PlaySound::PlayButtonSound)
      .Method("PlayDeathSound", &PlaySound::PlayDeathSound)
      .Method("PlayCrowSound_1", &PlaySound::PlayCrowSound_1)
      .Method("PlayCrowSound_2", &PlaySound::PlayCrowSound_2);
}

bool PlaySound::EffectsOn() { return MyAudioSettings::soundEffects == 1; }

void PlaySound::BgMusicCheck() {
  AudioSource* music = audioEffect.Get();
  if (music == nullptr) return;
  if (MyAudioSettings::background == 1) {
    music->Play();
  } else {
    music->Pause();
  }
}

void PlaySound::PauseBgMusic() {
  if (AudioSource* music = audioEffect.Get()) music->Pause();
}

void PlaySound::PlayEffect(AudioSource& audioSrc, const AudioClip& clip, float volume) {
  if (EffectsOn()) audioSrc.PlayOneShot(clip, volume);
}

void PlaySound::PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume) {
  if (EffectsOn()) AudioSource::PlayClipAtPoint(clip, position, volume);
}

// Leaves the effects switch to its callers; an unset clip is skipped silently.
void PlaySound::PlayHere(const AssetRef<AudioClip>& clip) {
  if (clip) AudioSource::PlayClipAtPoint(*clip, transform().position(), 1.0f);
}

void PlaySound::PlayButtonSound() {
  if (EffectsOn()) PlayHere(buttonClickSound);
}

void PlaySound::PlayDeathSound() {
  if (!EffectsOn()) return;
  // Flips between 0 and 1: from the initial 1 the first cry gives 0, the next 1. The flip comes
  // before the size check, so with a single clip every second cry is silent.
  deathSoundIndex = 1 - deathSoundIndex;
  if (deathSoundIndex >= 0 && deathSoundIndex < static_cast<int>(deathSound.size())) {
    PlayHere(deathSound[deathSoundIndex]);
  }
}

void PlaySound::PlayCrowSound_1() {
  if (EffectsOn() && !crowSound.empty()) PlayHere(crowSound[0]);
}

void PlaySound::PlayCrowSound_2() {
  if (EffectsOn() && crowSound.size() > 1) PlayHere(crowSound[1]);
}

void PlaySound::Awake() {
  audioEffect = GetComponent<AudioSource>();
  // The engine's music queries follow the same source.
  if (AudioSource* music = audioEffect.Get()) Audio::SetMusicSource(music);
  // Needs audioEffect set above, or it would act on an earlier source or on none.
  BgMusicCheck();
  instance = this;
}

void PlaySound::OnEnable() { BgMusicCheck(); }

}  // namespace rookshot
