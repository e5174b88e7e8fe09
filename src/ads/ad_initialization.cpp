/*
 * On Android or iOS the first Awake resets the time scale and sets the flag AdsManager reads when
 * it creates its banner; every Awake replaces instance.
 */
#include "ads/ad_initialization.h"

#include "ads/ads_manager.h"
#include "platform/application.h"
#include "platform/time.h"

namespace rookshot {

void AdInitialization::Declare(TypeDecl<AdInitialization>& d) { d.Base<Behaviour>(); }

void AdInitialization::Awake() {
  const std::string platform = Application::platform();
  if ((platform == "Android" || platform == "iOS") && !once) {
    Time::timeScale = 1;
    AdsManager::BannerAtTop = true;
    once = true;
  }
  instance = this;
}

}  // namespace rookshot
