// The services' latencies on the game clock: an answer lands at the end of
// the frame whose unscaled time reaches it, on its service's thread, and what
// it posts runs at the start of the next frame, however fast frames run.
#include "platform/host/service_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/payment.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kStep = 1.0 / 60.0;
PaymentProduct Pouch() { return {"rookshot.coins.0", "Pouch of Coins", "1 $"}; }

class ServiceClockTest : public ::testing::Test {
 protected:
  // The services are emptied before the game clock is switched on, so each test starts with no
  // request or post left by an earlier one.
  ServiceClockTest() {
    SetLogToStderr(false);
    ResetServices();
    ServiceClock::UseGameClock(true);
  }
  ~ServiceClockTest() override {
    // Joins the workers before the journal goes.
    ResetServices();
    ServiceClock::UseGameClock(false);
    SetLogToStderr(true);
  }
  static void ResetServices() {
    AdsSdk::Reset();
    PaymentProvider::Reset();
    // Cleared last, once the services have stopped, so that posts made up to then go too. Those
    // posts hold a pointer to the fixture and must not run after it is gone.
    MainLoop::Clear();
  }

  // Builds a complete config on each call, so a second call replaces all of the first one's values
  // and does not add to them. Fields not set here take their defaults.
  static void Configure(int latencyMs, int initLatencyMs, double fill = 1.0) {
    AdsConfig c;
    c.fill = fill;
    c.latencyMs = latencyMs;
    c.initLatencyMs = initLatencyMs;
    c.interstitialUnitId = "ca-app-pub-0000000000000000/2222222222";
    AdsSdk::Configure(c);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(kStep);
  }

  // "what@frame on thread". The frame is read on the worker while the main
  // loop waits for it, which is the guarantee under test.
  void Note(const std::string& what) {
    // Each test asks about the calling thread, so the label tells where the handler really ran.
    const char* where = AdsSdk::OnWorkerThread()            ? "ads"
                        : PaymentProvider::OnWorkerThread() ? "payment"
                        : MainLoop::OnMainThread()          ? "main"
                                                            : "other";
    // Notes come from the ads, payment and main threads, so the journal is written and read only
    // under this lock.
    std::lock_guard lock(mutex_);
    events_.push_back(what + "@" + std::to_string(Time::frameCount) + " on " + where);
  }
  // A handler that notes itself and posts a note to the main loop.
  std::function<void()> Answer(const std::string& what) {
    // Both lambdas keep the fixture's pointer. The inner one makes its own note when it runs, so
    // it records the later frame and the main thread, not those of the answer.
    return [this, what] {
      Note(what);
      MainLoop::Post([this, what] { Note(what + " posted"); });
    };
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  World world_;
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// -- When an answer lands ----------------------------------------------------------

struct LandingCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  const char* service;  // "load", "init", "paid" or "cancelled"
  int latencyMs;
  float timeScale;
  // The frame count is the latency in 1/60 s frames, rounded up, at least one, plus the frame
  // already run. 50 ms is 3 frames, so 4; 10 ms and 0 ms both give 2.
  int frame;  // the answer's; its post runs in the next
};

// Asked after frame 1 (unscaled 1/60 s), in 1/60 s frames.
constexpr LandingCase kLandings[] = {
    {"AtOnceLandsAtTheNextFramesEnd", "load", 0, 1, 2},
    {"WithinAFrame", "load", 10, 1, 2},
    {"FiftyMillisecondsIsThreeFrames", "load", 50, 1, 4},
    {"ThreeSecondsIsOneHundredAndEightyFrames", "load", 3000, 1, 181},
    {"APausedGameStillCountsUnscaledTime", "load", 50, 0, 4},
    {"Initialisation", "init", 10, 1, 2},
    {"APaidPurchase", "paid", 50, 1, 4},
    {"ACancelledPurchase", "cancelled", 0, 1, 2},
};

// Lets a failing case print its name where the test framework would otherwise dump the struct's
// bytes.
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class Landing : public ServiceClockTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, AtTheFrameItsLatencyReachesWhateverTheMachine) {
  const LandingCase& c = GetParam();
  const std::string service = c.service;
  const std::string thread = service == "load" || service == "init" ? "ads" : "payment";
  Frames(1);
  Time::timeScale = c.timeScale;
  Configure(c.latencyMs, c.latencyMs);
  PaymentConfig payment;
  payment.latencyMs = c.latencyMs;
  PaymentProvider::Configure(payment);

  // Declared outside the branches so that it is still alive when its answer lands; only the "load"
  // cases use it.
  InterstitialAd ad("ca-app-pub-0000000000000000/2222222222");
  if (service == "load") {
    ad.AddOnAdLoaded(Answer(service));
    ad.LoadAd(AdRequest::Builder().Build());
  } else if (service == "init") {
    const std::function<void()> answer = Answer(service);
    AdsSdk::Initialize([answer](const InitializationStatus&) { answer(); });
  } else {
    const std::function<void()> answer = Answer(service);
    // The purchase is only opened here. Confirm or Cancel settles it, and both outcomes reach the
    // same callback.
    ASSERT_TRUE(PaymentProvider::Purchase(Pouch(), [answer](const PaymentResult&) { answer(); }));
    ASSERT_TRUE(service == "paid" ? PaymentProvider::Confirm() : PaymentProvider::Cancel());
  }
  // Stops one frame short of the answer. For 50 ms this is 2 more frames, ending at frame 3 with
  // the journal still empty; for an answer at frame 2 it runs none.
  Frames(c.frame - 2);
  EXPECT_THAT(Events(), IsEmpty()) << "early";
  // Covers the answer's frame, its post's frame and one beyond, so a second delivery would show. A
  // 50 ms load gives "load@4 on ads" and then "load posted@5 on main".
  Frames(3);
  const std::string at = "@" + std::to_string(c.frame);
  const std::string next = "@" + std::to_string(c.frame + 1);
  EXPECT_THAT(Events(), ElementsAre(service + at + " on " + thread, service + " posted" + next + " on main"));
}

INSTANTIATE_TEST_SUITE_P(Answers, Landing, ::testing::ValuesIn(kLandings),
                         [](const ::testing::TestParamInfo<LandingCase>& info) { return info.param.name; });

// -- What answers start --------------------------------------------------------------

TEST_F(ServiceClockTest, AnAnswerThatAsksAgainAtOnceIsAnsweredAFrameLater) {
  // Zero latency is the hard case: a reload asked for inside the handler is already due, yet it
  // must wait for the next frame's end.
  Configure(0, 0);
  Frames(1);
  InterstitialAd ad("ca-app-pub-0000000000000000/2222222222");
  int loads = 0;
  ad.AddOnAdLoaded([&] {
    Note("loaded");
    // The first and second answers ask again and the third does not. The test runs to frame 6, so
    // an extra answer at frame 5 or 6 would be seen.
    if (++loads < 3) ad.LoadAd(AdRequest::Builder().Build());
  });
  ad.LoadAd(AdRequest::Builder().Build());
  Frames(5);
  EXPECT_THAT(Events(), ElementsAre("loaded@2 on ads", "loaded@3 on ads", "loaded@4 on ads"))
      << "one reload a frame: a handler that keeps asking cannot hold the frame";
}

TEST_F(ServiceClockTest, AnInterstitialOpensAndClosesOnTheSdksThreadAtTheFramesEnd) {
  Configure(0, 0);
  InterstitialAd ad("ca-app-pub-0000000000000000/2222222222");
  ad.AddOnAdOpening(Answer("opening"));
  ad.AddOnAdClosed(Answer("closed"));
  ad.LoadAd(AdRequest::Builder().Build());
  // With no latency the load lands at the end of frame 1, which Show needs. The opening then lands
  // in frame 2 and the close, asked for after it, in frame 3.
  Frames(1);
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  Frames(1);
  ASSERT_TRUE(AdsSdk::CloseShownInterstitial());
  // One frame for the close and one for what it posts.
  Frames(2);
  EXPECT_THAT(Events(), ElementsAre("opening@2 on ads", "opening posted@3 on main", "closed@3 on ads",
                                    "closed posted@4 on main"));
}

TEST_F(ServiceClockTest, ResetDropsAnswersWaitingForTheGameClock) {
  // No frame runs before the reset, so both 50 ms answers are still waiting when it comes.
  Configure(50, 50);
  InterstitialAd ad("ca-app-pub-0000000000000000/2222222222");
  ad.AddOnAdLoaded(Answer("load"));
  ad.LoadAd(AdRequest::Builder().Build());
  const std::function<void()> answer = Answer("paid");
  ASSERT_TRUE(PaymentProvider::Purchase(Pouch(), [answer](const PaymentResult&) { answer(); }));
  ASSERT_TRUE(PaymentProvider::Confirm());
  ResetServices();
  ServiceClock::UseGameClock(true);
  // A new request starts the threads again; nothing from before comes with it.
  Configure(0, 0);
  InterstitialAd fresh("ca-app-pub-0000000000000000/2222222222");
  fresh.AddOnAdLoaded(Answer("fresh"));
  fresh.LoadAd(AdRequest::Builder().Build());
  // Starts the payment thread again, so an old answer left in its queue would have the chance to
  // run. The null callback keeps this purchase out of the journal.
  ASSERT_TRUE(PaymentProvider::Purchase(Pouch(), nullptr));
  ASSERT_TRUE(PaymentProvider::Cancel());
  // Ten frames are about 167 ms, well past the 50 ms the dropped answers were waiting for.
  Frames(10);
  EXPECT_THAT(Events(), ElementsAre("fresh@1 on ads", "fresh posted@2 on main"));
  EXPECT_FALSE(ad.IsLoaded());
}

}  // namespace
}  // namespace rookshot
