// The store's keys in the preferences store. The names and encodings are
// the stored format; outside the store only the coins a win pays write one
// of them (TotalCash, which the store reads on open and every frame). The
// main game's level set-up reads the equipped indices and the weapon and
// armour "Bought" keys to put the equipped kit on the player
// (gameplay/gun_figures.h).
//
//   key                          kind    absent reads  written by the store
//   TotalCash                    int     0             purchases (down), coin packs (up); also raised
//                                                      outside the store by the coins a win pays (RunStats)
//   TotalBullets                 int     0             start-up (25 when absent), bullet packs
//   TotalHealthKits              int     0             start-up (10 when absent), health kits
//   GunEquipped, ArmourEquipped  int     0             start-up (0 / 10 when absent), equipping
//   <stem><i>Bought              string  not owned     purchases; "Gun0Bought" at every creation
//   Gun<i>Equipped, Armour<i>Equipped  string  —       mirrors of the two equipped indices
//   m_Language                   string  "English"     the main menu's settings dialog
//   SoundOn, MusicOn             string  off           the main game's sound switches, mirrored
//   AdsFree                      string  no banner     —
//   CoinsOrder_<order id>        string  not granted   "True" once a paid coin-pack order is in TotalCash
#pragma once

#include <string>
#include <string_view>

namespace rookshot::store {

inline constexpr char kTotalCash[] = "TotalCash";
inline constexpr char kTotalBullets[] = "TotalBullets";
inline constexpr char kTotalHealthKits[] = "TotalHealthKits";
inline constexpr char kGunEquipped[] = "GunEquipped";
inline constexpr char kArmourEquipped[] = "ArmourEquipped";
inline constexpr char kLanguage[] = "m_Language";
inline constexpr char kSoundOn[] = "SoundOn";
inline constexpr char kMusicOn[] = "MusicOn";
inline constexpr char kAdsFree[] = "AdsFree";

inline constexpr char kGun[] = "Gun";
inline constexpr char kArmour[] = "Armour";
inline constexpr char kHealthKit[] = "HealthKit";
inline constexpr char kBullets[] = "Bullets";
inline constexpr char kCoins[] = "Coins";
inline constexpr char kBought[] = "Bought";
inline constexpr char kEquipped[] = "Equipped";

// Switches of the store count only as these exact words.
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";

inline constexpr char kEnglish[] = "English";
inline constexpr char kChinese[] = "Chinese";

// Stem, the index in decimal digits (no sign, no leading zeros), suffix:
// ItemKey("Gun", 3, "Bought") is "Gun3Bought". Indices are never negative.
inline std::string ItemKey(std::string_view stem, int index, std::string_view suffix) {
  std::string key(stem);
  key += std::to_string(index);
  key += suffix;
  return key;
}

// The record that a paid coin-pack order has been added to the cash.
inline std::string CoinsOrderKey(std::string_view orderId) { return "CoinsOrder_" + std::string(orderId); }

}  // namespace rookshot::store
