// The complete panel's stars and coins: when the panel opens it counts up
// the reasons one after the other (time left, accuracy, head shots), lights
// each star as its reason is met, then counts up the coins the win paid.
// It runs on the unscaled clock: the panel freezes the game as it opens.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class Image;
class Sprite;
class Text;

class WinPanelStars final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WinPanelStars";
  static void Declare(TypeDecl<WinPanelStars>& d);

  // Star 1 (the field cleared), 2 (time), 3 (accuracy and head shots).
  std::vector<Ref<Image>> stars;
  AssetRef<Sprite> starOn;
  AssetRef<Sprite> starOff;
  // One entry a reason, in the order time, accuracy, head shots.
  std::vector<Ref<Text>> reasonLabels;
  std::vector<Ref<Text>> reasonValues;
  std::vector<Ref<Text>> reasonMarks;
  std::vector<Ref<Image>> reasonChecks;
  Ref<Text> coinsText;

  // Seconds each reason counts up for, and the coins after them.
  static constexpr float kReasonSeconds = 0.6f;
  static constexpr float kCoinsSeconds = 0.6f;

  void OnEnable() override;
  void Update() override;
  // Straight to the end of the count-up.
  void Finish();

 private:
  void Show(float t);

  float clock_ = 0;
  bool done_ = false;
};

}  // namespace rookshot
