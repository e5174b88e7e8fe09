#include "app/game_types.h"

#include "ads/ad_initialization.h"
#include "ads/ads_manager.h"
#include "audio/my_audio_settings.h"
#include "audio/play_sound.h"
#include "frontend/load_level_splash_script.h"
#include "frontend/lock_unlock_levels.h"
#include "frontend/menu_controller.h"
#include "frontend/privacy_policy_manager.h"
#include "frontend/static_game_value.h"
#include "gameplay/change_anim.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/hit_zones.h"
#include "gameplay/kit_hooks.h"
#include "gameplay/patrol_behavior.h"
#include "platform/type_info.h"

namespace rookshot {

// One line a component type, grouped by folder.
void RegisterGameTypes(TypeRegistry& registry) {
  // gameplay/
  registry.Add<GameController>();
  registry.Add<DummyTarget>();
  registry.Add<PatrolBehavior>();
  registry.Add<GamePlayBtnHandler>();
  registry.Add<Hit_Body>();
  registry.Add<Hit_Head>();
  registry.Add<changeAnim>();
  // frontend/
  registry.Add<MenuController>();
  registry.Add<lockUnlockLevels>();
  registry.Add<staticGameValue>();
  registry.Add<LoadLevel_splashScript>();
  registry.Add<PrivacyPolicyManager>();
  // audio/
  registry.Add<MyAudioSettings>();
  registry.Add<PlaySound>();
  // ads/
  registry.Add<AdsManager>();
  registry.Add<AdInitialization>();
}

void InstallGameHooks() { InstallKitHooks(); }

}  // namespace rookshot
