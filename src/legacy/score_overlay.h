// The score overlay of the older scenes: keeps the best score under "S2",
// writes "Score : " and "Best : " labels in the level scenes, plays its clip
// every 20 s, and owns the source the older menu's sound toggle mutes.
#pragma once

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace rookshot {

class gui final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "gui";
  static void Declare(TypeDecl<gui>& d);

  // DummyTarget.score, copied every frame.
  static inline int score = 0;
  // The overlay started last; reads as none once its scene is gone.
  static inline Ref<gui> instance;

  // Carries the "Best : " label; found by the tag "heighscore" at start.
  Ref<GameObject> other;
  AssetRef<AudioClip> myClip;
  int soundcheck = 0;  // guimain.soundcheck when this overlay started
  Ref<AudioSource> audioSource;

  // Scheduled by name: myClip once on this object's source.
  void playsound();

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  int heighscore = 0;
};

}  // namespace rookshot
