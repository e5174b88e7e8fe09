/*
 * Puts the game's static fields back to their starting values, mostly by plain assignment, so a
 * new run does not inherit scores, pause flags or the chosen level. Scene objects and stored
 * preferences are not touched here.
 */
#include "app/game_state.h"

#include "ads/ads_manager.h"
#include "audio/my_audio_settings.h"
#include "frontend/menu_controller.h"
#include "frontend/static_game_value.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/level_wind.h"
#include "gameplay/run_stats.h"
#include "platform/kit.h"
#include "platform/type_info.h"

namespace rookshot {

// The assigned values repeat defaults declared with the classes, so a static that is added or
// given another default needs the same change here.
void ResetGameState() {
  DummyTarget::noOfDeath = DummyTarget::TotalNoOfCrow = DummyTarget::score = 0;
  GamePlayBtnHandler::isPause = GamePlayBtnHandler::isFail = false;
  GamePlayBtnHandler::isComplete = GamePlayBtnHandler::isCompleteLast = false;
  GamePlayBtnHandler::isRectWork = true;
  GamePlayBtnHandler::TotalTimeGiven = 0;
  MenuController::selectedLevel = 1;
  staticGameValue::UnlockLevel = 1;
  GameController::isAdshow = true;
  MyAudioSettings::soundEffects = MyAudioSettings::background = 1;
  // Private to the sound player; reached the way a scene reaches it.
  if (auto* index = TypeRegistry::Get().FindStatic("PlaySound", "deathSoundIndex")) index->Get<int>() = 1;
  AdsManager::isAdmobInit = false;
  AdsManager::BannerAtTop = false;
  FPSController::yaw = FPSController::pitch = FPSController::savedYaw = FPSController::savedPitch = 0;
  GunHandler::zoomed = false;
  LevelWind::steady = false;
  RunStats::ResetAll();
}

}  // namespace rookshot
