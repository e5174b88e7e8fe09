/*
 * Drives loading bars along two paths. With is_splash set, Start waits, then load_level starts a
 * real scene load and follows its progress. The other path begins with pass_loading_level or
 * loading_menu_corotine, whose coroutine only counts the bar up frame by frame, then hands over to
 * GameController and hides the panel.
 */
#include "frontend/load_level_splash_script.h"

#include "ads/ads_manager.h"
#include "frontend/scene_flow.h"
#include "game/prefs_keys.h"
#include "gameplay/game_controller.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr float kSplashSeconds = 2.0f;
// Added once per frame, so a fill takes about a hundred frames: some 1.7 s at 60 frames a second,
// longer at a lower rate.
constexpr float kBarStep = 0.01f;

// The gate shows on the first launch, and again for as long as the player
// has not accepted the policy.
bool PrivacyGateDue() {
  // Either half is enough: no saved first-launch key, or an acceptance value other than 1.
  return !Prefs::HasKey(keys::kFirstTimePP) || Prefs::GetInt(keys::kFirstTimePrivacyPolicy) != 1;
}

}  // namespace

// Invoke and StartCoroutine below name their methods by these strings, so a rename must change
// both places.
void LoadLevel_splashScript::Declare(TypeDecl<LoadLevel_splashScript>& d) {
  d.Base<Behaviour>()
      .Field("slider", &LoadLevel_splashScript::slider)
      .Field("is_splash", &LoadLevel_splashScript::is_splash)
      .Field("load_val", &LoadLevel_splashScript::load_val)
      .Method("pass_loading_level", &LoadLevel_splashScript::pass_loading_level)
      .Method("loading_menu_corotine", &LoadLevel_splashScript::loading_menu_corotine)
      .Method("start_loading", &LoadLevel_splashScript::start_loading)
      .Method("load_level", &LoadLevel_splashScript::load_level)
      .Method("load_menu_level", &LoadLevel_splashScript::load_menu_level);
}

void LoadLevel_splashScript::OnEnable() {
  load_val = 0;
  if (Slider* bar = slider.Get()) bar->SetValue(0);
}

void LoadLevel_splashScript::Start() {
  instance = this;
  if (!is_splash) return;
  // The sounds and music the main scene asks for are made during the pause
  // rather than in the middle of its load.
  Assets::StartOnDemand();
  Invoke("start_loading", kSplashSeconds);
}

void LoadLevel_splashScript::start_loading() { StartCoroutine("load_level"); }

Coroutine LoadLevel_splashScript::load_level() {
  if (is_splash && PrivacyGateDue()) {
    asyncOpr = StartSceneLoad(kPrivacyPolicyScene);
    // From now on HasKey is true, so only the acceptance value can bring the gate back.
    Prefs::SetInt(keys::kFirstTimePP, 1);
  } else {
    asyncOpr = StartSceneLoad(kMainScene);
  }
  if (!asyncOpr) co_return;
  while (!LoadFinished(asyncOpr.get(), slider)) co_await Wait(0);
  Time::timeScale = 1;
  DestroyImmediate(gameObject());
}

void LoadLevel_splashScript::pass_loading_level(int level_number) {
  load_started_value = kBarStep;
  StartCoroutine(load_level_number(level_number));
}

Coroutine LoadLevel_splashScript::load_level_number(int level_number) {
  // load_val starts at 0 because OnEnable reset it; without that, a second use of the panel would
  // skip the loop at once.
  while (load_val < 1.0f) {
    load_val += load_started_value;
    if (Slider* bar = slider.Get()) bar->SetValue(load_val);
    co_await Wait(0);
  }
  if (GameController* controller = GameController::instance.Get()) controller->SetUpLevelNumber(level_number);
  Time::timeScale = 1;
  hide_ads();
  gameObject().SetActive(false);
}

void LoadLevel_splashScript::loading_menu_corotine() { StartCoroutine("load_menu_level"); }

Coroutine LoadLevel_splashScript::load_menu_level() {
  // A local counter, so this fill starts from 0 whatever load_val holds.
  float v = 0;
  do {
    v += kBarStep;
    if (Slider* bar = slider.Get()) bar->SetValue(v);
    co_await Wait(0);
  } while (v <= 1.0f);
  if (GameController* controller = GameController::instance.Get()) controller->MenuWindow();
  gameObject().SetActive(false);
}

void LoadLevel_splashScript::hide_ads() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->hideBanner();
    ads->HideAdmobInterstitial();
  }
}

}  // namespace rookshot
