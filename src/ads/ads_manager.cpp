#include "ads/ads_manager.h"

#include "game/prefs_keys.h"
#include "platform/ads.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Compares the stored text with keys::kTrue, so any other value keeps ads from being shown.
bool FirstTimeAdsAllowed() { return Prefs::GetString(keys::kCanShowFirstTimeAdsNow) == keys::kTrue; }

// SDK events arrive on its own thread; the work they start runs on the
// main loop, on the manager if it still exists then.
template <typename Work>
std::function<void()> OnMainLoop(Ref<AdsManager> manager, Work work) {
  // Two steps: the outer function is what the SDK calls, and it merely queues the inner one. The
  // manager is looked up in the inner one, because it may be destroyed while the work waits.
  return [manager, work] {
    AdsSdk::RunOnMainLoop([manager, work] {
      if (AdsManager* m = manager.Get()) work(*m);
    });
  };
}

}  // namespace

void AdsManager::Declare(TypeDecl<AdsManager>& d) {
  d.Base<Behaviour>()
      .Field("IsAlreadyPaused", &AdsManager::IsAlreadyPaused)
      .Field("showAdmobInsterstitial", &AdsManager::showAdmobInsterstitial)
      .Static("BannerAtTop", &BannerAtTop)
      .Static("isAdmobInit", &isAdmobInit)
      .Method("initAdmobBanner", &AdsManager::initAdmobBanner)
      .Method("showBanner", &AdsManager::showBanner)
      .Method("hideBanner", &AdsManager::hideBanner)
      .Method("initAdmobInterstitial", &AdsManager::initAdmobInterstitial)
      .Method("interstitialADClosed", &AdsManager::interstitialADClosed)
      .Method("ShowInterstitail", &AdsManager::ShowInterstitail)
      .Method("HideAdmobInterstitial", &AdsManager::HideAdmobInterstitial)
      .Method("LoadingAD", &AdsManager::LoadingAD);
}

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// Finds a manager in the current world when none is remembered yet and makes it persistent.
// Returns null when there is no world or no manager, so callers have to check.
AdsManager* AdsManager::Instance() {
  if (!_instance) {
    World* world = World::CurrentOrNull();
    AdsManager* found = world != nullptr ? world->FindObjectOfType<AdsManager>() : nullptr;
    if (found == nullptr) return nullptr;
    _instance = found;
    DontDestroyOnLoad(found->gameObject());
  }
  return _instance.Get();
}

void AdsManager::Awake() {
  if (!_instance) {
    _instance = this;
    DontDestroyOnLoad(gameObject());
  } else if (_instance.Get() != this) {
    // A reloaded scene brings a second one; the first keeps its ads.
    DestroyImmediate(gameObject());
  }
}

void AdsManager::Start() {
  AdsSdk::SetPauseOnBackground(true);
  Ref<AdsManager> self(this);
  AdsSdk::Initialize([self](const InitializationStatus& status) { HandleInitCompleteAction(self, status); });
}

void AdsManager::HandleInitCompleteAction(Ref<AdsManager> manager, const InitializationStatus& /*initstatus*/) {
  AdsSdk::RunOnMainLoop([manager] {
    // Set before the ads are created, since initAdmobBanner ends in hideBanner, which does nothing
    // until this is true. It is set even if the manager is gone by now.
    isAdmobInit = true;
    if (AdsManager* m = manager.Get()) {
      const AdsConfig config = AdsSdk::Config();
      m->initAdmobBanner(config.bannerUnitId);
      m->initAdmobInterstitial(config.interstitialUnitId);
    }
  });
}

void AdsManager::initAdmobBanner(std::string admobID) {
  // The old view is destroyed before its replacement is made, so a repeated call does not leave
  // two banners.
  if (bannerView) bannerView->Destroy();
  // The position is fixed here, so BannerAtTop has to be set before initialisation completes; a
  // later change takes effect at the next call.
  bannerView = std::make_unique<BannerView>(std::move(admobID), AdSize::kBanner,
                                            BannerAtTop ? AdPosition::kTop : AdPosition::kBottom);
  bannerView->LoadAd(AdRequest::Builder().Build());
  hideBanner();
}

void AdsManager::showBanner() {
  if (FirstTimeAdsAllowed() && isAdmobInit && bannerView) bannerView->Show();
}

void AdsManager::hideBanner() {
  if (isAdmobInit && bannerView) bannerView->Hide();
}

// Replaces the interstitial with a new one and starts loading it. It also runs after each close,
// and because that work is queued by OnMainLoop, the closed ad is not destroyed from inside its
// own callback.
void AdsManager::initAdmobInterstitial(std::string interstitialID) {
  if (interstitial) interstitial->Destroy();
  interstitial = std::make_unique<InterstitialAd>(std::move(interstitialID));
  const Ref<AdsManager> self(this);
  interstitial->AddOnAdClosed(OnMainLoop(self, [](AdsManager& m) { m.interstitialADClosed(); }));
  // Registered before the load, so a quick fill cannot slip past it.
  interstitial->AddOnAdLoaded(OnMainLoop(self, [](AdsManager& m) { m.showAdmobInsterstitial = false; }));
  interstitial->LoadAd(AdRequest::Builder().Build());
}

void AdsManager::interstitialADClosed() { initAdmobInterstitial(AdsSdk::Config().interstitialUnitId); }

// Shows the interstitial if it is loaded, and otherwise starts a load. The flag is raised even
// when the SDK is not ready, and a finished load or HideAdmobInterstitial lowers it.
void AdsManager::ShowInterstitail() {
  if (!FirstTimeAdsAllowed()) return;
  showAdmobInsterstitial = true;
  if (!isAdmobInit || !interstitial) return;
  if (interstitial->IsLoaded()) {
    interstitial->Show();
    return;
  }
  // Not shown when this load arrives; the next request finds it ready.
  interstitial->LoadAd(AdRequest::Builder().Build());
}

void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

void AdsManager::OnApplicationPause(bool paused) {
  if (paused) {
    if (!applicationPaused_) scaleBeforePause_ = Time::timeScale;
    applicationPaused_ = true;
    Time::timeScale = 0.0f;
    return;
  }
  // Thawing to 1 whatever the game was doing would run the level on under
  // an open pause box; the scale it left is the one it comes back to.
  Time::timeScale = IsAlreadyPaused ? 0.0f : scaleBeforePause_;
  scaleBeforePause_ = 1.0f;
  applicationPaused_ = false;
}

void AdsManager::OnDisable() {
  CancelInvoke();
  StopAllCoroutines();
}

void AdsManager::OnDestroy() {
  bannerView.reset();
  interstitial.reset();
}

}  // namespace rookshot
