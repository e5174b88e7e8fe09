// Every key the main game keeps in the preferences store. The names, their
// value kinds and what an absent key means are the stored format: an
// installation that already holds them must read back the same way.
//
//   key                       kind    absent reads   written by
//   UnlockLevel               int     0              staticGameValue (creation), GamePlayBtnHandler (unlock)
//   SFX                       int     0              MyAudioSettings (first start, toggle); 1 = on
//   BackgroundSound           int     0              MyAudioSettings (first start, toggle); 1 = on
//   RemoveAds                 int     0              GameController (creation, 1); the remove-ads purchase (0); 0 = ads removed
//   canShowFirstTimeAdsNow    string  ""             GameController (first start, "True")
//   firstTimePP               int     absent         LoadLevel_splashScript (as the policy scene loads)
//   firstTimePrivacyPolicy    int     absent         PrivacyPolicyManager (accept)
//
// The player's look and control settings (PlayerSettingsPanel writes them,
// each change saved; the level set-up applies them to the rig). The
// "Player" stem keeps them apart from every other group's keys.
//   PlayerLookSensitivity     int     absent         thousandths of a degree per pixel of drag; absent: the rig's own
//   PlayerScopeSensitivity    int     absent         the same with the scope up
//   PlayerInvertLook          int     0              1 = dragging up looks down
//   PlayerScopeHold           int     0              1 = the scope is up only while held; else each press toggles it
//   PlayerLeftHanded          int     0              1 = the fire cluster on the left
//
// Records of play (RunStats writes them as play goes and at each win;
// RecordsScreen's reset deletes them all, and nothing else). The "Record"
// stem keeps them apart from every other group's keys, the store's per-item
// stems included. N is the level, 1 to 6. An absent key reads as never
// played: no stars, no time, nothing counted.
//   RecordStarsN              int     absent         the most stars a win of level N earned, 1 to 3
//   RecordTimeN               int     absent         the shortest win of level N, tenths of a second used
//   RecordAccuracyN           int     absent         the best hits per shot of a win of level N, per mille
//   RecordHeadShotsN          int     absent         the most head shots in one win of level N
//   RecordCrows               int     0              crows shot, every run
//   RecordShots               int     0              shots fired, every run
//   RecordHits                int     0              shots that struck a crow, every run
//   RecordCoins               int     0              coins won by play (also added to the store's "TotalCash")
#pragma once

#include <string>

namespace rookshot::keys {

inline constexpr char kUnlockLevel[] = "UnlockLevel";
inline constexpr char kSFX[] = "SFX";
inline constexpr char kBackgroundSound[] = "BackgroundSound";
inline constexpr char kRemoveAds[] = "RemoveAds";
inline constexpr char kCanShowFirstTimeAdsNow[] = "canShowFirstTimeAdsNow";
inline constexpr char kFirstTimePP[] = "firstTimePP";
inline constexpr char kFirstTimePrivacyPolicy[] = "firstTimePrivacyPolicy";
inline constexpr char kPlayerLookSensitivity[] = "PlayerLookSensitivity";
inline constexpr char kPlayerScopeSensitivity[] = "PlayerScopeSensitivity";
inline constexpr char kPlayerInvertLook[] = "PlayerInvertLook";
inline constexpr char kPlayerScopeHold[] = "PlayerScopeHold";
inline constexpr char kPlayerLeftHanded[] = "PlayerLeftHanded";
inline constexpr char kRecordStars[] = "RecordStars";
inline constexpr char kRecordTime[] = "RecordTime";
inline constexpr char kRecordAccuracy[] = "RecordAccuracy";
inline constexpr char kRecordHeadShots[] = "RecordHeadShots";
inline constexpr char kRecordCrows[] = "RecordCrows";
inline constexpr char kRecordShots[] = "RecordShots";
inline constexpr char kRecordHits[] = "RecordHits";
inline constexpr char kRecordCoins[] = "RecordCoins";

// A per-level record key: the stem, then the level in decimal digits.
inline std::string RecordKey(const char* stem, int level) { return stem + std::to_string(level); }

// The first-time ads flag counts only as this exact word.
inline constexpr char kTrue[] = "True";

}  // namespace rookshot::keys
