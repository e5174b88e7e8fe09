// The payment stand-in: one answer per sheet, results on the worker thread,
// and a ledger that keeps paid orders until the game acknowledges them,
// across a kill.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/settings.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/payment.h"

namespace rookshot {
namespace {

// Results as they arrive, with whether they came on the worker thread.
class Results {
 public:
  // The returned lambda captures `this`, so the object has to outlive every call made through it.
  // One object can hand its handler to several purchases, and their results land in one list in
  // order of arrival.
  PaymentProvider::Handler Handler() {
    return [this](const PaymentResult& result) {
      std::lock_guard lock(mutex_);
      results_.push_back(result);
      // Asked inside the callback because the answer concerns the thread making the call. Both
      // vectors grow under the same lock, so index n in one matches index n in the other.
      onWorker_.push_back(PaymentProvider::OnWorkerThread());
      changed_.notify_all();
    };
  }
  // Waits for at least `count` results; all of them.
  std::vector<PaymentResult> Wait(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so results that came early count too. After 10
    // seconds the wait gives up and the list may be shorter than `count`; callers therefore check
    // the size or use `at(0)`, which throws on an empty list.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return results_.size() >= count; });
    return results_;
  }
  // True for an empty list as well, so it proves something only after `Wait` has seen a result.
  bool AllOnWorker() {
    std::lock_guard lock(mutex_);
    for (bool w : onWorker_) {
      if (!w) return false;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PaymentResult> results_;
  std::vector<bool> onWorker_;
};

const PaymentProduct kPouch{"rookshot.coins.0", "Pouch of Coins", "1 $"};

class PaymentTest : public ::testing::Test {
 protected:
  PaymentTest() {
    // The test's name goes into the path, so tests of this fixture running in parallel processes
    // don't share a ledger.
    ledger_ = (std::filesystem::temp_directory_path() /
               ("payment-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ledger"))
                  .string();
    std::filesystem::remove(ledger_);
    // The provider's state is static and carries over between tests in one process, so it is
    // cleared before this test's settings and ledger go in.
    PaymentProvider::Reset();
    PaymentConfig config;
    config.latencyMs = 1;
    PaymentProvider::Configure(config);
    PaymentProvider::OpenLedger(ledger_);
  }
  ~PaymentTest() override {
    PaymentProvider::Reset();
    MainLoop::Clear();
    std::filesystem::remove(ledger_);
  }
  // What a new process finds: the provider forgets everything but its file.
  void Relaunch() {
    // Copied before the reset wipes it, so a latency or failure mode chosen by the test still
    // holds after the relaunch.
    const PaymentConfig config = PaymentProvider::Config();
    PaymentProvider::Reset();
    PaymentProvider::Configure(config);
    PaymentProvider::OpenLedger(ledger_);
  }

  std::string ledger_;
};

TEST_F(PaymentTest, ASheetTakesOneAnswerAndOnePurchaseAtATime) {
  Results results;
  ASSERT_TRUE(PaymentProvider::Purchase(kPouch, results.Handler()));
  EXPECT_EQ(PaymentProvider::State(), "confirming");
  ASSERT_TRUE(PaymentProvider::SheetProduct().has_value());
  EXPECT_EQ(PaymentProvider::SheetProduct()->title, "Pouch of Coins");
  EXPECT_FALSE(PaymentProvider::Purchase(kPouch, results.Handler())) << "a second sheet over the first";
  EXPECT_TRUE(PaymentProvider::Confirm());
  EXPECT_FALSE(PaymentProvider::Confirm()) << "a double press paid twice";
  EXPECT_FALSE(PaymentProvider::Cancel());
  EXPECT_FALSE(PaymentProvider::SheetProduct().has_value());

  const std::vector<PaymentResult> got = results.Wait(1);
  // Exactly one result, although two purchases were given this handler and `Confirm` was called
  // twice: the refused calls must not report anything.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].status, PaymentStatus::kPaid);
  EXPECT_EQ(got[0].productId, "rookshot.coins.0");
  EXPECT_FALSE(got[0].orderId.empty());
  EXPECT_TRUE(results.AllOnWorker());
  // Read as soon as the result is in, so the provider has to be idle again before it calls the
  // handler.
  EXPECT_EQ(PaymentProvider::State(), "idle");
  EXPECT_EQ(PaymentProvider::PendingOrders(), 1) << "paid stays pending until acknowledged";
  EXPECT_TRUE(PaymentProvider::Purchase(kPouch, results.Handler())) << "a new purchase once the first ended";
}

TEST_F(PaymentTest, CancelledAndFailedPurchasesChargeNothing) {
  Results cancelled;
  ASSERT_TRUE(PaymentProvider::Purchase(kPouch, cancelled.Handler()));
  EXPECT_TRUE(PaymentProvider::Cancel());
  EXPECT_FALSE(PaymentProvider::Confirm());
  EXPECT_EQ(cancelled.Wait(1).at(0).status, PaymentStatus::kCancelled);

  // Starts from the current settings, so the 1 ms latency stays and only the outcome changes.
  PaymentConfig failing = PaymentProvider::Config();
  failing.failAll = true;
  PaymentProvider::Configure(failing);
  Results failed;
  ASSERT_TRUE(PaymentProvider::Purchase(kPouch, failed.Handler()));
  EXPECT_TRUE(PaymentProvider::Confirm());
  const PaymentResult result = failed.Wait(1).at(0);
  EXPECT_EQ(result.status, PaymentStatus::kFailed);
  EXPECT_TRUE(result.orderId.empty());
  EXPECT_FALSE(result.error.empty());
  // Covers both purchases above, since they share one ledger.
  EXPECT_EQ(PaymentProvider::PendingOrders(), 0);
}

TEST_F(PaymentTest, PaidOrdersOutliveAKillUntilAcknowledged) {
  PaymentConfig slow = PaymentProvider::Config();
  // A minute is far beyond the 10 seconds `Wait` allows, so no result can arrive before the
  // relaunch. The pending order found afterwards must have been recorded by `Confirm`, not on
  // delivery.
  slow.latencyMs = 60000;
  PaymentProvider::Configure(slow);
  Results lost;
  ASSERT_TRUE(PaymentProvider::Purchase(kPouch, lost.Handler()));
  ASSERT_TRUE(PaymentProvider::Confirm());
  // Killed before the result ever arrived.
  Relaunch();
  EXPECT_EQ(PaymentProvider::PendingOrders(), 1);
  Results restored;
  PaymentProvider::RestorePurchases(restored.Handler());
  const PaymentResult order = restored.Wait(1).at(0);
  EXPECT_EQ(order.status, PaymentStatus::kPaid);
  EXPECT_EQ(order.productId, "rookshot.coins.0");

  PaymentProvider::Acknowledge(order.orderId);
  EXPECT_EQ(PaymentProvider::PendingOrders(), 0);
  // The count above could come from memory alone; reopening the file shows that the
  // acknowledgement was written too.
  Relaunch();
  EXPECT_EQ(PaymentProvider::PendingOrders(), 0) << "an acknowledged order came back";

  // Order ids never repeat across launches, so the game's record of one
  // cannot swallow another.
  PaymentConfig quick = PaymentProvider::Config();
  // `Relaunch` carried the 60000 ms over, and with it the `Wait` below would run out empty.
  quick.latencyMs = 0;
  PaymentProvider::Configure(quick);
  Results next;
  ASSERT_TRUE(PaymentProvider::Purchase(kPouch, next.Handler()));
  ASSERT_TRUE(PaymentProvider::Confirm());
  EXPECT_NE(next.Wait(1).at(0).orderId, order.orderId);
}

TEST_F(PaymentTest, ALedgerLineCutShortByAKillNeverHappened) {
  { std::ofstream(ledger_, std::ios::app) << "paid abc-9 rookshot.coins.1"; }  // no line break
  // The stream was a temporary, so its text is flushed and closed by now. The record has all its
  // fields and lacks only the final line break, which alone must disqualify it.
  Relaunch();
  EXPECT_EQ(PaymentProvider::PendingOrders(), 0);
  EXPECT_EQ(std::filesystem::status(ledger_).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

// A link planted where the ledger goes is neither read nor written through,
// whether it leads to a file or to nothing; the refusal is said.
TEST_F(PaymentTest, ALinkInTheLedgersPlaceIsNeverFollowed) {
  const std::string target = ledger_ + ".target";
  for (const bool leadsSomewhere : {true, false}) {
    SCOPED_TRACE(leadsSomewhere ? "a link to a file" : "a dangling link");
    // Removes the link itself, not what it points to. Both paths must be free on each pass,
    // because `create_symlink` fails on an existing name.
    std::filesystem::remove(ledger_);
    std::filesystem::remove(target);
    if (leadsSomewhere) std::ofstream(target) << "paid abc-1 rookshot.coins.1\n";
    std::filesystem::create_symlink(target, ledger_);
    // Has to exist before `Relaunch`, which opens the ledger and logs the refusal.
    LogCapture log;
    Relaunch();
    EXPECT_EQ(log.Count("payment ledger: cannot read " + ledger_ + ": it is a link"), 1);
    EXPECT_EQ(PaymentProvider::PendingOrders(), 0) << "an order was read through the link";
    Results results;
    ASSERT_TRUE(PaymentProvider::Purchase(kPouch, results.Handler()));
    ASSERT_TRUE(PaymentProvider::Confirm());
    // Lets the purchase run to its end, so a write through the link would already show in the
    // checks below.
    results.Wait(1);
    // `exists` follows links and is given the target directly; in the dangling case a write
    // through the link would have created that file.
    EXPECT_EQ(std::filesystem::exists(target), leadsSomewhere);
    if (leadsSomewhere) {
      // The planted line is 27 characters plus its line break, so one more order would make the
      // file longer.
      EXPECT_EQ(std::filesystem::file_size(target), 28u) << "written through the link";
    }
  }
  std::filesystem::remove(target);
}

TEST_F(PaymentTest, ProductIdsThatCouldBreakTheLedgerAreRefused) {
  Results results;
  // Ledger fields are split by spaces and records by line breaks, so such ids would shift a field,
  // split a record or leave the field blank.
  for (const char* id : {"", "two words", "line\nbreak", "rookshot.coins.0 extra"}) {
    EXPECT_FALSE(PaymentProvider::Purchase({id, "x", "1 $"}, results.Handler())) << id;
  }
  EXPECT_EQ(PaymentProvider::State(), "idle");
}

TEST(PaymentConfigTest, FlagsAndSettingsReadTheSameKeys) {
  struct Case {
    const char* flag;
    bool ok;
    int latencyMs;
    bool failAll;
  };
  // Refused flags expect 50 and false, the values of an untouched config. Zero is the lowest
  // latency accepted, and spaces around key and value are dropped.
  const Case cases[] = {
      {"ok", true, 50, false},
      {"fail", true, 50, true},
      {"slow", true, 3000, false},
      {"latency-ms=0,fail=true", true, 0, true},
      {" latency-ms = 7 ", true, 7, false},
      {"latency-ms=-1", false, 50, false},
      {"fail=yes", false, 50, false},
      {"speed=2", false, 50, false},
      {"sometimes", false, 50, false},
  };
  for (const Case& c : cases) {
    PaymentConfig config;
    std::string error;
    EXPECT_EQ(config.ApplyFlag(c.flag, &error), c.ok) << c.flag;
    EXPECT_EQ(config.latencyMs, c.latencyMs) << c.flag;
    EXPECT_EQ(config.failAll, c.failAll) << c.flag;
    EXPECT_EQ(error.empty(), c.ok) << c.flag;
  }
  // An unknown key in the settings doesn't stop the others from being read, whereas `speed=2` as a
  // flag is refused.
  const Settings settings = Settings::FromText("[payment]\nlatency-ms = 5\nfail = true\nbogus = 1\n", "t.ini");
  const PaymentConfig read = PaymentConfig::FromSettings(settings);
  EXPECT_EQ(read.latencyMs, 5);
  EXPECT_TRUE(read.failAll);
}

}  // namespace
}  // namespace rookshot
