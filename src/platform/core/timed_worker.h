// One background thread that runs tasks when they fall due, in (due, order)
// order: the way a phone SDK calls back from its own thread. The ads and
// payment stand-ins each keep one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rookshot {

class TimedWorker {
 public:
  // `name` prefixes the log line of a task that throws ("ads handler failed: ...").
  explicit TimedWorker(std::string name) : name_(std::move(name)) {}
  ~TimedWorker() { Stop(); }
  TimedWorker(const TimedWorker&) = delete;
  TimedWorker& operator=(const TimedWorker&) = delete;

  // Started by the first task. Ignored while Stop is under way: work a task
  // queues then belongs to the old run.
  void Schedule(int delayMs, std::function<void()> task);
  // Waits for the running task, drops the pending ones and ends the thread.
  void Stop();
  // True on this worker's thread.
  bool OnWorkerThread() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    Clock::time_point due;
    uint64_t order;
    std::function<void()> run;
  };
  static bool Later(const Task& a, const Task& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
  void Run();
  void RunGuarded(const std::function<void()>& run) const;

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task> queue_;  // a heap on Later
  uint64_t nextOrder_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rookshot
