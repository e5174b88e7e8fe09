// The wind of the field in play: the bed of whichever environment is
// active loops on this object's AudioSource. It lives on the player, who is
// off in the menus, so the wind stops there; it is muted with the
// sound-effects switch and held while the game is paused. It swells and
// rises with the wind's strength (Kit::Wind), so a gust is heard as it comes.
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
  // The source's volume and pitch in calm air and at fullWind (m/s) or more.
  float calmVolume = 0.18f;
  float fullVolume = 0.55f;
  float calmPitch = 0.9f;
  float fullPitch = 1.15f;
  float fullWind = 7;
  // The wind's share of fullWind now, 0 .. 1.
  float strength = 0;

  void Update() override;
  void OnDisable() override;
};

}  // namespace rookshot
