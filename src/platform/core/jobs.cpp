/*
 * Splits `count` items into ranges and runs a callback over them on the calling thread and a pool
 * of workers. `Run` publishes the call under the mutex and raises the generation to wake workers;
 * caller and helpers then claim ranges from one atomic counter until it passes the count. The
 * caller returns only when its helpers have finished, so `ctx` need not outlive the call. The pool
 * holds one call at a time, so separate threads must not run or resize it at once.
 */
#include "platform/host/jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rookshot {
namespace {

constexpr int kMostWorkers = 15;

// Set while a thread is working on ranges, so a nested `Jobs::Run` does its work inline instead of
// overwriting the call in progress.
thread_local bool gInRange = false;

int DefaultWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // The caller works too, so 8 cores give 7 workers. An unknown core count is reported as 0 and
  // gives none.
  return std::clamp(cores - 1, 0, kMostWorkers);
}

// Workers sleep on `wake` between calls; a call hands out ranges through
// `next`, and the caller waits on `done` for the workers it woke.
class Pool {
 public:
  ~Pool() { Resize(0); }

  int Size() {
    std::lock_guard lock(mutex_);
    return wanted_;
  }

  void Resize(int workers) {
    std::vector<std::thread> stopping;
    {
      std::lock_guard lock(mutex_);
      wanted_ = workers;
      // Growing only records the number; `Run` starts threads when it needs them. Shrinking stops
      // them all.
      if (static_cast<int>(threads_.size()) <= workers) return;
      stop_ = true;
      ++generation_;
      stopping.swap(threads_);
    }
    wake_.notify_all();
    // Joined without the lock, which each worker needs to wake up and see `stop_`.
    for (std::thread& t : stopping) t.join();
    std::lock_guard lock(mutex_);
    stop_ = false;
  }

  void Run(int count, int grain, Jobs::Call call, void* ctx) {
    // Rounds up: 10 items in grains of 4 make 3 ranges, so at most 2 helpers join the caller.
    const int ranges = (count + grain - 1) / grain;
    int helpers = 0;
    {
      std::lock_guard lock(mutex_);
      helpers = std::min(wanted_, ranges - 1);
      while (static_cast<int>(threads_.size()) < helpers) {
        // The new thread gets the generation from before the increment below, so it joins this
        // call even if it starts late.
        threads_.emplace_back([this, seen = generation_] { Work(seen); });
      }
      call_ = call;
      ctx_ = ctx;
      count_ = count;
      grain_ = grain;
      next_.store(0, std::memory_order_relaxed);
      helping_ = helpers;
      busy_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    gInRange = true;
    Drain(call, ctx, count, grain);
    gInRange = false;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  void Drain(Jobs::Call call, void* ctx, int count, int grain) {
    for (;;) {
      const int begin = next_.fetch_add(grain, std::memory_order_relaxed);
      if (begin >= count) return;
      call(ctx, begin, std::min(begin + grain, count));
    }
  }

  void Work(unsigned long seen) {
    gInRange = true;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (stop_) return;
      // Only as many workers as the call asked for join it.
      if (helping_ == 0) continue;
      --helping_;
      const Jobs::Call call = call_;
      void* const ctx = ctx_;
      const int count = count_, grain = grain_;
      lock.unlock();
      Drain(call, ctx, count, grain);
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  int wanted_ = DefaultWorkers();
  bool stop_ = false;
  unsigned long generation_ = 0;
  Jobs::Call call_ = nullptr;
  void* ctx_ = nullptr;
  int count_ = 0, grain_ = 1;
  int helping_ = 0, busy_ = 0;
  std::atomic<int> next_{0};
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void Jobs::SetWorkers(int workers) { ThePool().Resize(std::clamp(workers, 0, kMostWorkers)); }

int Jobs::Workers() { return ThePool().Size(); }

void Jobs::Run(int count, int grain, int fewest, Call call, void* ctx) {
  if (count <= 0) return;
  grain = std::max(grain, 1);
  if (gInRange || count <= grain || count < fewest) {
    call(ctx, 0, count);
    return;
  }
  ThePool().Run(count, grain, call, ctx);
}

}  // namespace rookshot
