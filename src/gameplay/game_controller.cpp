/*
 * Runs the main scene as one set of objects switched on and off: a menu or level screen over env_3
 * and a crow group, or one of six levels. Both screens drop a pending completion, swap the music
 * and crows, and set the clock running. A level set-up looks its row up by level - 1, places the
 * player, resets the run through setDefault, then puts in the crows and equips the rig. The
 * counts, time and play flags it writes are statics, which GamePlayBtnHandler reads each frame to
 * decide on a win or a fail.
 */
#include "gameplay/game_controller.h"

#include "audio/play_sound.h"
#include "frontend/load_level_splash_script.h"
#include "frontend/main_scene_entry.h"
#include "game/object_switches.h"
#include "game/prefs_keys.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/kill_label.h"
#include "gameplay/level_wind.h"
#include "gameplay/gun_figures.h"
#include "gameplay/player_settings.h"
#include "gameplay/run_stats.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// The menu backdrop is level 3's crow group.
constexpr size_t kMenuBackdrop = 2;

// One row of the level set-up table.
struct LevelSetup {
  // Kills that win the level. The HUD tests for equality with noOfDeath, so a level whose prefab
  // holds fewer countable crows could never be won.
  int crows;
  int environment;  // 1, 2 or 3
};
// Row = level - 1: level 5 reads {12, 2}, twelve crows in env_2.
constexpr LevelSetup kLevels[] = {{2, 1}, {4, 2}, {7, 3}, {10, 1}, {12, 2}, {11, 3}};

// Per-level arrays are scene content; a short one skips its step.
template <typename T>
const T* Entry(const std::vector<T>& list, size_t i) {
  // Points into the caller's list, so the result is good only until that list changes.
  return i < list.size() ? &list[i] : nullptr;
}

}  // namespace

void GameController::Declare(TypeDecl<GameController>& d) {
  d.Base<Behaviour>()
      .Field("player", &GameController::player)
      .Field("remove_ads_button", &GameController::remove_ads_button)
      .Field("env_1", &GameController::env_1)
      .Field("env_2", &GameController::env_2)
      .Field("env_3", &GameController::env_3)
      .Field("env_3_camera", &GameController::env_3_camera)
      .Field("canvas_menu", &GameController::canvas_menu)
      .Field("canvas_gamePlay", &GameController::canvas_gamePlay)
      .Field("panel_menu", &GameController::panel_menu)
      .Field("panel_level", &GameController::panel_level)
      .Field("panel_GamePlay", &GameController::panel_GamePlay)
      .Field("panel_fail", &GameController::panel_fail)
      .Field("panel_complete", &GameController::panel_complete)
      .Field("panel_complete_last", &GameController::panel_complete_last)
      .Field("panel_gamePause", &GameController::panel_gamePause)
      .Field("menuSound", &GameController::menuSound)
      .Field("gamePlaySound", &GameController::gamePlaySound)
      .Field("audioSource", &GameController::audioSource)
      .Field("playerPosition", &GameController::playerPosition)
      .Field("playerLookAt", &GameController::playerLookAt)
      .Field("LevelsTime", &GameController::LevelsTime)
      .Field("level_CrowPrefeb", &GameController::level_CrowPrefeb)
      .Field("CrowInstantiateObj", &GameController::CrowInstantiateObj)
      .Field("fpsController", &GameController::fpsController)
      .Field("skyBox", &GameController::skyBox)
      .Field("loading_panel", &GameController::loading_panel)
      .Static("isAdshow", &isAdshow)
      .Method("MenuWindow", &GameController::MenuWindow)
      .Method("LevelWindow", &GameController::LevelWindow)
      .Method("Level_1", &GameController::Level_1)
      .Method("Level_2", &GameController::Level_2)
      .Method("Level_3", &GameController::Level_3)
      .Method("Level_4", &GameController::Level_4)
      .Method("Level_5", &GameController::Level_5)
      .Method("Level_6", &GameController::Level_6)
      .Method("loading_menu", &GameController::loading_menu);
}

void GameController::Awake() {
  // A first run has no key yet, so 1 (ads on) is written and saved before the test below reads it;
  // a stored 0 turns ads off and hides the button.
  if (!Prefs::HasKey(keys::kRemoveAds)) {
    Prefs::SetInt(keys::kRemoveAds, 1);
    Prefs::Save();
    isAdshow = true;
  }
  if (Prefs::GetInt(keys::kRemoveAds) == 0) {
    isAdshow = false;
    Show(remove_ads_button, false);
  }
}

void GameController::Start() {
  // Published first: the gameplay buttons reach this controller through instance and skip their
  // call while it is empty.
  instance = this;
  if (MainSceneEntry::TakeLevelScreen()) {
    LevelWindow();
  } else {
    MenuWindow();
  }
  Application::SetSleepTimeout(Application::kNeverSleep);
  if (!Prefs::HasKey(keys::kCanShowFirstTimeAdsNow)) Prefs::SetString(keys::kCanShowFirstTimeAdsNow, keys::kTrue);
}

// Going to the background and coming back both run the check; the argument isn't used.
void GameController::OnApplicationPause(bool /*paused*/) { PlaySound::BgMusicCheck(); }

void GameController::ShowMenuMusic() {
  // The clip is swapped before the check, so the check finds the menu's music in place.
  if (AudioSource* music = audioSource.Get()) music->clip = menuSound;
  PlaySound::BgMusicCheck();
}

void GameController::ReplaceCrowGroup(size_t entry) {
  if (GameObject* group = CrowInstantiateObj.Get()) Destroy(*group);
  // Emptied even when no prefab follows, so a missing entry leaves no crows rather than a
  // reference to the destroyed group.
  CrowInstantiateObj = nullptr;
  if (const AssetRef<Prefab>* prefab = Entry(level_CrowPrefeb, entry); prefab != nullptr && *prefab) {
    CrowInstantiateObj = Instantiate(**prefab);
  }
}

void GameController::MenuWindow() {
  // A win still waiting out its 3 s must not open its panel over the menu.
  GamePlayBtnHandler::cancelMissionComplete();
  ShowMenuMusic();
  Show(env_3, true);
  Show(env_3_camera, true);
  Show(player, false);
  Show(env_1, false);
  Show(env_2, false);
  Show(canvas_gamePlay, false);
  Show(canvas_menu, true);
  Show(panel_menu, true);
  Show(panel_level, false);
  ReplaceCrowGroup(kMenuBackdrop);
  // This screen can be reached from a paused or finished level, where the clock stands at 0.
  Time::timeScale = 1;
  cancleInvokeRepeationgCrowSound();
}

// Same steps as MenuWindow, with panel_level open in place of panel_menu; a change to the shared
// steps has to be made in both.
void GameController::LevelWindow() {
  GamePlayBtnHandler::cancelMissionComplete();
  ShowMenuMusic();
  Show(player, false);
  Show(env_1, false);
  Show(env_2, false);
  Show(env_3, true);
  Show(env_3_camera, true);
  Show(canvas_gamePlay, false);
  Show(canvas_menu, true);
  Show(panel_menu, false);
  Show(panel_level, true);
  ReplaceCrowGroup(kMenuBackdrop);
  Time::timeScale = 1;
  cancleInvokeRepeationgCrowSound();
}

void GameController::SetUpLevelNumber(int level) {
  // SetUpLevel indexes kLevels without a check, so a number such as 0 or 7 has to be stopped here.
  if (level >= 1 && level <= 6) SetUpLevel(level);
}

// The order matters: the player is placed and turned before setDefault, which records that
// rotation, and the crows come after it, since it destroys the current group. Level 3, for
// example, uses entry 2: seven crows, env_3 and the same crow prefab as the menu backdrop.
void GameController::SetUpLevel(int level) {
  const size_t i = static_cast<size_t>(level - 1);
  const LevelSetup& setup = kLevels[i];
  DummyTarget::TotalNoOfCrow = setup.crows;
  // Look control stays off while the rig is moved and its angles are reset, and comes back near
  // the end.
  if (FPSController* look = fpsController.Get()) look->SetEnabled(false);
  if (GameObject* rig = player.Get()) {
    if (const auto* spot = Entry(playerPosition, i); spot != nullptr && *spot) {
      rig->transform().SetPosition((*spot)->position());
    }
    // Turned only after the move, because the direction to the target depends on where the rig
    // stands.
    if (const auto* target = Entry(playerLookAt, i); target != nullptr && *target) {
      rig->transform().LookAt((*target)->position(), Vector3::Up());
    }
  }
  setDefault();
  Show(env_1, setup.environment == 1);
  Show(env_2, setup.environment == 2);
  Show(env_3, setup.environment == 3);
  if (const int* seconds = Entry(LevelsTime, i)) GamePlayBtnHandler::TotalTimeGiven = static_cast<float>(*seconds);
  // Needs both numbers: the total set above and the kills setDefault has just cleared.
  RefreshKillLabel();
  ReplaceCrowGroup(i);
  // Settings changed in the menu reach the rig as the level starts.
  if (GameObject* rig = player.Get()) {
    PlayerSettings::Load().ApplyTo(*rig);
    // The gun and vest equipped in the store, the gun with its own figures.
    EquipRig(*rig);
    // Each run starts with a full magazine, whatever the last one left.
    if (auto* gun = rig->GetComponentInChildren<GunHandler>(true)) gun->Rearm();
    // The level's own wind, from its first gust.
    if (auto* wind = rig->GetComponent<LevelWind>()) wind->SetLevel(level);
  }
  if (FPSController* look = fpsController.Get()) look->SetEnabled(true);
  if (const Material* sky = randomSkyBox()) RenderSettings::SetSkybox(sky);
}

void GameController::setDefault() {
  if (AudioSource* music = audioSource.Get()) music->clip = gamePlaySound;
  PlaySound::BgMusicCheck();
  // TotalNoOfCrow is already the new level's, so the kills must go to 0 in the same call: a stale
  // count equal to the total would read as a win.
  DummyTarget::noOfDeath = 0;
  RunStats::Reset();
  // The run starts facing whatever the caller turned the player to.
  FPSController::yaw = FPSController::pitch = 0;
  FPSController::savedYaw = FPSController::savedPitch = 0;
  // Taken after the caller's LookAt; an earlier call would record the previous run's facing.
  if (GameObject* rig = player.Get()) FPSController::referenceRotation = rig->transform().localRotation();
  Show(player, true);
  GunHandler::zoomed = false;
  GamePlayBtnHandler::isComplete = false;
  GamePlayBtnHandler::isFail = false;
  GamePlayBtnHandler::isPause = false;
  GamePlayBtnHandler::isRectWork = true;
  // Also clears isComp, so the new run's win can be scheduled.
  GamePlayBtnHandler::cancelMissionComplete();
  // env_3 itself may stay on, for levels 3 and 6; its camera serves the menu screens.
  Show(env_3_camera, false);
  Show(canvas_menu, false);
  Show(canvas_gamePlay, true);
  Show(panel_GamePlay, true);
  Show(panel_fail, false);
  Show(panel_gamePause, false);
  Show(panel_complete, false);
  Show(panel_complete_last, false);
  if (GameObject* group = CrowInstantiateObj.Get()) Destroy(*group);
  CrowInstantiateObj = nullptr;
  Time::timeScale = 1;
  // Cancelled before scheduling, so a restart does not add a second pair of repeating calls.
  cancleInvokeRepeationgCrowSound();
  crowSoundOnPlay();
}

const Material* GameController::randomSkyBox() const {
  // An empty list has no valid index to draw; null tells SetUpLevel to keep the current sky.
  if (skyBox.empty()) return nullptr;
  // Every configured skybox can come up, the last one included.
  return skyBox[static_cast<size_t>(Random::Range(0, static_cast<int>(skyBox.size())))].Get();
}

void GameController::crowSoundOnPlay() {
  PlaySound* sound = PlaySound::instance.Get();
  if (sound == nullptr) return;
  // The upper bound is left out of the draw, so the first sound starts after 2 to 4 s and repeats
  // every 5 to 7 s. The draws are made once per set-up, so the rhythm holds for the whole run.
  const auto first1 = static_cast<float>(Random::Range(2, 5));
  const auto every1 = static_cast<float>(Random::Range(5, 8));
  const auto first2 = static_cast<float>(Random::Range(4, 8));
  const auto every2 = static_cast<float>(Random::Range(7, 15));
  sound->InvokeRepeating("PlayCrowSound_1", first1, every1);
  sound->InvokeRepeating("PlayCrowSound_2", first2, every2);
}

void GameController::cancleInvokeRepeationgCrowSound() {
  PlaySound* sound = PlaySound::instance.Get();
  // CancelInvoke without a name drops every call pending on the sound player, not just the two
  // crow sounds.
  if (sound != nullptr && sound->IsInvoking()) sound->CancelInvoke();
}

// Opens the menu canvas with the loading panel and hands over to the loader; MenuWindow isn't
// called here.
void GameController::loading_menu() {
  Show(canvas_gamePlay, false);
  Show(canvas_menu, true);
  Show(loading_panel, true);
  if (LoadLevel_splashScript* loader = LoadLevel_splashScript::instance.Get()) loader->loading_menu_corotine();
}

}  // namespace rookshot
