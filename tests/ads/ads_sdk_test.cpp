// The ads SDK stand-in: which events arrive, on which thread, and that ads
// the game has let go of stay silent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An upper bound for waits that should succeed. They return as soon as their condition holds, so a
// passing test doesn't spend this time.
constexpr auto kPatience = std::chrono::seconds(10);
const std::string kBannerUnit = "ca-app-pub-0000000000000000/1111111111";
const std::string kInterstitialUnit = "ca-app-pub-0000000000000000/2222222222";

// Opens once; shared so a late worker never touches a dead one.
class Latch {
 public:
  // The flag changes under the mutex, so a waiter can't check it, find it closed and then miss the
  // notification.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Returns at once if the latch is already open, so Open may come before Wait. False means the
  // time ran out.
  bool Wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Events as they arrive, each tagged with the thread it ran on.
class Journal {
 public:
  // The thread is looked up on the calling thread, which is the one that runs the handler:
  // "loaded" from the worker is stored as "loaded@worker". The lock is needed because the worker
  // adds while the test reads.
  void Add(const std::string& what) {
    const char* where = AdsSdk::OnWorkerThread() ? "@worker" : MainLoop::OnMainThread() ? "@main" : "@other";
    std::lock_guard lock(mutex_);
    events_.push_back(what + where);
    changed_.notify_all();
  }
  // The handler keeps a plain pointer to the journal, so the journal must outlive every ad that
  // holds one. The fixture's destructor sees to that by stopping the worker first.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { Add(what); };
  }
  // Waits until at least `count` events have arrived; returns all of them.
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // The result of the wait is ignored on purpose. After a timeout the caller gets the shorter
    // list, and its matcher then prints what did arrive.
    changed_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
    return events_;
  }
  // A copy of what is there now, without waiting. To prove that something did not arrive, call
  // Flush first.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

// The SDK's state is static and would leak from one test into the next, so the fixture resets it
// on both sides of each test. Tests then drive ads from the test thread and read the journal that
// the worker fills.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    SetLogToStderr(false);
    // Reset has to come before Configure, because it puts the configuration back to its defaults.
    AdsSdk::Reset();
    Configure(1.0, 0, false);
  }
  ~AdsTest() override {
    // Joins the worker before the journal goes.
    AdsSdk::Reset();
    SetLogToStderr(true);
  }

  // Replaces the whole configuration. Both unit ids are set here, yet an ad built with an empty id
  // must still fail for want of one: the configured ids are no fallback.
  static void Configure(double fill, int latencyMs, bool failAll, int initLatencyMs = 0) {
    AdsConfig c;
    c.fill = fill;
    c.latencyMs = latencyMs;
    c.initLatencyMs = initLatencyMs;
    c.failAll = failAll;
    c.bannerUnitId = kBannerUnit;
    c.interstitialUnitId = kInterstitialUnit;
    AdsSdk::Configure(c);
  }

  // Call this before LoadAd. With zero latency the worker may deliver the result at once, before
  // handlers added later are in place. The prefix tells two ads apart in one journal.
  void Watch(InterstitialAd& ad, const std::string& prefix = "") {
    ad.AddOnAdLoaded(journal_.Note(prefix + "loaded"));
    ad.AddOnAdFailedToLoad([this, prefix](const std::string& error) { journal_.Add(prefix + "failed:" + error); });
    ad.AddOnAdOpening(journal_.Note(prefix + "opening"));
    ad.AddOnAdClosed(journal_.Note(prefix + "closed"));
  }
  void Watch(BannerView& banner) {
    banner.AddOnAdLoaded(journal_.Note("loaded"));
    banner.AddOnAdFailedToLoad([this](const std::string& error) { journal_.Add("failed:" + error); });
  }

  // Returns once the worker has run everything already due: it is one queue
  // in due order, and this marker is due `afterMs` from now.
  static void Flush(int afterMs = 0) {
    // The marker is an Initialize call whose latency is set just for it. The saved configuration
    // goes back right after the call, so later loads in the test keep their own latency.
    const AdsConfig saved = AdsSdk::Config();
    AdsConfig marker = saved;
    marker.initLatencyMs = afterMs;
    AdsSdk::Configure(marker);
    // Shared with the handler, which may still run after a timed-out Flush has returned.
    auto done = std::make_shared<Latch>();
    AdsSdk::Initialize([done](const InitializationStatus&) { done->Open(); });
    AdsSdk::Configure(saved);
    // A fatal failure here leaves Flush alone; the calling test goes on to its next line.
    ASSERT_TRUE(done->Wait()) << "the worker never got to the marker";
  }

  // Holds the worker in a handler until the returned latch opens, so work
  // queued meanwhile is surely still in flight.
  static std::shared_ptr<Latch> BlockWorker() {
    // Two latches for two directions: entered tells the test that the worker is really inside the
    // handler, and release lets it out again. Without the first, work queued next could run before
    // the block takes hold.
    auto entered = std::make_shared<Latch>();
    auto release = std::make_shared<Latch>();
    AdsSdk::Initialize([entered, release](const InitializationStatus&) {
      entered->Open();
      release->Wait();
    });
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. A latch that is not opened holds the worker for kPatience at most.
    EXPECT_TRUE(entered->Wait());
    return release;
  }

  World world_;
  Journal journal_;
};

// -- Load outcomes ---------------------------------------------------------------

struct LoadCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  double fill;
  int latencyMs;
  bool failAll;
  bool withUnit;
  const char* event;  // the one event the load delivers
};

// Fills of 1.0 and 0.0 leave nothing to chance, so no seed is needed. Most outcomes appear with 0
// and with 20 ms, since a delayed load must end just like an immediate one.
const LoadCase kLoadCases[] = {
    {"FillsAtOnce", 1.0, 0, false, true, "loaded@worker"},
    {"FillsAfterLatency", 1.0, 20, false, true, "loaded@worker"},
    {"NoFill", 0.0, 0, false, true, "failed:no fill@worker"},
    {"NoFillAfterLatency", 0.0, 20, false, true, "failed:no fill@worker"},
    {"FailAllBeatsFullFill", 1.0, 0, true, true, "failed:request failed: ads are set to fail every load@worker"},
    {"FailAllAfterLatency", 1.0, 20, true, true, "failed:request failed: ads are set to fail every load@worker"},
    {"MissingUnitId", 1.0, 0, false, false,
     "failed:no ad unit id: set banner-unit / interstitial-unit in [ads]@worker"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LoadCase's namespace.
// Without it, failures would print the struct as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadOutcome : public AdsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOutcome, Interstitial) {
  const LoadCase& c = GetParam();
  Configure(c.fill, c.latencyMs, c.failAll);
  InterstitialAd ad(c.withUnit ? kInterstitialUnit : "");
  Watch(ad);
  ad.LoadAd(AdRequest::Builder().Build());
  ASSERT_THAT(journal_.WaitFor(1), ElementsAre(c.event));
  // WaitFor(1) returns at the first event. Running the worker dry afterwards is what would expose
  // a second one.
  Flush();
  EXPECT_THAT(journal_.Events(), ElementsAre(c.event)) << "one load, one event";
  EXPECT_EQ(ad.IsLoaded(), std::string(c.event) == "loaded@worker");
}

TEST_P(LoadOutcome, Banner) {
  const LoadCase& c = GetParam();
  Configure(c.fill, c.latencyMs, c.failAll);
  BannerView banner(c.withUnit ? kBannerUnit : "", AdSize::kBanner, AdPosition::kBottom);
  Watch(banner);
  // Show comes before the load, so the banner is already wanted on screen when the result lands.
  // Being drawn then depends on the fill alone.
  banner.Show();
  banner.LoadAd(AdRequest::Builder().Build());
  ASSERT_THAT(journal_.WaitFor(1), ElementsAre(c.event));
  Flush();
  EXPECT_THAT(journal_.Events(), ElementsAre(c.event));
  EXPECT_EQ(AdsSdk::BannerState(), "shown") << "shown is about Show/Hide, fill or not";
  EXPECT_EQ(AdsSdk::VisibleBanners().size(), std::string(c.event) == "loaded@worker" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ads, LoadOutcome, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Each run seeds the SDK, loads 24 ads and writes the results as a string of x and dots. Equal
// strings mean equal outcomes ad by ad, not just equal totals.
TEST_F(AdsTest, TheSameSeedGivesTheSameFills) {
  Configure(0.5, 0, false);
  auto run = [this](uint64_t seed) {
    AdsSdk::Seed(seed);
    // The journal keeps growing across runs: the first waits for 24 entries, the second for 48.
    const size_t before = journal_.Events().size();
    // The ads stay alive until the pattern is read, since a destroyed ad delivers nothing and
    // can't be asked whether it is loaded.
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 24; ++i) {
      ads.push_back(std::make_unique<InterstitialAd>(kInterstitialUnit));
      ads.back()->AddOnAdLoaded(journal_.Note(""));
      ads.back()->AddOnAdFailedToLoad([this](const std::string&) { journal_.Add(""); });
      ads.back()->LoadAd(AdRequest::Builder().Build());
    }
    EXPECT_EQ(journal_.WaitFor(before + 24).size(), before + 24);
    Flush();
    std::string pattern;
    for (const auto& ad : ads) pattern += ad->IsLoaded() ? 'x' : '.';
    return pattern;
  };
  const std::string first = run(7);
  EXPECT_EQ(run(7), first);
  // At a fill of 0.5 both outcomes must turn up. If every ad had the same result, the two runs
  // would match even with the seed ignored.
  EXPECT_NE(first.find('x'), std::string::npos) << first;
  EXPECT_NE(first.find('.'), std::string::npos) << first;
}

TEST_F(AdsTest, ANewerLoadReplacesTheOlderResult) {
  InterstitialAd ad(kInterstitialUnit);
  Watch(ad);
  // With the worker held, both loads are pending together. Otherwise the first could land before
  // the second is requested and would rightly report its own result.
  const auto release = BlockWorker();
  Configure(0.0, 0, false);
  ad.LoadAd(AdRequest::Builder().Build());
  Configure(1.0, 0, false);
  ad.LoadAd(AdRequest::Builder().Build());
  release->Open();
  Flush();
  // The older load must add no event at all, neither a failure nor a second "loaded".
  EXPECT_THAT(journal_.Events(), ElementsAre("loaded@worker"));
  EXPECT_TRUE(ad.IsLoaded());
}

// -- Initialisation and the main loop -------------------------------------------

TEST_F(AdsTest, CompletionRunsOnTheWorkerAndPostsToALaterFrame) {
  EXPECT_FALSE(AdsSdk::IsInitialized());
  // Opened after RunOnMainLoop has been called, so once the wait ends the work is surely posted
  // and the frames below can pick it up.
  auto posted = std::make_shared<Latch>();
  AdsSdk::Initialize([this, posted](const InitializationStatus& status) {
    journal_.Add(status.ready ? "ready" : "not ready");
    AdsSdk::RunOnMainLoop([this] { journal_.Add("frame" + std::to_string(Time::frameCount)); });
    posted->Open();
  });
  ASSERT_TRUE(posted->Wait());
  EXPECT_TRUE(AdsSdk::IsInitialized());
  EXPECT_THAT(journal_.Events(), ElementsAre("ready@worker")) << "posted work waits for a frame";
  // The first frame must run the posted work, and the second shows that it is not run again.
  world_.RunFrame(1.0 / 60);
  world_.RunFrame(1.0 / 60);
  EXPECT_THAT(journal_.Events(), ElementsAre("ready@worker", "frame1@main"));
}

// -- Interstitials ---------------------------------------------------------------

TEST_F(AdsTest, InterstitialShowConsumesTheAdAndCloseEndsTheOverlay) {
  InterstitialAd ad(kInterstitialUnit);
  Watch(ad);
  // Show without a loaded ad does nothing and raises no event, so the journal's first entry below
  // is still "loaded".
  ad.Show();
  EXPECT_FALSE(AdsSdk::OverlayShown()) << "nothing loaded, nothing shown";
  EXPECT_EQ(AdsSdk::InterstitialState(), "none");
  EXPECT_FALSE(AdsSdk::CloseShownInterstitial());

  ad.LoadAd(AdRequest::Builder().Build());
  ASSERT_THAT(journal_.WaitFor(1), ElementsAre("loaded@worker"));
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(AdsSdk::OverlayShown());
  EXPECT_EQ(AdsSdk::InterstitialState(), "shown");
  EXPECT_EQ(AdsSdk::OverlayLabel(), "Ad \u00B7 " + kInterstitialUnit);
  EXPECT_EQ(AdsSdk::InterstitialsShown(), 1);
  EXPECT_EQ(Time::timeScale, 1.0f) << "an ad does not pause the game clock";
  // Opening is reported by the worker and not from inside Show, so it has to be waited for
  // although the overlay is already up.
  EXPECT_THAT(journal_.WaitFor(2), ElementsAre("loaded@worker", "opening@worker"));

  // The ad is used up and its overlay is still open, so this Show changes nothing. The count of
  // shown interstitials stays at 1.
  ad.Show();
  InterstitialAd other(kInterstitialUnit);
  Watch(other, "other.");
  other.LoadAd(AdRequest::Builder().Build());
  journal_.WaitFor(3);
  other.Show();
  EXPECT_TRUE(other.IsLoaded()) << "one overlay at a time; the other ad waits";
  EXPECT_EQ(AdsSdk::InterstitialsShown(), 1);

  // Returns true when there was an overlay to close. The second call below finds none and returns
  // false.
  ASSERT_TRUE(AdsSdk::CloseShownInterstitial());
  EXPECT_FALSE(AdsSdk::OverlayShown());
  EXPECT_EQ(AdsSdk::InterstitialState(), "none");
  EXPECT_FALSE(AdsSdk::CloseShownInterstitial());
  journal_.WaitFor(4);
  Flush();
  // The full list also proves what is absent: no "other.opening" from the refused Show, and one
  // "closed" in spite of two close calls.
  EXPECT_THAT(journal_.Events(),
              ElementsAre("loaded@worker", "opening@worker", "other.loaded@worker", "closed@worker"));
}

// -- Ads the game lets go of -------------------------------------------------------

TEST_F(AdsTest, DestroyedAdsStaySilentWhenTheirLoadLands) {
  auto ad = std::make_unique<InterstitialAd>(kInterstitialUnit);
  Watch(*ad);
  BannerView banner(kBannerUnit, AdSize::kBanner, AdPosition::kTop);
  Watch(banner);
  banner.Show();

  // Both loads must still be pending when their ads go away. With a free worker they could land
  // first, and silence would prove nothing.
  const auto release = BlockWorker();
  ad->LoadAd(AdRequest::Builder().Build());
  banner.LoadAd(AdRequest::Builder().Build());
  ad.reset();
  banner.Destroy();
  // Destroy may be called again on a banner that is already gone.
  banner.Destroy();
  release->Open();
  Flush();

  EXPECT_THAT(journal_.Events(), IsEmpty());
  EXPECT_EQ(AdsSdk::BannerState(), "none");
  EXPECT_THAT(AdsSdk::VisibleBanners(), IsEmpty());
}

TEST_F(AdsTest, AHandlerThatDestroysItsAdStopsTheRest) {
  auto ad = std::make_unique<InterstitialAd>(kInterstitialUnit);
  ad->AddOnAdLoaded([&] {
    journal_.Add("first");
    // This destroys the ad from within its own handler, on the worker. Destruction waits for a
    // running handler when it comes from another thread, but here such a wait would never end.
    ad.reset();
  });
  ad->AddOnAdLoaded(journal_.Note("second"));
  ad->LoadAd(AdRequest::Builder().Build());
  journal_.WaitFor(1);
  // WaitFor can return between the journal entry and ad.reset(), which comes after it. Flush lets
  // the handler finish, so the test reads ad below without racing the worker.
  Flush();
  EXPECT_THAT(journal_.Events(), ElementsAre("first@worker"));
  EXPECT_EQ(ad, nullptr);
}

TEST_F(AdsTest, DestroyWaitsForARunningHandler) {
  // The handler keeps writing into its owner after the owner starts going
  // away; if Destroy did not wait, ASan and TSan would see the freed memory.
  struct Owner {
    std::vector<int> hits = std::vector<int>(16);
    std::unique_ptr<InterstitialAd> ad;  // last: destroyed first
  };
  auto owner = std::make_unique<Owner>();
  owner->ad = std::make_unique<InterstitialAd>(kInterstitialUnit);
  auto entered = std::make_shared<Latch>();
  // Keeps the handler from writing until the test is about to destroy the owner, so the two
  // overlap.
  auto destroying = std::make_shared<Latch>();
  owner->ad->AddOnAdLoaded([o = owner.get(), entered, destroying] {
    entered->Open();
    destroying->Wait();
    // 2000 passes over 16 ints, with a yield in each, stretch the handler so that it is very
    // likely still writing when destruction begins.
    for (int i = 0; i < 2000; ++i) {
      for (int& h : o->hits) ++h;
      std::this_thread::yield();
    }
  });
  owner->ad->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(entered->Wait());
  destroying->Open();
  owner.reset();
  // Destruction has returned by now; the marker shows that the worker still takes work afterwards.
  Flush();
}

TEST_F(AdsTest, DestroyingTheShownInterstitialEndsTheOverlayQuietly) {
  auto ad = std::make_unique<InterstitialAd>(kInterstitialUnit);
  Watch(*ad);
  ad->LoadAd(AdRequest::Builder().Build());
  journal_.WaitFor(1);
  ad->Show();
  // Opening must be in the journal before the ad is destroyed. Otherwise its arrival would depend
  // on which thread is faster.
  journal_.WaitFor(2);
  ad.reset();
  EXPECT_FALSE(AdsSdk::OverlayShown());
  EXPECT_FALSE(AdsSdk::CloseShownInterstitial());
  Flush();
  // Destroying the ad takes the overlay down but reports no "closed"; that event belongs to
  // CloseShownInterstitial.
  EXPECT_THAT(journal_.Events(), ElementsAre("loaded@worker", "opening@worker"));
}

// -- Banners ---------------------------------------------------------------------

TEST_F(AdsTest, BannerStatesFollowShowHideAndDestroy) {
  EXPECT_EQ(AdsSdk::BannerState(), "none");
  BannerView banner(kBannerUnit, AdSize::kBanner, AdPosition::kTop);
  Watch(banner);
  EXPECT_EQ(AdsSdk::BannerState(), "hidden") << "a new banner waits for Show";

  banner.Show();
  EXPECT_EQ(AdsSdk::BannerState(), "shown");
  EXPECT_THAT(AdsSdk::VisibleBanners(), IsEmpty()) << "nothing to draw before it fills";

  banner.LoadAd(AdRequest::Builder().Build());
  ASSERT_THAT(journal_.WaitFor(1), ElementsAre("loaded@worker"));
  const std::vector<BannerStrip> strips = AdsSdk::VisibleBanners();
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].position, AdPosition::kTop);
  // The extra parentheses keep the macro from reading the comma inside the braces as the start of
  // another argument.
  EXPECT_EQ(strips[0].size, (AdSize{320, 50}));
  EXPECT_EQ(strips[0].label, "Ad \u00B7 " + kBannerUnit);

  banner.Hide();
  EXPECT_EQ(AdsSdk::BannerState(), "hidden");
  EXPECT_THAT(AdsSdk::VisibleBanners(), IsEmpty());
  banner.Show();
  EXPECT_EQ(AdsSdk::VisibleBanners().size(), 1u) << "a filled banner comes back without a reload";

  banner.Destroy();
  EXPECT_EQ(AdsSdk::BannerState(), "none");
  EXPECT_THAT(AdsSdk::VisibleBanners(), IsEmpty());
  // Show on a destroyed banner must neither fail nor bring it back.
  banner.Show();
  EXPECT_EQ(AdsSdk::BannerState(), "none") << "a destroyed banner stays gone";
}

// -- Reset -----------------------------------------------------------------------

TEST_F(AdsTest, ResetForgetsEverythingAndNothingArrivesAfterIt) {
  InterstitialAd ad(kInterstitialUnit);
  Watch(ad);
  BannerView banner(kBannerUnit, AdSize::kBanner, AdPosition::kBottom);
  banner.Show();
  ad.LoadAd(AdRequest::Builder().Build());
  journal_.WaitFor(1);
  ad.Show();
  journal_.WaitFor(2);
  // Together with the open overlay and the shown banner, this gives Reset something to clear in
  // each part of the state checked below.
  AdsSdk::SetPauseOnBackground(true);

  // Still in flight at Reset, most likely; landing before it returns is fine.
  Configure(1.0, 10, false, 10);
  // The completion copies this flag when it runs, so lateCompletion turns true only if it runs
  // after Reset has returned. Capturing locals by reference works because Reset joins the worker.
  std::atomic<bool> resetReturned = false;
  std::atomic<bool> lateCompletion = false;
  AdsSdk::Initialize([&](const InitializationStatus&) { lateCompletion = resetReturned.load(); });
  ad.LoadAd(AdRequest::Builder().Build());
  AdsSdk::Reset();
  resetReturned = true;
  // Taken after Reset, because the pending load may or may not have landed before it. The final
  // check compares with this copy and not with a fixed list.
  const std::vector<std::string> beforeReset = journal_.Events();

  EXPECT_FALSE(AdsSdk::IsInitialized());
  EXPECT_FALSE(AdsSdk::OverlayShown());
  EXPECT_EQ(AdsSdk::InterstitialsShown(), 0);
  EXPECT_EQ(AdsSdk::BannerState(), "none") << "live objects turn inert";
  EXPECT_FALSE(AdsSdk::PauseOnBackground());
  EXPECT_EQ(AdsSdk::Config().latencyMs, AdsConfig().latencyMs);

  // Anything left from before would fall due before this marker.
  Flush(20);
  // The old work was due after 10 ms and the marker after 20 ms from a later start, so leftovers
  // would have run by now.
  EXPECT_FALSE(lateCompletion);
  // Reset dropped the configuration, so it is set again with a full fill and no failures. The ad
  // then stays unloaded because it predates the Reset, not because the load was bound to fail.
  Configure(1.0, 0, false);
  ad.LoadAd(AdRequest::Builder().Build());
  Flush();
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_EQ(journal_.Events(), beforeReset);
}

}  // namespace
}  // namespace rookshot
