// The two sound switches and the sound player: loading, toggling, what the
// switches silence, and the switches kept across a restart of the program.
#include <stdlib.h>

#include <filesystem>

#include "game_support/game_world.h"

namespace rookshot::testing {
namespace {

class SoundTest : public GameWorldTest {};

TEST_F(SoundTest, TogglesWriteOneMinusTheValueSaveAndReturnWhatIsStored) {
  struct Row {
    int before, returned;
  };
  // Anything but 1 is off; a toggle from 2 stores -1, still off.
  const Row rows[] = {{1, 0}, {0, 1}, {2, -1}};
  for (const Row& row : rows) {
    MyAudioSettings::soundEffects = row.before;
    MyAudioSettings::background = row.before;
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), row.returned);
    EXPECT_EQ(MyAudioSettings::ToggleSaveBackgroundSoundSettings(), row.returned);
    EXPECT_EQ(MyAudioSettings::soundEffects, row.returned);
    EXPECT_EQ(Prefs::GetInt("SFX"), row.returned);
    EXPECT_EQ(Prefs::GetInt("BackgroundSound"), row.returned);
  }
}

TEST_F(SoundTest, StoredSwitchesLoadAtStartAndSilenceEffectsButNotMusic) {
  Prefs::SetInt("SFX", 2);
  Load("All_In_One");
  Frames(2);
  EXPECT_EQ(MyAudioSettings::soundEffects, 2);
  PlaySound& sound = *PlaySound::instance;
  sound.PlayButtonSound();
  sound.PlayDeathSound();
  sound.PlayCrowSound_1();
  sound.PlayCrowSound_2();
  EXPECT_EQ(Audio::OneShotsPlayed("click") + Audio::OneShotsPlayed("cry_a") + Audio::OneShotsPlayed("caw_a") +
                Audio::OneShotsPlayed("caw_b"),
            0);
  EXPECT_FALSE(Kit::SoundOn());
  EXPECT_EQ(Audio::MusicState(), "playing");
  // Cries while silent do not move the alternation: the first heard is entry 0.
  MyAudioSettings::soundEffects = 1;
  sound.PlayDeathSound();
  sound.PlayDeathSound();
  sound.PlayDeathSound();
  EXPECT_EQ(Audio::OneShotsPlayed("cry_a"), 2);
  EXPECT_EQ(Audio::OneShotsPlayed("cry_b"), 1);
}

TEST_F(SoundTest, MusicOffKeepsTheMusicPausedThroughMenusLevelsAndResume) {
  Prefs::SetInt("BackgroundSound", 0);
  Load("All_In_One");
  Frames(2);
  EXPECT_NE(Audio::MusicState(), "playing");
  GameController& controller = One<GameController>();
  controller.Level_2();
  Frames(2);
  EXPECT_NE(Audio::MusicState(), "playing");
  One<GamePlayBtnHandler>().pauseBtnClicked();
  One<GamePlayBtnHandler>().resumeBtnClicked();
  EXPECT_NE(Audio::MusicState(), "playing");
  controller.LevelWindow();
  EXPECT_NE(Audio::MusicState(), "playing");
  // With music on, a pause holds it until the next check.
  MyAudioSettings::background = 1;
  PlaySound::BgMusicCheck();
  PlaySound::PauseBgMusic();
  EXPECT_EQ(Audio::MusicState(), "paused");
  PlaySound::BgMusicCheck();
  EXPECT_EQ(Audio::MusicState(), "playing");
}

TEST_F(SoundTest, TheSwitchesSurviveARestartOfTheProgram) {
  char dir[] = "/tmp/rookshot-sound-XXXXXX";
  const std::string folder = mkdtemp(dir);
  const std::string file = folder + "/prefs.db";
  Prefs::Install(std::make_unique<PrefsStore>(file));
  Load("All_In_One");
  Frames(2);
  One<MenuController>().soundToggleBtnClicked();
  One<MenuController>().musicToggleBtnClicked();
  EXPECT_EQ(Audio::MusicState(), "paused");

  // A new process: a fresh world, statics at their defaults, the same file.
  EndWorld();
  Prefs::Install(nullptr);
  ResetServices();
  Prefs::Install(std::make_unique<PrefsStore>(file));
  MakeWorld();
  Load("All_In_One");
  Frames(2);
  EXPECT_EQ(MyAudioSettings::soundEffects, 0);
  EXPECT_EQ(MyAudioSettings::background, 0);
  EXPECT_NE(Audio::MusicState(), "playing");
  One<MenuController>().playBtnClickedMenu();
  EXPECT_EQ(Audio::OneShotsPlayed("click"), 0);
  Prefs::Install(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rookshot::testing
