// The words the stars, coins and records show, by name; each is an English
// key of the language table (texts.h). Labels that take a figure are
// formats for texts::Format.
#pragma once

#include "game/texts.h"

namespace rookshot::texts {

// The complete panel's count-up of why each star came.
inline constexpr char kReasonTime[] = "TIME LEFT";
inline constexpr char kReasonAccuracy[] = "ACCURACY";
inline constexpr char kReasonHeadShots[] = "HEAD SHOTS";
inline constexpr char kMarkTime[] = "mark %d:%02d";
inline constexpr char kMarkAccuracy[] = "mark %d%%";
inline constexpr char kMarkHeadShots[] = "mark %d";
inline constexpr char kPercent[] = "%d%%";
inline constexpr char kCoinsWon[] = "+%d coins";
inline constexpr char kCoinsWonBest[] = "+%d coins, a new best!";

// Minutes and seconds: time left, best times.
inline constexpr char kClock[] = "%d:%02d";
inline std::string Clock(int seconds) { return Format(kClock, seconds / 60, seconds % 60); }

// The records screen.
inline constexpr char kRecordsButton[] = "RECORDS";
inline constexpr char kRecordsTitle[] = "RECORDS";
inline constexpr char kColumnField[] = "FIELD";
inline constexpr char kColumnStars[] = "STARS";
inline constexpr char kColumnTime[] = "BEST TIME";
inline constexpr char kColumnAccuracy[] = "ACCURACY";
inline constexpr char kColumnHeadShots[] = "HEAD SHOTS";
inline constexpr char kRowField[] = "Field %d";
inline constexpr char kNotYet[] = "-";
inline constexpr char kTotals[] = "Crows %d    Shots %d    Hit rate %d%%    Coins earned %d";
inline constexpr char kResetButton[] = "RESET";
inline constexpr char kBackButton[] = "BACK";
inline constexpr char kResetQuestion[] = "Clear every record? Unlocked fields, coins and purchases stay.";
inline constexpr char kYes[] = "YES";
inline constexpr char kNo[] = "NO";

}  // namespace rookshot::texts
