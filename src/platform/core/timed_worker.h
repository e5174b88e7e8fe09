// One background thread that runs tasks when they fall due, in (due, order)
// order: the way a phone SDK calls back from its own thread. The ads and
// payment stand-ins each keep one.
//
// A task is due on the clock ServiceClock named when it was scheduled: the
// wall clock, or the game's unscaled clock, on which the frame's end hands
// the due tasks to the thread and waits for them (ServiceClock::RunDue).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rookshot {

class TimedWorker {
 public:
  // `name` prefixes the log line of a task that throws ("ads handler failed: ...").
  explicit TimedWorker(std::string name);
  ~TimedWorker();
  TimedWorker(const TimedWorker&) = delete;
  TimedWorker& operator=(const TimedWorker&) = delete;

  // Started by the first task. Ignored while Stop is under way: work a task
  // queues then belongs to the old run. On the game clock, a task scheduled
  // off the main thread and off this worker counts its delay from the end
  // of the last frame.
  void Schedule(int delayMs, std::function<void()> task);
  // Waits for the running task, drops the pending ones and ends the thread.
  void Stop();
  // True on this worker's thread.
  bool OnWorkerThread() const;

  // Runs, on each live worker's thread and one worker after the other, the
  // game-clock tasks due by unscaled time `now` that were queued before the
  // call; returns when they have finished. Main thread only.
  static void RunAllDue(double now);

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    Clock::time_point wallDue;
    int64_t gameDueUs = 0;  // microseconds of unscaled time, so frames compare exactly
    uint64_t order = 0;
    std::function<void()> run;
  };
  static bool WallLater(const Task& a, const Task& b) {
    return a.wallDue != b.wallDue ? a.wallDue > b.wallDue : a.order > b.order;
  }
  static bool GameLater(const Task& a, const Task& b) {
    return a.gameDueUs != b.gameDueUs ? a.gameDueUs > b.gameDueUs : a.order > b.order;
  }
  void RunDue(int64_t nowUs);
  // The next task to run now, if any; the caller holds the mutex.
  bool TakeReady(Task& task);
  void Run();
  void RunGuarded(const std::function<void()>& run) const;

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;      // the worker: new work, a release, a stop
  std::condition_variable released_;  // RunDue: the released tasks have run
  std::vector<Task> wallQueue_;       // a heap on WallLater
  std::vector<Task> gameQueue_;       // a heap on GameLater
  uint64_t nextOrder_ = 0;
  int64_t frameEndUs_ = 0;  // unscaled time at the last RunDue
  // While RunDue waits: game tasks due by frameEndUs_ and older than
  // releaseOrder_ run.
  bool releasing_ = false;
  uint64_t releaseOrder_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rookshot
