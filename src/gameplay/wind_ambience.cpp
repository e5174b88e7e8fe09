/*
 * Each frame Update picks a clip from two parallel lists, swaps it into the source if it differs,
 * then brings mute and play state in line.
 */
#include "gameplay/wind_ambience.h"

#include "audio/my_audio_settings.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/type_info.h"

namespace rookshot {

void WindAmbience::Declare(TypeDecl<WindAmbience>& d) {
  d.Base<Behaviour>()
      .Field("environments", &WindAmbience::environments)
      .Field("winds", &WindAmbience::winds);
}

void WindAmbience::Update() {
  AudioSource* source = GetComponent<AudioSource>();
  if (source == nullptr) return;
  const AudioClip* wanted = nullptr;
  // Entries beyond the shorter list are ignored. The loop runs on after a match, so with two
  // active environments the later one wins.
  for (size_t i = 0; i < environments.size() && i < winds.size(); ++i) {
    if (const GameObject* env = environments[i].Get(); env != nullptr && env->activeInHierarchy()) {
      wanted = winds[i].Get();
    }
  }
  // Only on a change: stopping each frame would keep the wind at its first moment.
  if (source->clip.Get() != wanted) {
    source->Stop();
    source->clip = wanted;
  }
  source->loop = true;
  source->mute = MyAudioSettings::soundEffects != 1;
  if (wanted == nullptr) return;
  if (GamePlayBtnHandler::isPause) {
    if (source->isPlaying()) source->Pause();
  } else if (!source->isPlaying()) {
    source->Play();  // resumes after a pause
  }
}

void WindAmbience::OnDisable() {
  if (AudioSource* source = GetComponent<AudioSource>()) source->Stop();
}

}  // namespace rookshot
