// What a win earns: one star for clearing the field, one for the time left,
// one for accuracy and head shots together; and the coins those stars pay.
// Pure rules, no state: the marks of each level live here and nowhere else.
#pragma once

namespace rookshot {

inline constexpr int kStarLevels = 6;
inline constexpr int kMaxStars = 3;

struct LevelMarks {
  float timeLeft = 0;    // seconds left at the last kill, at least
  int accuracy = 0;      // hits per shot, per mille, at least
  int headShots = 0;     // head shots, at least
  int coinsPerStar = 0;  // paid for each star above the level's best so far
};

// The marks of level 1 to 6; null for any other level.
const LevelMarks* MarksFor(int level);

// One win as it was played.
struct WinFigures {
  float timeLeft = 0;
  int shots = 0;
  int hits = 0;
  int headShots = 0;
};

struct StarResult {
  bool timeStar = false;
  bool skillStar = false;  // accuracy and head shots both at their marks
  int accuracy = 0;        // per mille; 0 with no shot fired
  int stars = 1;
};

int AccuracyPerMille(int shots, int hits);
StarResult StarsFor(const LevelMarks& marks, const WinFigures& win);

// Coins for a win of `stars` when the level's best so far was `bestBefore`
// (0: never won): each star above the best pays the level's rate, and each
// star already held a little, so a replay is worth something but farming an
// easy field is not.
inline constexpr int kReplayCoinsPerStar = 10;
int CoinsFor(const LevelMarks& marks, int stars, int bestBefore);

}  // namespace rookshot
