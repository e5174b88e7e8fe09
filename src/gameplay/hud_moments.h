// The HUD's answers to the moments of a run, beside the handler that runs
// it: the clock's plate and tick in the last seconds and when the field is
// cleared, the "field cleared" banner in the wait before the complete
// panel, and the count of fallen crows on the time-up panel.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

// On the time box: its plate turns red in the low-time blink, with a tick
// each second, and green once every crow is down (the clock has stopped).
class HudClock final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "HudClock";
  static void Declare(TypeDecl<HudClock>& d);

  Ref<Image> plate;
  Color normalColor = Color::Black();
  Color lowColor{0.9f, 0.16f, 0.12f, 0.95f};
  Color stoppedColor{0.22f, 0.62f, 0.3f, 0.95f};
  AssetRef<AudioClip> tickSound;

  void OnEnable() override;
  void Update() override;

 private:
  int lastTick_ = -1;  // the whole second last ticked
};

// On the in-play panel: in the seconds between the last kill and the
// complete panel, the banner pops up with its call.
class FieldCleared final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FieldCleared";
  static void Declare(TypeDecl<FieldCleared>& d);

  Ref<GameObject> banner;
  // Its second line: "N crows down, clock stopped at MM:SS".
  Ref<Text> detail;
  Ref<Text> clock;
  AssetRef<AudioClip> clearedSound;
  float popSeconds = 0.35f;

  void OnEnable() override;
  void Update() override;

 private:
  void Begin();
  bool shown_ = false;
  float shownFor_ = 0;
};

// On the time-up panel's message: how many crows fell of how many.
class FailCount final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FailCount";
  static void Declare(TypeDecl<FailCount>& d);

  void OnEnable() override;
};

}  // namespace rookshot
