/*
 * Keeps the running counts of the run in play and turns them into the stars, coins and bests of a
 * win. LateUpdate polls the gun and the kill count once a frame, while NoteStrike is called when a
 * bullet strikes; both feed static counters that RecordWin reads. Because those counters are
 * static they outlast the component, so Reset has to come between runs or the figures add up
 * across them. Reset leaves the last-win figures alone.
 */
#include "gameplay/run_stats.h"

#include <algorithm>
#include <cmath>

#include "game/prefs_keys.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/level_records.h"
#include "gameplay/level_stars.h"
#include "platform/game_object.h"
#include "platform/kit.h"

namespace rookshot {

void RunStats::Declare(TypeDecl<RunStats>& d) {
  d.Base<Behaviour>()
      .Field("gun", &RunStats::gun)
      .Static("shots", &shots)
      .Static("hits", &hits)
      .Static("headShots", &headShots)
      .Static("lastLevel", &lastLevel)
      .Static("lastStars", &lastStars)
      .Static("lastCoins", &lastCoins)
      .Static("lastTimeLeft", &lastTimeLeft)
      .Static("lastAccuracy", &lastAccuracy)
      .Static("lastHeadShots", &lastHeadShots)
      .Static("lastTimeStar", &lastTimeStar)
      .Static("lastSkillStar", &lastSkillStar)
      .Static("lastNewBest", &lastNewBest);
}

// lastShot_ is left as it is, so a bullet already counted is not counted again in the new run.
// With seenDeaths_ at 0, any kills still in DummyTarget::noOfDeath at the next LateUpdate go into
// the lifetime total.
void RunStats::Reset() {
  shots = hits = headShots = 0;
  hitBullets_.clear();
  headBullets_.clear();
  seenDeaths_ = 0;
}

void RunStats::ResetAll() {
  Reset();
  lastLevel = lastStars = lastCoins = lastAccuracy = lastHeadShots = 0;
  lastTimeLeft = 0;
  lastTimeStar = lastSkillStar = lastNewBest = false;
}

// Tests and records in one call: the first call for a bullet returns false and remembers it, later
// ones return true.
bool RunStats::Counted(std::vector<Ref<GameObject>>& seen, GameObject& bullet) {
  std::erase_if(seen, [](const Ref<GameObject>& b) { return !b; });
  if (std::any_of(seen.begin(), seen.end(), [&](const Ref<GameObject>& b) { return b.Get() == &bullet; })) {
    return true;
  }
  seen.emplace_back(&bullet);
  return false;
}

void RunStats::Awake() { live_ = this; }

void RunStats::NoteStrike(GameObject& bullet, bool head) {
  // Only the shots of the gun whose shots are counted as fired.
  const RunStats* stats = live_.Get();
  const auto* flight = bullet.GetComponent<Bullet>();
  // The test for an empty shooter matters when this component has no gun either: two nulls would
  // compare equal and the strike would count.
  if (stats == nullptr || flight == nullptr || !flight->shooter || flight->shooter.Get() != stats->gun.Get()) return;
  if (!Counted(hitBullets_, bullet)) {
    ++hits;
    AddToTotal(keys::kRecordHits, 1);
  }
  // Head shots have a list of their own, so a bullet first reported on the body can still count as
  // one when its head strike comes.
  if (head && !Counted(headBullets_, bullet)) ++headShots;
}

void RunStats::LateUpdate() {
  // A bullet lives at least to the end of the frame it was fired in, so a
  // look each frame sees every shot once.
  if (const GunHandler* handler = gun.Get()) {
    GameObject* bullet = handler->LastBullet();
    if (bullet != nullptr && bullet != lastShot_.Get()) {
      lastShot_ = bullet;
      ++shots;
      AddToTotal(keys::kRecordShots, 1);
    }
  }
  // Only the difference is added: 3 seen and 5 now adds 2. A lower count means the counter was
  // restarted, so it is followed down with nothing added.
  if (DummyTarget::noOfDeath > seenDeaths_) {
    AddToTotal(keys::kRecordCrows, DummyTarget::noOfDeath - seenDeaths_);
    seenDeaths_ = DummyTarget::noOfDeath;
  } else if (DummyTarget::noOfDeath < seenDeaths_) {
    seenDeaths_ = DummyTarget::noOfDeath;
  }
}

void RunStats::RecordWin(int level) {
  const LevelMarks* marks = MarksFor(level);
  if (marks == nullptr) return;
  const WinFigures figures{GamePlayBtnHandler::TotalTimeGiven, shots, hits, headShots};
  const StarResult result = StarsFor(*marks, figures);
  // Read before KeepBest is called, so the coins are worked out against the stars held before this
  // win.
  const LevelRecord before = LoadLevelRecord(level);
  const int coins = CoinsFor(*marks, result.stars, before.stars);

  // Time used, from the level's countdown (0 when the level has none).
  float given = figures.timeLeft;
  if (const GameController* controller = GameController::instance.Get()) {
    const auto i = static_cast<size_t>(level - 1);
    if (i < controller->LevelsTime.size()) given = static_cast<float>(controller->LevelsTime[i]);
  }
  // In tenths of a second: 60 given and 42.34 left is 17.66 used, stored as 177. With no countdown
  // entry, given equals the time left and the result is 0.
  const int usedTenths = std::max(0, static_cast<int>(std::lround((given - std::max(0.0f, figures.timeLeft)) * 10)));

  lastNewBest = KeepBest(level, result.stars, usedTenths, result.accuracy, headShots);
  PayCoins(coins);
  lastLevel = level;
  lastStars = result.stars;
  lastCoins = coins;
  lastTimeLeft = std::max(0.0f, figures.timeLeft);
  lastAccuracy = result.accuracy;
  lastHeadShots = headShots;
  lastTimeStar = result.timeStar;
  lastSkillStar = result.skillStar;
}

}  // namespace rookshot
