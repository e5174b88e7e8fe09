/*
 * Empties the bar at start; on acceptance it stores the flag, shows the bar and starts load_level,
 * which polls the load until it is done.
 */
#include "frontend/privacy_policy_manager.h"

#include "frontend/scene_flow.h"
#include "platform/game_object.h"
#include "game/prefs_keys.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rookshot {

void PrivacyPolicyManager::Declare(TypeDecl<PrivacyPolicyManager>& d) {
  d.Base<Behaviour>()
      .Field("slider", &PrivacyPolicyManager::slider)
      .Method("privacyPolicyAcceptBtnClick", &PrivacyPolicyManager::privacyPolicyAcceptBtnClick)
      .Method("load_level", &PrivacyPolicyManager::load_level);
}

void PrivacyPolicyManager::Start() {
  if (Slider* bar = slider.Get()) bar->SetValue(0);
}

void PrivacyPolicyManager::privacyPolicyAcceptBtnClick() {
  Prefs::SetInt(keys::kFirstTimePrivacyPolicy, 1);
  // The bar waits out of sight until there is a load for it to follow.
  if (Slider* bar = slider.Get()) bar->gameObject().SetActive(true);
  // Started by name, so this string must match the one registered in Declare.
  StartCoroutine("load_level");
}

Coroutine PrivacyPolicyManager::load_level() {
  asyncOpr = StartSceneLoad(kMainScene);
  // With no operation to follow, the coroutine ends here and the time scale stays as it was.
  if (!asyncOpr) co_return;
  while (!LoadFinished(asyncOpr.get(), slider)) co_await Wait(0);
  Time::timeScale = 1;
}

}  // namespace rookshot
