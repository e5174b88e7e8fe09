// Keeps a perched crow alive-looking: every repeatTime seconds it stops the
// idle clip playing and plays the next one of its list, wrapping round.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"

namespace rookshot {

class changeAnim final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "changeAnim";
  static void Declare(TypeDecl<changeAnim>& d);

  // Played by their names on the object's Animation.
  std::vector<AssetRef<AnimationClip>> anims;
  int repeatTime = 5;

  // A repeating call by name.
  void ChangeAnim();

  void Start() override;

 private:
  int index = 0;
};

}  // namespace rookshot
