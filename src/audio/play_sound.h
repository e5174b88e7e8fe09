// The sound player: owns the music source (the AudioSource on its own
// object) and plays the menu click, the crows' death cries and their
// ambient calls, each only while sound effects are on.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rookshot {

class PlaySound final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PlaySound";
  static void Declare(TypeDecl<PlaySound>& d);

  AssetRef<AudioClip> buttonClickSound;
  // Entries 0 and 1 alternate.
  std::vector<AssetRef<AudioClip>> deathSound;
  // Entry 0 for PlayCrowSound_1, entry 1 for PlayCrowSound_2.
  std::vector<AssetRef<AudioClip>> crowSound;

  static inline Ref<AudioSource> audioEffect;
  static inline Ref<PlaySound> instance;

  // Play when the music switch is on, else pause; never rewinds.
  static void BgMusicCheck();
  static void PauseBgMusic();
  static void PlayEffect(AudioSource& audioSrc, const AudioClip& clip, float volume);
  static void PlayClipAtPoint(const AudioClip& clip, const Vector3& position, float volume);

  void PlayButtonSound();
  void PlayDeathSound();
  // Started and cancelled by name as repeating calls (the level controller).
  void PlayCrowSound_1();
  void PlayCrowSound_2();

  void Awake() override;
  void OnEnable() override;

 private:
  static bool EffectsOn();
  void PlayHere(const AssetRef<AudioClip>& clip);

  // The cry played last; starts at 1 so the first cry is entry 0.
  static inline int deathSoundIndex = 1;
};

}  // namespace rookshot
