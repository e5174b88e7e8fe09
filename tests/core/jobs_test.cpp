// The worker pool: every item once, in ranges on grain boundaries, and
// calls from inside a range, with too few items or with no workers kept on
// the calling thread.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/jobs.h"

namespace rookshot {
namespace {

// Runs Jobs::For over small and large counts and checks which items, ranges and threads it used.
// The number of workers belongs to Jobs and not to a test, so the fixture notes it before the body
// changes it and puts it back when destroyed. Where several threads may run the body, results go
// into atomics or under a mutex; the plain containers are used only where the call must stay on
// one thread.
class JobsTest : public ::testing::Test {
 protected:
  ~JobsTest() override { Jobs::SetWorkers(workers_); }
  const int workers_ = Jobs::Workers();
};

TEST_F(JobsTest, EveryItemOnceInRangesOnGrainBoundaries) {
  struct Case {
    int count, grain, workers;
  };
  // With 1000 items by 7 the last range starts at 142 * 7 = 994 and holds only 6 items. With 5 by
  // 4 the ranges are 0 to 4 and 4 to 5.
  const Case cases[] = {{0, 4, 3}, {1, 4, 3}, {4, 4, 3}, {5, 4, 3}, {1000, 7, 3}, {1000, 7, 0}, {64, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " by " << c.grain << " on " << c.workers << " workers");
    Jobs::SetWorkers(c.workers);
    std::vector<std::atomic<int>> seen(static_cast<size_t>(c.count));
    std::atomic<int> badRanges{0};
    Jobs::For(c.count, c.grain, [&](int begin, int end) {
      // Counted here and checked after the call, so the worker threads do nothing but add to an
      // atomic.
      if (begin % c.grain != 0 || end - begin > c.grain || end <= begin) badRanges.fetch_add(1);
      for (int i = begin; i < end; ++i) seen[static_cast<size_t>(i)].fetch_add(1);
    });
    EXPECT_EQ(badRanges.load(), 0);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)].load(), 1) << "item " << i;
  }
}

TEST_F(JobsTest, NestedCallsFewItemsAndAPoolOfNoneStayOnTheCallingThread) {
  Jobs::SetWorkers(3);
  std::mutex mutex;
  std::set<std::thread::id> outer;
  bool nestedElsewhere = false;
  Jobs::For(64, 1, [&](int, int) {
    const std::thread::id here = std::this_thread::get_id();
    Jobs::For(16, 1, [&](int, int) {
      if (std::this_thread::get_id() != here) {
        std::lock_guard lock(mutex);
        nestedElsewhere = true;
      }
    });
    // Locked only after the nested call has returned. Its body may lock the same mutex on this
    // very thread, and std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(mutex);
    outer.insert(here);
  });
  EXPECT_FALSE(nestedElsewhere);
  EXPECT_GE(outer.size(), 1u);

  std::vector<std::pair<int, int>> ranges;
  std::set<std::thread::id> few;
  // The extra number is the least count worth sharing out: 64 items are fewer than 65, so they
  // come as one range, whatever the grain. That also lets the body fill plain containers without a
  // lock.
  Jobs::For(64, 1, 65, [&](int begin, int end) {
    ranges.emplace_back(begin, end);
    few.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 64}}));
  EXPECT_EQ(few, std::set<std::thread::id>{std::this_thread::get_id()});

  Jobs::SetWorkers(0);
  EXPECT_EQ(Jobs::Workers(), 0);
  std::set<std::thread::id> threads;
  // The set has no lock, which holds only because a pool of none runs each range on the caller.
  Jobs::For(64, 1, [&](int, int) { threads.insert(std::this_thread::get_id()); });
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace rookshot
