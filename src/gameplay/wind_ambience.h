// The wind of the field in play: the bed of whichever environment is
// active loops on this object's AudioSource. It lives on the player, who is
// off in the menus, so the wind stops there; it is muted with the
// sound-effects switch and held while the game is paused.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class AudioClip;
class GameObject;

class WindAmbience final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WindAmbience";
  static void Declare(TypeDecl<WindAmbience>& d);

  // winds[i] plays while environments[i] is active.
  std::vector<Ref<GameObject>> environments;
  std::vector<AssetRef<AudioClip>> winds;

  void Update() override;
  void OnDisable() override;
};

}  // namespace rookshot
