// The level controller of the main scene: switches between the menus and
// play by activating objects (never by loading a scene), sets each of the
// six levels up, and decides once whether ads may be shown.
//
// One level, from the button to the unlock:
//   1. level button  frontend/menu_controller.cpp  MenuController::levelBtnClicked keeps the choice in
//                    selectedLevel; MenuController::playBtnClickedLevel, when staticGameValue::UnlockLevel
//                    reaches it, shows the loading panel and broadcasts "pass_loading_level".
//   2. loading       frontend/load_level_splash_script.cpp  LoadLevel_splashScript::pass_loading_level
//                    runs load_level_number, which fills the bar and calls SetUpLevelNumber below.
//   3. set-up        gameplay/game_controller.cpp  GameController::SetUpLevelNumber → SetUpLevel: the
//                    crow count (DummyTarget::TotalNoOfCrow), the player's spot, the scene, the time
//                    (GamePlayBtnHandler::TotalTimeGiven), setDefault (kills to 0, the play flags
//                    cleared), the player's settings and the sky.
//   4. crows         the same file, GameController::ReplaceCrowGroup puts the level's crow prefab in;
//                    gameplay/dummy_target.cpp  DummyTarget::OnTriggerEnter marks a shot crow dead and
//                    DummyTarget::DeathHandling, a frame later, counts it (noOfDeath, score).
//   5. win           gameplay/game_play_btn_handler.cpp  GamePlayBtnHandler::Update sees every crow
//                    down and schedules missionComplete (the panel); while crows are left, TimeManager
//                    counts down and missionFail ends the level at zero.
//   6. unlock        the same Update, in the frame of the last kill, raises staticGameValue::UnlockLevel when
//                    this was the highest open level (not the sixth) and saves "UnlockLevel";
//                    frontend/lock_unlock_levels.cpp  lockUnlockLevels::OnEnable shows it open on the level screen.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace rookshot {

class Material;
class Prefab;

class GameController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "GameController";
  static void Declare(TypeDecl<GameController>& d);

  static inline Ref<GameController> instance;
  // Ads may be requested by the gameplay HUD; false once "RemoveAds" is 0.
  static inline bool isAdshow = true;

  Ref<GameObject> player;
  Ref<GameObject> remove_ads_button;
  Ref<GameObject> env_1;
  Ref<GameObject> env_2;
  // Also the menu backdrop.
  Ref<GameObject> env_3;
  Ref<GameObject> env_3_camera;
  Ref<GameObject> canvas_menu;
  Ref<GameObject> canvas_gamePlay;
  Ref<GameObject> panel_menu;
  Ref<GameObject> panel_level;
  Ref<GameObject> panel_GamePlay;
  Ref<GameObject> panel_fail;
  Ref<GameObject> panel_complete;
  Ref<GameObject> panel_complete_last;
  Ref<GameObject> panel_gamePause;
  AssetRef<AudioClip> menuSound;
  AssetRef<AudioClip> gamePlaySound;
  // The sound player's music source; only its clip is changed here.
  Ref<AudioSource> audioSource;
  // Per level, entry = level - 1.
  std::vector<Ref<Transform>> playerPosition;
  std::vector<Ref<Transform>> playerLookAt;
  std::vector<int> LevelsTime;
  // Entry 2 is also the menu backdrop.
  std::vector<AssetRef<Prefab>> level_CrowPrefeb;
  // The live crow group (a level's or the menu backdrop).
  Ref<GameObject> CrowInstantiateObj;
  Ref<FPSController> fpsController;
  std::vector<AssetRef<Material>> skyBox;
  Ref<GameObject> loading_panel;

  void MenuWindow();
  void LevelWindow();
  void Level_1() { SetUpLevel(1); }
  void Level_2() { SetUpLevel(2); }
  void Level_3() { SetUpLevel(3); }
  void Level_4() { SetUpLevel(4); }
  void Level_5() { SetUpLevel(5); }
  void Level_6() { SetUpLevel(6); }
  // Level_1 .. Level_6 by number; any other number sets nothing up.
  void SetUpLevelNumber(int level);
  // Back to the main menu through the loading panel.
  void loading_menu();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  void SetUpLevel(int level);
  void setDefault();
  const Material* randomSkyBox() const;
  void crowSoundOnPlay();
  void cancleInvokeRepeationgCrowSound();
  // Steps shared by both menu screens: music, backdrop crows, clock, calls.
  void ShowMenuMusic();
  void ReplaceCrowGroup(size_t entry);
};

}  // namespace rookshot
