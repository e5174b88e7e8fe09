#include "gameplay/level_stars.h"

#include <algorithm>
#include <array>

namespace rookshot {
namespace {

// A good player clears a field at about six seconds a crow with few misses
// and a head shot in three; a new one takes longer than the time mark and
// misses more than the accuracy mark allows. Three stars everywhere pay
// 4 320 coins, enough for the second and third guns (1 200 + 2 500).
constexpr std::array<LevelMarks, kStarLevels> kMarks{{
    {60, 750, 1, 120},  // 2 crows in 90 s
    {45, 750, 1, 160},  // 4 crows in 80 s
    {45, 700, 2, 200},  // 7 crows in 100 s, two of them flying
    {50, 700, 3, 260},  // 10 crows in 120 s
    {40, 700, 3, 320},  // 12 crows in 120 s
    {25, 650, 3, 380},  // 11 crows in 95 s
}};

}  // namespace

const LevelMarks* MarksFor(int level) {
  if (level < 1 || level > kStarLevels) return nullptr;
  return &kMarks[static_cast<size_t>(level - 1)];
}

int AccuracyPerMille(int shots, int hits) {
  if (shots <= 0) return 0;
  const long long clamped = std::clamp(hits, 0, shots);
  return static_cast<int>(clamped * 1000 / shots);
}

StarResult StarsFor(const LevelMarks& marks, const WinFigures& win) {
  StarResult r;
  r.accuracy = AccuracyPerMille(win.shots, win.hits);
  r.timeStar = win.timeLeft >= marks.timeLeft;
  r.skillStar = r.accuracy >= marks.accuracy && win.headShots >= marks.headShots;
  r.stars = 1 + (r.timeStar ? 1 : 0) + (r.skillStar ? 1 : 0);
  return r;
}

int CoinsFor(const LevelMarks& marks, int stars, int bestBefore) {
  stars = std::clamp(stars, 0, kMaxStars);
  bestBefore = std::clamp(bestBefore, 0, kMaxStars);
  const int gained = std::max(0, stars - bestBefore);
  const int kept = std::min(stars, bestBefore);
  return gained * marks.coinsPerStar + kept * kReplayCoinsPerStar;
}

}  // namespace rookshot
