/*
 * Drives a level from the HUD: each frame it compares the crows killed with the level's total,
 * then either counts the time down or schedules the win. Fail, win and pause follow one pattern:
 * swap the panels, set a static flag, pause the music and stop the clock a moment later. Update
 * sets the clock back to 1 while none of the flags is up, so a flag has to be raised whenever the
 * clock is to stay stopped. The restart, menu and next buttons cancel a pending win before handing
 * over to GameController.
 */
#include "gameplay/game_play_btn_handler.h"

#include <cmath>
#include <cstdio>

#include "ads/ads_manager.h"
#include "audio/play_sound.h"
#include "frontend/menu_controller.h"
#include "frontend/static_game_value.h"
#include "game/links.h"
#include "game/object_switches.h"
#include "game/prefs_keys.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/run_stats.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rookshot {
namespace {

// Time left running after a panel opens, before timescale_zero stops the clock.
constexpr float kFreezeDelay = 0.2f;
constexpr float kCompleteDelay = 3;
constexpr float kThawDelay = 0.3f;
constexpr int kLastLevel = 6;

}  // namespace

// missionComplete, colorChange, timescale_zero and timescale_1 are scheduled by these strings, so
// renaming one here means renaming it in its Invoke calls too.
void GamePlayBtnHandler::Declare(TypeDecl<GamePlayBtnHandler>& d) {
  d.Base<Behaviour>()
      .Field("gamePlayPanel", &GamePlayBtnHandler::gamePlayPanel)
      .Field("pausePanel", &GamePlayBtnHandler::pausePanel)
      .Field("failPanel", &GamePlayBtnHandler::failPanel)
      .Field("completePanel", &GamePlayBtnHandler::completePanel)
      .Field("completePanelLast", &GamePlayBtnHandler::completePanelLast)
      .Field("timeText", &GamePlayBtnHandler::timeText)
      .Field("timeshow", &GamePlayBtnHandler::timeshow)
      .Field("isComp", &GamePlayBtnHandler::isComp)
      .Field("showAd_once", &GamePlayBtnHandler::showAd_once)
      .Static("isPause", &isPause)
      .Static("isFail", &isFail)
      .Static("isComplete", &isComplete)
      .Static("isCompleteLast", &isCompleteLast)
      .Static("isRectWork", &isRectWork)
      .Static("TotalTimeGiven", &TotalTimeGiven)
      .Method("pauseBtnClicked", &GamePlayBtnHandler::pauseBtnClicked)
      .Method("resumeBtnClicked", &GamePlayBtnHandler::resumeBtnClicked)
      .Method("restartBtnClicked", &GamePlayBtnHandler::restartBtnClicked)
      .Method("menuBtnClicked", &GamePlayBtnHandler::menuBtnClicked)
      .Method("pause_toMenu", &GamePlayBtnHandler::pause_toMenu)
      .Method("nextBtnClickedlevelComplete", &GamePlayBtnHandler::nextBtnClickedlevelComplete)
      .Method("fbBtnClicked", &GamePlayBtnHandler::fbBtnClicked)
      .Method("missionFail", &GamePlayBtnHandler::missionFail)
      .Method("missionComplete", &GamePlayBtnHandler::missionComplete)
      .Method("colorChange", &GamePlayBtnHandler::colorChange)
      .Method("timescale_zero", &GamePlayBtnHandler::timescale_zero)
      .Method("timescale_1", &GamePlayBtnHandler::timescale_1);
}

// Static, so GameController can call it without holding the HUD; current is set in Awake, and
// before that this does nothing. Clearing isComp as well lets a later win be scheduled again.
void GamePlayBtnHandler::cancelMissionComplete() {
  if (GamePlayBtnHandler* hud = current.Get()) {
    hud->CancelInvoke("missionComplete");
    hud->isComp = false;
  }
}

void GamePlayBtnHandler::Awake() { current = this; }

void GamePlayBtnHandler::fbBtnClicked() { ShareGame(); }

void GamePlayBtnHandler::Start() {
  // These statics outlive the HUD object, so a new one must not start with the last one's outcome.
  isFail = isCompleteLast = isComplete = isPause = false;
  isRectWork = true;
  showAd_once = true;
  Time::timeScale = 1;
  hide_admob_int();
  hide_banner();
}

void GamePlayBtnHandler::Update() {
  // Back closes an open pause panel and otherwise opens it, but is ignored while a fail or
  // complete panel is up.
  if (Input::BackPressed()) {
    if (IsOpen(pausePanel)) {
      resumeBtnClicked();
      hide_banner();
    } else if (!IsOpen(failPanel) && !IsOpen(completePanel) && !IsOpen(completePanelLast)) {
      pauseBtnClicked();
    }
  }

  if (DummyTarget::noOfDeath != DummyTarget::TotalNoOfCrow) {
    TimeManager();
    // Re-arms the schedule below once crows are left again, as after a level set-up.
    isComp = false;
  } else if (!isComp) {
    // Latched, since the counts stay equal in the frames that follow and each would otherwise
    // schedule the panel again.
    isComp = true;
    Invoke("missionComplete", kCompleteDelay);
    // The next level opens in the frame of the last kill, not with the panel.
    if (staticGameValue::UnlockLevel == MenuController::selectedLevel && MenuController::selectedLevel != kLastLevel) {
      // Winning level 3 with 3 levels open gives 4; replaying level 2 then changes nothing, since
      // 4 is not 2.
      staticGameValue::UnlockLevel += 1;
      Prefs::SetInt(keys::kUnlockLevel, staticGameValue::UnlockLevel);
    }
  }

  // Also undoes a freeze that fires after its panel was closed, as when pause and resume come
  // within 0.2 s.
  if (!isPause && !isComplete && !isFail && !isCompleteLast) Time::timeScale = 1;
}

void GamePlayBtnHandler::TimeManager() {
  // The last step may take the time just below 0; after that it is no longer reduced.
  if (TotalTimeGiven >= 0) {
    TotalTimeGiven -= Time::deltaTime;
    timer2 = static_cast<int>(TotalTimeGiven);
    if (TotalTimeGiven < kLowTime) {
      // The blink repeats by itself once started; timeLow keeps this from starting another one
      // every frame.
      if (!timeLow) {
        InvokeRepeating("colorChange", 0, 1);
        timeLow = true;
      }
    } else if (Text* label = timeText.Get()) {
      label->color = Color::White();
    }
  }
  const int minutes = timer2 / 60;
  // 75.4 s gives timer2 = 75 and shows 01:15. A final value such as -0.01 truncates to 0, so the
  // label ends at 00:00.
  const int seconds = static_cast<int>(std::fmod(TotalTimeGiven, 60.0f));
  // Runs every frame but changes once a second: written only when it differs.
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  if (timeshow != text) timeshow = text;
  if (Text* label = timeText.Get(); label != nullptr && label->text != timeshow) label->text = timeshow;
  if (static_cast<double>(TotalTimeGiven) < 0.01 && showAd_once) {
    // Dropped first, so the frames that follow, still under the limit, do not fail the level
    // again.
    showAd_once = false;
    missionFail();
  }
}

// Swaps white and red once a second, and stops itself once the crows are all down or a new run has
// put the time back to 12 s or more. Clearing timeLow lets the next low stretch start it again.
void GamePlayBtnHandler::colorChange() {
  if (DummyTarget::noOfDeath != DummyTarget::TotalNoOfCrow && TotalTimeGiven < kLowTime) {
    if (Text* label = timeText.Get()) label->color = label->color == Color::White() ? Color::Red() : Color::White();
  } else if (IsInvoking("colorChange")) {
    CancelInvoke("colorChange");
    timeLow = false;
  }
}

void GamePlayBtnHandler::missionFail() {
  Show(failPanel, true);
  Show(gamePlayPanel, false);
  isRectWork = false;
  // Must be up before the freeze comes, or Update would set the clock running again.
  isFail = true;
  PlaySound::PauseBgMusic();
  show_banner();
  show_admob_int();
  Invoke("timescale_zero", kFreezeDelay);
}

void GamePlayBtnHandler::missionComplete() {
  // Before the panel opens: it counts up the win's stars and coins.
  RunStats::RecordWin(MenuController::selectedLevel);
  // Level 6 has its own panel and flag, and its win asks for no ads.
  if (MenuController::selectedLevel == kLastLevel) {
    Show(completePanelLast, true);
    isCompleteLast = true;
  } else {
    Show(completePanel, true);
    isComplete = true;
    show_banner();
    show_admob_int();
  }
  Show(gamePlayPanel, false);
  isRectWork = false;
  PlaySound::PauseBgMusic();
  Invoke("timescale_zero", kFreezeDelay);
}

void GamePlayBtnHandler::pauseBtnClicked() {
  Show(pausePanel, true);
  Show(gamePlayPanel, false);
  isPause = true;
  isRectWork = false;
  PlaySound::PauseBgMusic();
  Invoke("timescale_zero", kFreezeDelay);
  show_banner();
  show_admob_int();
}

void GamePlayBtnHandler::resumeBtnClicked() {
  Show(gamePlayPanel, true);
  Show(pausePanel, false);
  isPause = false;
  isRectWork = true;
  showAd_once = true;
  PlaySound::BgMusicCheck();
  Time::timeScale = 1;
  hide_banner();
  hide_admob_int();
}

void GamePlayBtnHandler::restartBtnClicked() {
  Time::timeScale = 1;
  // A restarted run must be able to fail again.
  showAd_once = true;
  cancelMissionComplete();
  if (GameController* controller = GameController::instance.Get()) {
    // Sets the same level up afresh, with kills, crows and magazine starting over.
    controller->SetUpLevelNumber(MenuController::selectedLevel);
  }
  hide_banner();
  hide_admob_int();
}

void GamePlayBtnHandler::menuBtnClicked() {
  Time::timeScale = 1;
  showAd_once = true;
  cancelMissionComplete();
  if (GameController* controller = GameController::instance.Get()) controller->MenuWindow();
}

// Leaves through the loading panel, where menuBtnClicked opens the menu at once.
void GamePlayBtnHandler::pause_toMenu() {
  Invoke("timescale_1", kThawDelay);
  showAd_once = true;
  cancelMissionComplete();
  if (GameController* controller = GameController::instance.Get()) controller->loading_menu();
}

void GamePlayBtnHandler::nextBtnClickedlevelComplete() {
  Time::timeScale = 1;
  Invoke("timescale_1", kThawDelay);
  // Raised before the level screen opens: after a win on level 2 it stands at 3. The level itself
  // is not started here.
  MenuController::selectedLevel += 1;
  cancelMissionComplete();
  if (GameController* controller = GameController::instance.Get()) controller->LevelWindow();
  hide_banner();
  hide_admob_int();
}

void GamePlayBtnHandler::timescale_zero() { Time::timeScale = 0; }

void GamePlayBtnHandler::timescale_1() { Time::timeScale = 1; }

void GamePlayBtnHandler::show_banner() {
  // isAdshow gates showing alone; the hide calls below go through even with ads off.
  if (!GameController::isAdshow) return;
  if (AdsManager* ads = AdsManager::Instance()) ads->showBanner();
}

void GamePlayBtnHandler::show_admob_int() {
  if (!GameController::isAdshow) return;
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitail();
}

void GamePlayBtnHandler::hide_banner() {
  if (AdsManager* ads = AdsManager::Instance()) ads->hideBanner();
}

void GamePlayBtnHandler::hide_admob_int() {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideAdmobInterstitial();
}

}  // namespace rookshot
