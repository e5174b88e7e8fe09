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
#pragma once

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

// The first-time ads flag counts only as this exact word.
inline constexpr char kTrue[] = "True";

}  // namespace rookshot::keys
