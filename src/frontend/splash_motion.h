// Keeps the splash alive for the 2 s before its load starts, while the bar
// must stay empty: a reticle sweeps to and fro above the bar, scanning, and
// the dots after "Loading" count up. Both run on the unscaled clock.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace rookshot {

class SplashMotion final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SplashMotion";
  static void Declare(TypeDecl<SplashMotion>& d);

  Ref<RectTransform> reticle;
  float sweep = 280;  // how far each way it goes, canvas units
  Ref<Text> label;

  void Start() override;
  void Update() override;

 private:
  std::string base_;
  Vector2 home_;
  float started_ = 0;
};

}  // namespace rookshot
