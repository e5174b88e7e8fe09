// The records of play kept in the preferences store: the best of each level
// and the totals (keys in game/prefs_keys.h). A missing key is a level never
// won, a total never counted.
#pragma once

namespace rookshot {

struct LevelRecord {
  int stars = 0;        // 0: never won
  int timeTenths = -1;  // shortest win, tenths of a second used; -1: none
  int accuracy = -1;    // per mille; -1: none
  int headShots = -1;   // -1: none
  bool won() const { return stars > 0; }
};

struct RecordTotals {
  int crows = 0;
  int shots = 0;
  int hits = 0;
  int coins = 0;
};

LevelRecord LoadLevelRecord(int level);
RecordTotals LoadRecordTotals();

// Keeps the better of each figure; false when the win beat none.
bool KeepBest(int level, int stars, int timeTenths, int accuracy, int headShots);
// Adds to a total, stopping at the largest int rather than wrapping.
void AddToTotal(const char* key, int amount);
// Coins won by play: into the store's balance and the coins-earned total.
void PayCoins(int coins);

// Deletes every record key, and nothing else: unlocked levels, coins and
// purchases stay.
void ResetRecords();

}  // namespace rookshot
