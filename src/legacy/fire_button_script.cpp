/*
 * gamestate picks which box OnGUI draws, and the buttons, the back key and the scheduled Timer
 * move it from one state to another. Score, progress and level number are static, so they outlive
 * scene loads. Update copies the score from DummyTarget, and Timer judges that copy. The restart,
 * menu and next-level buttons clear DummyTarget's score, load a scene and set the time scale back
 * to 1.
 */
#include "legacy/fire_button_script.h"

#include "gameplay/dummy_target.h"
#include "legacy/classic.h"
#include "legacy/gui_main.h"
#include "legacy/layout.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace rookshot {
namespace {

constexpr float kLevelSeconds = 30;
constexpr float kPauseFreezeDelay = 0.4f;
constexpr int kScoreLimit = 999;
constexpr Vector3 kOverlayPosition{21.59777f, 4.59777f, 23.9182f};

void StoreProgress(int progress) {
  Prefs::SetInt(classic::kProgressKey, progress);
  Prefs::Save();
}

}  // namespace

// The names registered for Timer and timeScaleZero are the strings passed to Invoke and
// CancelInvoke, so a rename has to change both.
void FireButtonScript::Declare(TypeDecl<FireButtonScript>& d) {
  d.Base<Behaviour>()
      .Field("gamestate", &FireButtonScript::gamestate)
      .Field("pause", &FireButtonScript::pause)
      .Field("resume", &FireButtonScript::resume)
      .Field("restart", &FireButtonScript::restart)
      .Field("mainmenu", &FireButtonScript::mainmenu)
      .Field("nextlevel", &FireButtonScript::nextlevel)
      .Field("pausebox", &FireButtonScript::pausebox)
      .Field("exitbox", &FireButtonScript::exitbox)
      .Field("nextlevelbox", &FireButtonScript::nextlevelbox)
      .Static("score", &score)
      .Static("levelcount", &levelcount)
      .Static("levelTemp", &levelTemp)
      .Method("Timer", &FireButtonScript::Timer)
      .Method("timeScaleZero", &FireButtonScript::timeScaleZero);
}

// Progress rises only if the level played is at least as high as the current progress, so
// replaying an earlier one earns nothing. With levelcount 1 and a score of 150, levelTemp 1 gives
// 2, but levelTemp 0 leaves it at 1.
int FireButtonScript::RaisedProgress(int levelcount, int score, int levelTemp) {
  switch (levelcount) {
    case 0:
      return score > 120 && levelTemp >= 0 ? 1 : 0;
    case 1:
      return score > 140 && levelTemp >= 1 ? 2 : 1;
    case 2:
      return score > 190 && levelTemp >= 2 ? 3 : 2;
    default:
      if (levelcount >= 3 && score > 190 && levelTemp >= levelcount) return 4;
      return levelcount;
  }
}

std::optional<int> FireButtonScript::PassThreshold(int levelTemp) {
  // For whole scores the first three match the > 120, > 140 and > 190 tests of RaisedProgress.
  // Level 3 differs: with progress 3, a score of 200 raises progress to 4 yet opens the exit box,
  // as 200 is below 1001.
  constexpr int kThresholds[] = {121, 141, 191, 1001};
  if (levelTemp < 0 || levelTemp >= classic::kLevelCount) return std::nullopt;
  return kThresholds[levelTemp];
}

void FireButtonScript::Awake() { gamestate = kPlay; }

void FireButtonScript::Start() {
  classic::EndBusy();
  Invoke("Timer", kLevelSeconds);
  levelcount = Prefs::GetInt(classic::kProgressKey);
}

void FireButtonScript::Update() {
  if (Input::BackPressed()) {
    // The time-scale tests make the back key do nothing between opening the box and the freeze 0.4
    // s later. They also keep one press from opening and closing the box at once, as time still
    // runs when the second test is reached.
    if (gamestate == kPlay && Time::timeScale == 1.0f) OpenPauseBox();
    if (gamestate == kPauseBox && Time::timeScale == 0.0f) {
      Resume();
      guimain::soundcheck = 1;
    }
  }
  transform().SetLocalPosition(kOverlayPosition);
  score = DummyTarget::score;
}

void FireButtonScript::OnGUI() {
  const int w = Screen::width();
  const int h = Screen::height();
  // 999 still stands, 1000 starts over. Both copies are cleared: the local one so that the next
  // pass does not load again, DummyTarget's because Update would bring the old score back.
  if (score > kScoreLimit) {
    score = 0;
    DummyTarget::score = 0;
    gamestate = kPlay;
    Log("Score value is:", score);
    Scenes::LoadScene(classic::kFirstLevelScene);
  }
  if (gamestate == kPlay && GUI::Button(classic::PauseButton(w, h), pause.Get(), "pause")) OpenPauseBox();
  if (gamestate == kPauseBox) {
    DrawBox(pausebox.Get());
    if (GUI::Button(classic::BoxSlot(1, w, h), resume.Get(), "resume")) Resume();
    if (GUI::Button(classic::BoxSlot(2, w, h), restart.Get(), "restart")) RestartLevel();
    if (GUI::Button(classic::BoxSlot(3, w, h), mainmenu.Get(), "mainmenu")) {
      GoToMenu();
      return;
    }
  }
  if (gamestate == kExitBox) {
    DrawBox(exitbox.Get());
    if (GUI::Button(classic::BoxSlot(1, w, h), mainmenu.Get(), "mainmenu")) GoToMenu();
    if (GUI::Button(classic::BoxSlot(3, w, h), restart.Get(), "restart")) {
      RestartLevel();
      return;
    }
  }
  if (gamestate == kNextLevelBox) {
    DrawBox(nextlevelbox.Get());
    if (GUI::Button(classic::BoxSlot(1, w, h), restart.Get(), "restart")) {
      Log("replay");
      RestartLevel();
    }
    if (GUI::Button(classic::BoxSlot(3, w, h), nextlevel.Get(), "Next Level")) GoToNextLevel();
  }
}

void FireButtonScript::DrawBox(const Texture* background) {
  GUI::DrawTexture(classic::BoxBackground(Screen::width(), Screen::height()), background);
  guimain::soundcheck = 1;
}

void FireButtonScript::OpenPauseBox() {
  // Play goes on behind the open box until the delay has passed, so gamestate can be kPauseBox
  // while the time scale is still 1.
  Invoke("timeScaleZero", kPauseFreezeDelay);
  gamestate = kPauseBox;
  guimain::soundcheck = 0;
}

// A freeze still pending from the pause would stop the game again after
// play resumed, with no box left to leave it by.
void FireButtonScript::Resume() {
  CancelInvoke("timeScaleZero");
  Time::timeScale = 1;
  gamestate = kPlay;
}

void FireButtonScript::timeScaleZero() {
  Time::timeScale = 0;
  guimain::soundcheck = 0;
}

// Progress is raised and saved before the box is chosen, so it is kept whichever button follows.
// Level 0 with 121 points and no progress stores 1, then 121 >= 121 opens the next-level box. A
// level without a threshold gets the exit box.
void FireButtonScript::Timer() {
  levelcount = RaisedProgress(levelcount, score, levelTemp);
  StoreProgress(levelcount);
  const std::optional<int> threshold = PassThreshold(levelTemp);
  Time::timeScale = 0;
  gamestate = threshold && score >= *threshold ? kNextLevelBox : kExitBox;
}

void FireButtonScript::RestartLevel() {
  DummyTarget::score = 0;
  Scenes::LoadScene(levelTemp + classic::kFirstLevelScene);
  // The time scale is not part of the scene, so a freeze left by a box would carry over into the
  // loaded level.
  Time::timeScale = 1;
  gamestate = kPlay;
}

void FireButtonScript::GoToMenu() {
  DummyTarget::score = 0;
  Scenes::LoadScene(classic::kMenuScene);
  Time::timeScale = 1;
  gamestate = kPlay;
}

void FireButtonScript::GoToNextLevel() {
  Log("Next Level");
  StoreProgress(levelcount);
  DummyTarget::score = 0;
  // Moves on from the level just played, not from the highest one open: after replaying level 0
  // with progress 3, levelTemp becomes 1 and build index 3 loads.
  levelTemp = levelTemp + 1;
  Scenes::LoadScene(levelTemp + classic::kFirstLevelScene);
  Time::timeScale = 1;
  gamestate = kPlay;
}

}  // namespace rookshot
