/*
 * Draws the count-up of the last win as a function of time. OnEnable rewinds the clock and fills
 * in the fixed texts, Update advances the clock, and Finish jumps it to the end; all three go
 * through Show, which works out the whole moving part of the panel from the time it is given. The
 * figures come from the last-win fields of RunStats, so RecordWin must run before the panel is
 * enabled.
 */
#include "gameplay/win_panel_stars.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/progress_texts.h"
#include "gameplay/level_stars.h"
#include "gameplay/run_stats.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rookshot {
namespace {

// These index the reason lists and also set the order in which the reasons count up.
constexpr int kTime = 0;
constexpr int kAccuracy = 1;
constexpr int kHeadShots = 2;
constexpr int kReasons = 3;

constexpr Color kMet{1.0f, 0.83f, 0.29f, 1};
constexpr Color kPlain{0.96f, 0.92f, 0.82f, 1};

// Gives null for an index outside the list as well as for an empty reference, so a panel with
// fewer entries simply shows less.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].Get() : nullptr;
}

// Show runs every frame during the count-up, so a label is written only when its text really
// changes.
void Put(Text* label, const std::string& text) {
  if (label != nullptr && label->text != text) label->text = text;
}

}  // namespace

void WinPanelStars::Declare(TypeDecl<WinPanelStars>& d) {
  d.Base<Behaviour>()
      .Field("stars", &WinPanelStars::stars)
      .Field("starOn", &WinPanelStars::starOn)
      .Field("starOff", &WinPanelStars::starOff)
      .Field("reasonLabels", &WinPanelStars::reasonLabels)
      .Field("reasonValues", &WinPanelStars::reasonValues)
      .Field("reasonMarks", &WinPanelStars::reasonMarks)
      .Field("reasonChecks", &WinPanelStars::reasonChecks)
      .Field("coinsText", &WinPanelStars::coinsText)
      .Method("Finish", &WinPanelStars::Finish);
}

void WinPanelStars::OnEnable() {
  clock_ = 0;
  done_ = false;
  Put(At(reasonLabels, kTime), texts::kReasonTime);
  Put(At(reasonLabels, kAccuracy), texts::kReasonAccuracy);
  Put(At(reasonLabels, kHeadShots), texts::kReasonHeadShots);
  // For a level without marks, the mark labels keep whatever text they had.
  if (const LevelMarks* marks = MarksFor(RunStats::lastLevel)) {
    const int markSeconds = static_cast<int>(marks->timeLeft);
    // Whole seconds split into minutes and seconds: 95 gives 1 and 35.
    Put(At(reasonMarks, kTime), texts::Format(texts::kMarkTime, markSeconds / 60, markSeconds % 60));
    // The mark is per mille and the label a percentage: 650 becomes 65.
    Put(At(reasonMarks, kAccuracy), texts::Format(texts::kMarkAccuracy, marks->accuracy / 10));
    Put(At(reasonMarks, kHeadShots), texts::Format(texts::kMarkHeadShots, marks->headShots));
  }
  // Draws the starting state at once, so the end of an earlier count-up does not stay on view
  // until the first Update.
  Show(0);
}

void WinPanelStars::Update() {
  if (done_) return;
  clock_ += Time::unscaledDeltaTime;
  Show(clock_);
}

void WinPanelStars::Finish() {
  // The same sum as the end test in Show, so that call also sets done_ and Update stops.
  clock_ = kReasons * kReasonSeconds + kCoinsSeconds;
  Show(clock_);
}

void WinPanelStars::Show(float t) {
  // How far along each phase is, 0 to 1.
  auto phase = [t](float start, float length) { return std::clamp((t - start) / length, 0.0f, 1.0f); };
  // Accuracy and head shots are judged here against the level's marks, and count as unmet when
  // there are none; the time reason uses the flag RecordWin stored.
  const LevelMarks* marks = MarksFor(RunStats::lastLevel);
  const bool accuracyMet = marks != nullptr && RunStats::lastAccuracy >= marks->accuracy;
  const bool headsMet = marks != nullptr && RunStats::lastHeadShots >= marks->headShots;
  const bool reasonMet[kReasons] = {RunStats::lastTimeStar, accuracyMet, headsMet};

  // At t = 0.9 the time phase is 1, accuracy 0.5 and head shots 0. Head shots end last, so the
  // star tied to them lights only once accuracy has counted up too.
  const float p[kReasons] = {phase(0, kReasonSeconds), phase(kReasonSeconds, kReasonSeconds),
                             phase(2 * kReasonSeconds, kReasonSeconds)};
  // The clock cuts to whole seconds, while the two figures below are rounded: an accuracy of 655
  // at half phase is 32.75, shown as 33.
  Put(At(reasonValues, kTime), texts::Clock(static_cast<int>(RunStats::lastTimeLeft * p[kTime])));
  Put(At(reasonValues, kAccuracy),
      texts::Format(texts::kPercent, static_cast<int>(std::lround(RunStats::lastAccuracy / 10.0 * p[kAccuracy]))));
  Put(At(reasonValues, kHeadShots),
      std::to_string(static_cast<int>(std::lround(static_cast<float>(RunStats::lastHeadShots) * p[kHeadShots]))));
  for (int i = 0; i < kReasons; ++i) {
    const bool shown = p[i] >= 1 && reasonMet[i];
    if (Image* check = At(reasonChecks, i)) check->gameObject().SetActive(shown);
    if (Text* value = At(reasonValues, i)) value->color = shown ? kMet : kPlain;
  }

  // Star 1 from the start; star 2 when the time is in; star 3 when both
  // accuracy and head shots are.
  const bool lit[kMaxStars] = {true, p[kTime] >= 1 && RunStats::lastTimeStar,
                               p[kHeadShots] >= 1 && RunStats::lastSkillStar};
  for (int i = 0; i < kMaxStars; ++i) {
    if (Image* star = At(stars, i)) star->sprite = lit[i] ? starOn : starOff;
  }

  // The reasons take 1.8 s together and the coins run from there to 2.4 s. The new-best wording
  // waits for that end, so it does not appear beside a half-counted sum.
  const float coinsStart = kReasons * kReasonSeconds;
  const int coins =
      static_cast<int>(std::lround(static_cast<float>(RunStats::lastCoins) * phase(coinsStart, kCoinsSeconds)));
  const bool finished = t >= coinsStart + kCoinsSeconds;
  Put(coinsText.Get(),
      texts::Format(finished && RunStats::lastNewBest ? texts::kCoinsWonBest : texts::kCoinsWon, coins));
  done_ = finished;
}

}  // namespace rookshot
