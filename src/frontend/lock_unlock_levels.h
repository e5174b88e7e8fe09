// Paints the level buttons locked or unlocked each time the level screen is
// shown, and pulls the selection back into the unlocked range.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class lockUnlockLevels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "lockUnlockLevels";
  static void Declare(TypeDecl<lockUnlockLevels>& d);

  // In level order, like the sprites.
  std::vector<Ref<Button>> buttons;
  std::vector<AssetRef<Sprite>> lockSprite;
  std::vector<AssetRef<Sprite>> unlockSprite;

  void OnEnable() override;

 private:
  // The highlighted button; kept between enables.
  int index = 0;
};

}  // namespace rookshot
