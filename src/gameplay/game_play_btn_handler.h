// One level of play on the gameplay canvas: the countdown and its label,
// the low-time blink, fail and complete, the pause, resume, restart, menu
// and next-level buttons, the back key, and the ads at pause and outcome.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class GamePlayBtnHandler final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GamePlayBtnHandler";
  // Seconds left under which the timer blinks (and the HUD clock ticks).
  static constexpr float kLowTime = 12;
  static void Declare(TypeDecl<GamePlayBtnHandler>& d);

  static inline bool isPause = false;
  static inline bool isFail = false;
  static inline bool isComplete = false;
  // Level 6's panel is open; a level set-up does not clear it.
  static inline bool isCompleteLast = false;
  // The shooting kit's input gate: play input is live.
  static inline bool isRectWork = true;
  // Seconds left in the level.
  static inline float TotalTimeGiven = 0;

  Ref<GameObject> gamePlayPanel;
  Ref<GameObject> pausePanel;
  Ref<GameObject> failPanel;
  Ref<GameObject> completePanel;
  Ref<GameObject> completePanelLast;
  Ref<Text> timeText;

  void pauseBtnClicked();
  void resumeBtnClicked();
  void restartBtnClicked();
  void menuBtnClicked();
  void pause_toMenu();
  void nextBtnClickedlevelComplete();
  // The complete panels' Share: copies the share text (no click, as before).
  void fbBtnClicked();
  void missionFail();
  void missionComplete();

  // Leaving a run drops a completion still waiting out its delay, so no
  // complete panel opens in whatever runs next.
  static void cancelMissionComplete();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void TimeManager();
  void colorChange();
  void timescale_zero();
  void timescale_1();
  void show_banner();
  void show_admob_int();
  void hide_banner();
  void hide_admob_int();

  static inline Ref<GamePlayBtnHandler> current;

  int timer2 = 0;
  std::string timeshow;
  bool timeLow = false;
  // Completion is scheduled for the current stretch of all-crows-dead frames.
  bool isComp = false;
  // Fail latch: the level may still fail.
  bool showAd_once = true;
};

}  // namespace rookshot
