/*
 * Each frame, Update picks the clip of the active environment, sets the source's loudness and
 * pitch from the wind, and then starts, holds or resumes it. Nothing is remembered between frames
 * but the source's own state.
 */
#include "gameplay/wind_ambience.h"

#include <algorithm>

#include "audio/my_audio_settings.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/math.h"
#include "platform/type_info.h"

namespace rookshot {

void WindAmbience::Declare(TypeDecl<WindAmbience>& d) {
  d.Base<Behaviour>()
      .Field("environments", &WindAmbience::environments)
      .Field("winds", &WindAmbience::winds)
      .Field("calmVolume", &WindAmbience::calmVolume)
      .Field("fullVolume", &WindAmbience::fullVolume)
      .Field("calmPitch", &WindAmbience::calmPitch)
      .Field("fullPitch", &WindAmbience::fullPitch)
      .Field("fullWind", &WindAmbience::fullWind)
      .Field("strength", &WindAmbience::strength);
}

void WindAmbience::Update() {
  AudioSource* source = GetComponent<AudioSource>();
  if (source == nullptr) return;
  const AudioClip* wanted = nullptr;
  // There is no early exit, so if several environments are active the last one wins. Entries
  // without a partner in the other list are ignored.
  for (size_t i = 0; i < environments.size() && i < winds.size(); ++i) {
    if (const GameObject* env = environments[i].Get(); env != nullptr && env->activeInHierarchy()) {
      wanted = winds[i].Get();
    }
  }
  // Stops only on a change of clip; doing so every frame would keep the loop from ever getting
  // past its start.
  if (source->clip.Get() != wanted) {
    source->Stop();
    source->clip = wanted;
  }
  source->loop = true;
  const Vector3 air = Kit::Wind();
  // The floor of 0.1 keeps the divisor above zero. With the default settings a wind of 3.5 gives
  // strength 0.5, volume 0.365 and pitch 1.025.
  strength = Mathf::Clamp01(air.Magnitude() / std::max(fullWind, 0.1f));
  source->volume = Mathf::Lerp(calmVolume, fullVolume, strength);
  source->pitch = Mathf::Lerp(calmPitch, fullPitch, strength);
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
