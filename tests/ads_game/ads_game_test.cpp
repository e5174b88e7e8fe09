// The ad manager over the ads stand-in: the first-run rule, start-up, the
// banner, interstitials and their reload, and the SDK's events arriving on
// its own thread.
#include "ads/ad_initialization.h"
#include "game_support/game_world.h"

namespace rookshot::testing {
namespace {

class AdsTest : public GameWorldTest {
 protected:
  AdsManager& Manager() {
    GameObject& obj = world_->CreateGameObject("Ads");
    return obj.AddComponent<AdsManager>();
  }
  // A load (5 ms here) lands on the SDK's thread at the end of the next
  // frame; what it posts runs in the frame after.
  void Settle() { Frames(2); }
};

TEST_F(AdsTest, NothingShowsBeforeTheSdkIsReadyOrWithoutTheFirstTimeFlag) {
  Prefs::SetString("canShowFirstTimeAdsNow", "True");
  AdsManager& ads = Manager();
  ads.showBanner();
  ads.ShowInterstitail();
  EXPECT_EQ(AdsSdk::BannerState(), "none");
  EXPECT_TRUE(ads.interstitialPending()) << "an accepted request still sets the pending flag";
  WaitForAds();
  // The banner made at start-up stays hidden until the next request.
  EXPECT_EQ(AdsSdk::BannerState(), "hidden");
  ads.showBanner();
  EXPECT_EQ(AdsSdk::BannerState(), "shown");
  ads.hideBanner();
  EXPECT_EQ(AdsSdk::BannerState(), "hidden");

  for (const char* flag : {"true", "False", ""}) {
    Prefs::SetString("canShowFirstTimeAdsNow", flag);
    ads.HideAdmobInterstitial();
    ads.showBanner();
    ads.ShowInterstitail();
    EXPECT_EQ(AdsSdk::BannerState(), "hidden") << flag;
    EXPECT_FALSE(ads.interstitialPending()) << flag;
  }
  EXPECT_EQ(AdsSdk::Config().bannerUnitId, "ca-app-pub-0000000000000000/1111111111");
}

TEST_F(AdsTest, AnInterstitialWithoutALoadedAdLoadsOneAndWaitsForTheNextRequest) {
  Prefs::SetString("canShowFirstTimeAdsNow", "True");
  AdsSdk::Reset();
  AdsConfig slow = AdsSdk::Config();
  slow.bannerUnitId = "ca-app-pub-0000000000000000/1111111111";
  slow.interstitialUnitId = "ca-app-pub-0000000000000000/2222222222";
  slow.initLatencyMs = 1;
  slow.latencyMs = 5;
  slow.fill = 0;  // the load made at start-up comes back empty
  AdsSdk::Configure(slow);
  AdsManager& ads = Manager();
  WaitForAds();
  Settle();
  slow.fill = 1;
  AdsSdk::Configure(slow);
  ads.ShowInterstitail();
  EXPECT_EQ(AdsSdk::InterstitialState(), "none");
  // The new load fills, and still nothing shows until it is asked again.
  Settle();
  EXPECT_EQ(AdsSdk::InterstitialState(), "none");
  ads.ShowInterstitail();
  EXPECT_EQ(AdsSdk::InterstitialState(), "shown");
  EXPECT_EQ(AdsSdk::InterstitialsShown(), 1);

  // Closed: a fresh one is made and loaded, so the next request shows.
  ASSERT_TRUE(AdsSdk::CloseShownInterstitial());
  Settle();
  Settle();
  ads.ShowInterstitail();
  EXPECT_EQ(AdsSdk::InterstitialState(), "shown");
  EXPECT_EQ(AdsSdk::InterstitialsShown(), 2);
}

TEST_F(AdsTest, TheSdksEventsTouchNothingUntilTheMainLoopRunsThem) {
  Prefs::SetString("canShowFirstTimeAdsNow", "True");
  AdsManager& ads = Manager();
  Frame();  // Start: the SDK starts initialising (1 ms here)
  EXPECT_FALSE(AdsSdk::IsInitialized());
  // The completion alone sets nothing; the posted rest does, in a frame.
  Frame();
  ASSERT_TRUE(AdsSdk::IsInitialized());
  EXPECT_FALSE(AdsManager::isAdmobInit);
  Frame();
  ASSERT_TRUE(AdsManager::isAdmobInit);
  Settle();
  // Shown and closed: the close arrives on the SDK's thread; the new
  // interstitial is made only once a frame runs it.
  ads.ShowInterstitail();
  ASSERT_EQ(AdsSdk::InterstitialState(), "shown");
  ASSERT_TRUE(AdsSdk::CloseShownInterstitial());
  Frame();
  ads.ShowInterstitail();  // the old, used-up ad: a reload, flag raised
  EXPECT_TRUE(ads.interstitialPending());
  // The new interstitial is made, then its load lands on the SDK's thread.
  Frames(2);
  EXPECT_TRUE(ads.interstitialPending()) << "the loaded event ran off the main loop";
  Frame();
  EXPECT_FALSE(ads.interstitialPending());
  ads.ShowInterstitail();
  EXPECT_EQ(AdsSdk::InterstitialState(), "shown");
}

TEST_F(AdsTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsAds) {
  Prefs::SetString("canShowFirstTimeAdsNow", "True");
  AdsManager& first = Manager();
  WaitForAds();
  first.showBanner();
  Ref<AdsManager> second(&Manager());
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AdsManager::Instance(), &first);
  EXPECT_EQ(first.gameObject().scene(), kPersistentScene);
  EXPECT_EQ(AdsSdk::BannerState(), "shown");
}

TEST_F(AdsTest, ResumingTheApplicationThawsTheGameUnlessItWasAlreadyPaused) {
  AdsManager& ads = Manager();
  Time::timeScale = 0;
  ads.OnApplicationPause(false);
  EXPECT_EQ(Time::timeScale, 1);
  ads.OnApplicationPause(true);
  EXPECT_EQ(Time::timeScale, 0);
  ads.IsAlreadyPaused = true;
  ads.OnApplicationPause(false);
  EXPECT_EQ(Time::timeScale, 0);
}

// Sent to the background with the pause box open (or in slow motion), the
// game comes back as it was, not thawed to full speed under the box.
TEST_F(AdsTest, ResumingTheApplicationGivesBackTheScaleItWasPausedAt) {
  AdsManager& ads = Manager();
  for (const float before : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(before);
    Time::timeScale = before;
    ads.OnApplicationPause(true);
    EXPECT_EQ(Time::timeScale, 0);
    ads.OnApplicationPause(true);  // a second pause keeps the first one's scale
    ads.OnApplicationPause(false);
    EXPECT_EQ(Time::timeScale, before);
  }
}

TEST_F(AdsTest, OffAPhoneTheBannerStaysAtTheBottom) {
  world_->CreateGameObject("Init").AddComponent<AdInitialization>();
  EXPECT_FALSE(AdsManager::BannerAtTop);
  EXPECT_TRUE(AdInitialization::instance);
}

}  // namespace
}  // namespace rookshot::testing
