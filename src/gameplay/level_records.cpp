/*
 * Keeps each level's bests and the running totals as separate integers in the preferences store.
 * KeepBest writes through Better, which only replaces a worse figure, while AddToTotal and
 * PayCoins go through Add. KeepBest overwrites the old stars, so a caller that needs the earlier
 * best must load it first.
 */
#include "gameplay/level_records.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/prefs_keys.h"
#include "game/store_keys.h"
#include "gameplay/level_stars.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

// Tells a missing key from a stored 0, which is a real result for accuracy or head shots.
int ReadOr(const std::string& key, int absent) { return Prefs::HasKey(key) ? Prefs::GetInt(key) : absent; }

void Add(const char* key, int amount) {
  // Summed in 64 bits so that the clamp sees the true sum: 2147483647 + 5 stays at 2147483647.
  const int64_t sum = int64_t{Prefs::GetInt(key)} + amount;
  Prefs::SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max())));
}

// Writes `value` when the stored figure is missing or worse; true when it did.
bool Better(const std::string& key, int value, bool lowerIsBetter) {
  if (Prefs::HasKey(key)) {
    const int stored = Prefs::GetInt(key);
    // A tie is no improvement: against a stored time of 300, 300 returns false and 299 is written.
    if (lowerIsBetter ? value >= stored : value <= stored) return false;
  }
  Prefs::SetInt(key, value);
  return true;
}

// ResetRecords deletes just the keys in these two lists, so a new record has to be added here to
// be cleared with the rest.
constexpr const char* kPerLevelStems[] = {keys::kRecordStars, keys::kRecordTime, keys::kRecordAccuracy,
                                          keys::kRecordHeadShots};
constexpr const char* kTotalKeys[] = {keys::kRecordCrows, keys::kRecordShots, keys::kRecordHits, keys::kRecordCoins};

}  // namespace

LevelRecord LoadLevelRecord(int level) {
  LevelRecord r;
  r.stars = std::clamp(ReadOr(keys::RecordKey(keys::kRecordStars, level), 0), 0, kMaxStars);
  // Stars decide whether the level counts as won; without them the other figures stay at -1, even
  // if their keys exist.
  if (!r.won()) return r;
  r.timeTenths = ReadOr(keys::RecordKey(keys::kRecordTime, level), -1);
  r.accuracy = ReadOr(keys::RecordKey(keys::kRecordAccuracy, level), -1);
  r.headShots = ReadOr(keys::RecordKey(keys::kRecordHeadShots, level), -1);
  return r;
}

RecordTotals LoadRecordTotals() {
  return {Prefs::GetInt(keys::kRecordCrows), Prefs::GetInt(keys::kRecordShots), Prefs::GetInt(keys::kRecordHits),
          Prefs::GetInt(keys::kRecordCoins)};
}

bool KeepBest(int level, int stars, int timeTenths, int accuracy, int headShots) {
  // Each figure on its own: a slow win with perfect aim still sets the aim.
  bool any = Better(keys::RecordKey(keys::kRecordStars, level), stars, false);
  // Better stands left of the || so that it still runs when an earlier figure has won; the other
  // way round, its write would be skipped.
  any = Better(keys::RecordKey(keys::kRecordTime, level), timeTenths, true) || any;
  any = Better(keys::RecordKey(keys::kRecordAccuracy, level), accuracy, false) || any;
  any = Better(keys::RecordKey(keys::kRecordHeadShots, level), headShots, false) || any;
  return any;
}

void AddToTotal(const char* key, int amount) { Add(key, amount); }

void PayCoins(int coins) {
  // A negative sum would otherwise take coins from the balance.
  if (coins <= 0) return;
  Add(store::kTotalCash, coins);
  Add(keys::kRecordCoins, coins);
}

void ResetRecords() {
  for (int level = 1; level <= kStarLevels; ++level) {
    for (const char* stem : kPerLevelStems) Prefs::DeleteKey(keys::RecordKey(stem, level));
  }
  for (const char* key : kTotalKeys) Prefs::DeleteKey(key);
}

}  // namespace rookshot
