// The store's stored format: the per-item key builder, and the store's two
// sound words kept in step with the main game's switches.
#include "game/store_keys.h"
#include "game_support/game_world.h"

namespace rookshot::testing {
namespace {

TEST(StoreKeysTest, ItemKeysJoinStemDecimalIndexAndSuffix) {
  struct Row {
    const char* stem;
    int index;
    const char* suffix;
    const char* key;
  };
  const Row rows[] = {
      {"Gun", 0, "Bought", "Gun0Bought"},
      {"Gun", 3, "Bought", "Gun3Bought"},
      {"Gun", 10, "Equipped", "Gun10Equipped"},
      {"Armour", 10, "Bought", "Armour10Bought"},
      {"HealthKit", 2, "Bought", "HealthKit2Bought"},
      {"Bullets", 105, "Bought", "Bullets105Bought"},
      {"Coins", 9, "Bought", "Coins9Bought"},
  };
  for (const Row& row : rows) EXPECT_EQ(store::ItemKey(row.stem, row.index, row.suffix), row.key);
}

class StoreSoundWordsTest : public GameWorldTest {};

// Whatever the main game writes into its two switches, the store's words
// say the same: "True" exactly when the switch is 1.
TEST_F(StoreSoundWordsTest, FollowEveryWriteOfTheGamesSwitches) {
  Prefs::SetInt("SFX", 2);
  Prefs::SetString("SoundOn", "True");
  Load("All_In_One");
  Frames(2);
  EXPECT_EQ(Prefs::GetString("SoundOn"), "False") << "loaded switch 2 is off";
  EXPECT_EQ(Prefs::GetString("MusicOn"), "True") << "first-run music switch";

  // From 2 the effects toggle stays off (-1, then 2); music goes 1, 0, 1.
  const std::pair<int (*)(), const char*> steps[] = {
      {MyAudioSettings::ToggleSaveSoundEffectsSettings, "SoundOn"},
      {MyAudioSettings::ToggleSaveSoundEffectsSettings, "SoundOn"},
      {MyAudioSettings::ToggleSaveBackgroundSoundSettings, "MusicOn"},
      {MyAudioSettings::ToggleSaveBackgroundSoundSettings, "MusicOn"},
  };
  for (const auto& [toggle, key] : steps) {
    const int value = toggle();
    EXPECT_EQ(Prefs::GetString(key), value == 1 ? "True" : "False") << key << " after " << value;
  }
}

}  // namespace
}  // namespace rookshot::testing
