// The one owner of the game's ads: initialises the SDK once, keeps one
// banner and one interstitial, and filters every show request by two
// conditions: the SDK is ready, and "canShowFirstTimeAdsNow" is "True".
// Whether ads are wanted at all is the callers' business.
#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class BannerView;
class InterstitialAd;
struct InitializationStatus;

class AdsManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  static void Declare(TypeDecl<AdsManager>& d);

  AdsManager();
  ~AdsManager() override;

  // Banner position: top of the screen when true (phones), else bottom.
  static inline bool BannerAtTop = false;
  // Set on the main loop once the SDK reported it is ready; never cleared.
  static inline bool isAdmobInit = false;

  // Keeps the game frozen when the application comes back.
  bool IsAlreadyPaused = false;

  // The ad manager of the run; found among the loaded objects (and kept
  // across loads) when none is known yet. Null when there is none.
  static AdsManager* Instance();

  void initAdmobBanner(std::string admobID);
  void showBanner();
  void hideBanner();
  void initAdmobInterstitial(std::string interstitialID);
  // The interstitial was dismissed: a fresh one is made and loaded.
  void interstitialADClosed();
  void ShowInterstitail();
  void HideAdmobInterstitial();
  void LoadingAD() { ShowInterstitail(); }

  bool interstitialPending() const { return showAdmobInsterstitial; }

  void Awake() override;
  void Start() override;
  // Paused: the game freezes. Resumed: frozen with IsAlreadyPaused, else
  // back to the scale it had when paused (1 after a resume with no pause),
  // so a pause box that was open stays paused under it.
  void OnApplicationPause(bool paused) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float scaleBeforePause_ = 1.0f;
  bool applicationPaused_ = false;

  // Runs on the SDK's thread: only hands the rest to the main loop.
  static void HandleInitCompleteAction(Ref<AdsManager> manager, const InitializationStatus& initstatus);

  static inline Ref<AdsManager> _instance;

  std::unique_ptr<BannerView> bannerView;
  std::unique_ptr<InterstitialAd> interstitial;
  // Set by every accepted interstitial request; nothing decides on it.
  bool showAdmobInsterstitial = false;
};

}  // namespace rookshot
