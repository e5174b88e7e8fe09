// The best of each won level on its tile: the stars and the best time, on a
// badge made once per tile from a prefab and refreshed each time the level
// screen is shown. A level never won shows no badge.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class GameObject;
class Prefab;
class Sprite;

class LevelTileRecords final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelTileRecords";
  static void Declare(TypeDecl<LevelTileRecords>& d);

  // The level tiles in level order.
  std::vector<Ref<GameObject>> tiles;
  AssetRef<Prefab> badge;
  AssetRef<Sprite> starOn;
  AssetRef<Sprite> starOff;

  void Awake() override;
  void OnEnable() override;

 private:
  std::vector<Ref<GameObject>> badges_;
};

}  // namespace rookshot
