// The level controller of the main scene: switches between the menus and
// play by activating objects (never by loading a scene), sets each of the
// six levels up, and decides once whether ads may be shown.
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
