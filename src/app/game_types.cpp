/*
 * Fills the type registry at start-up, installs the game's hooks and passes configured addresses
 * to the classes that use them. RegisterAllTypes runs the engine's registration groups and then
 * RegisterGameTypes, which adds the game's component classes one by one. Registration has to come
 * before a scene is loaded, since scene files refer to components by type.
 */
#include "app/game_types.h"

#include "ads/ad_initialization.h"
#include "ads/ads_manager.h"
#include "audio/my_audio_settings.h"
#include "audio/play_sound.h"
#include "frontend/load_level_splash_script.h"
#include "frontend/language_labels.h"
#include "frontend/level_tile_records.h"
#include "frontend/lock_unlock_levels.h"
#include "frontend/main_scene_entry.h"
#include "frontend/menu_controller.h"
#include "frontend/menu_sky.h"
#include "frontend/player_settings_panel.h"
#include "frontend/privacy_policy_manager.h"
#include "frontend/records_screen.h"
#include "frontend/splash_motion.h"
#include "frontend/static_game_value.h"
#include "game/links.h"
#include "gameplay/change_anim.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_play_btn_handler.h"
#include "gameplay/gun_figures.h"
#include "gameplay/level_wind.h"
#include "gameplay/hit_zones.h"
#include "gameplay/hud_moments.h"
#include "gameplay/kit_hooks.h"
#include "gameplay/patrol_behavior.h"
#include "gameplay/run_stats.h"
#include "gameplay/wind_ambience.h"
#include "gameplay/win_panel_stars.h"
#include "legacy/back_to_main_game.h"
#include "legacy/fire_button_script.h"
#include "legacy/game_end.h"
#include "legacy/gui_main.h"
#include "legacy/how_to.h"
#include "legacy/levels.h"
#include "legacy/props.h"
#include "legacy/score_overlay.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/host/engine_types.h"
#include "platform/host/register.h"
#include "platform/host/settings.h"
#include "platform/kit.h"
#include "platform/payment.h"
#include "platform/physics.h"
#include "platform/type_info.h"
#include "platform/ui.h"
#include "store/store_controller.h"

namespace rookshot {

// One line a component type, grouped by folder.
void RegisterGameTypes(TypeRegistry& registry) {
  // gameplay/
  registry.Add<GameController>();
  // A component class needs its own line in this list, and its header among the includes, before a
  // scene can name it.
  registry.Add<DummyTarget>();
  registry.Add<PatrolBehavior>();
  registry.Add<GamePlayBtnHandler>();
  registry.Add<Hit_Body>();
  registry.Add<Hit_Head>();
  registry.Add<changeAnim>();
  registry.Add<WindAmbience>();
  registry.Add<LevelWind>();
  registry.Add<RunStats>();
  registry.Add<WinPanelStars>();
  registry.Add<EquippedGun>();
  registry.Add<HudClock>();
  registry.Add<FieldCleared>();
  registry.Add<FailCount>();
  // frontend/
  registry.Add<MenuController>();
  registry.Add<lockUnlockLevels>();
  registry.Add<staticGameValue>();
  registry.Add<LoadLevel_splashScript>();
  registry.Add<PrivacyPolicyManager>();
  registry.Add<PlayerSettingsPanel>();
  registry.Add<MainSceneEntry>();
  registry.Add<LevelTileRecords>();
  registry.Add<RecordsScreen>();
  registry.Add<LanguageLabels>();
  registry.Add<MenuSky>();
  registry.Add<SplashMotion>();
  // audio/
  registry.Add<MyAudioSettings>();
  registry.Add<PlaySound>();
  // ads/
  registry.Add<AdsManager>();
  registry.Add<AdInitialization>();
  // store/
  registry.Add<StoreController>();
  // legacy/: the older score-driven screens
  registry.Add<FireButtonScript>();
  // guimain and gui are separate classes, as are levels and levelcheck, so each has its own line.
  registry.Add<guimain>();
  registry.Add<BackToMainGame>();
  registry.Add<gui>();
  registry.Add<levels>();
  registry.Add<levelcheck>();
  registry.Add<GameEnd>();
  registry.Add<HowTo>();
  // legacy/: auxiliary props
  registry.Add<Enemy>();
  registry.Add<DisableMouse>();
  registry.Add<ActivateEnemies>();
  registry.Add<collisionDetect>();
  registry.Add<WeaponPickUpButtonController>();
  registry.Add<changeBtnAnim>();
}

void RegisterAllTypes(TypeRegistry& registry) {
  // The engine's groups go in first, so the game's classes join a registry that already holds
  // them; a new engine group belongs above the last call.
  RegisterEngineTypes(registry);
  RegisterUiTypes(registry);
  RegisterMediaTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterAnimTypes(registry);
  RegisterKitTypes(registry);
  RegisterPaymentTypes(registry);
  RegisterGameTypes(registry);
}

// Kept apart from registration: it takes no registry, and the work is done in InstallKitHooks.
void InstallGameHooks() { InstallKitHooks(); }

// Call it after the user's settings have been merged over the shipped ones, as main does: the keys
// are looked up once, here, so a merge made later does not reach these fields.
void ConfigureGame(const Settings& settings) {
  guimain::developerPage = settings.Get("classic", "developer-page", "");
  // ResetGameState leaves these link fields and the developer page alone, so what was configured
  // outlasts a start over. The last argument is the fallback for a key the settings lack.
  GameLinks::moreGames = settings.Get("links", "more-games", "");
  GameLinks::followUs = settings.Get("links", "follow-us", "");
  GameLinks::sharePage = settings.Get("links", "share-page", "");
}

}  // namespace rookshot
