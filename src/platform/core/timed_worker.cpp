#include "platform/core/timed_worker.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/host/service_clock.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/time.h"

namespace rookshot {
namespace {

thread_local const TimedWorker* tRunning = nullptr;

// Every live worker, in the order they were made, for the frame's release.
struct Workers {
  std::mutex mutex;
  std::vector<TimedWorker*> all;
};

Workers& AllWorkers() {
  static Workers workers;
  return workers;
}

int64_t Micros(double seconds) { return std::llround(seconds * 1e6); }

}  // namespace

TimedWorker::TimedWorker(std::string name) : name_(std::move(name)) {
  Workers& workers = AllWorkers();
  std::lock_guard lock(workers.mutex);
  workers.all.push_back(this);
}

TimedWorker::~TimedWorker() {
  Stop();
  Workers& workers = AllWorkers();
  std::lock_guard lock(workers.mutex);
  std::erase(workers.all, this);
}

void TimedWorker::Schedule(int delayMs, std::function<void()> task) {
  const bool game = ServiceClock::OnGameClock();
  // The main thread owns the game clock; this worker, running a release, and
  // any other thread count from the end of the last frame instead.
  const bool fromMain = game && !OnWorkerThread() && MainLoop::OnMainThread();
  const int64_t mainNowUs = fromMain ? Micros(Time::unscaledTimeAsDouble) : 0;
  const int64_t delayUs = int64_t{std::max(0, delayMs)} * 1000;
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  Task entry{{}, 0, nextOrder_++, std::move(task)};
  if (game) {
    entry.gameDueUs = (fromMain ? mainNowUs : frameEndUs_) + delayUs;
    gameQueue_.push_back(std::move(entry));
    std::push_heap(gameQueue_.begin(), gameQueue_.end(), GameLater);
  } else {
    entry.wallDue = Clock::now() + std::chrono::microseconds(delayUs);
    wallQueue_.push_back(std::move(entry));
    std::push_heap(wallQueue_.begin(), wallQueue_.end(), WallLater);
    wake_.notify_one();
  }
}

void TimedWorker::Stop() {
  std::vector<Task> dropped, droppedGame;
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(wallQueue_);
    droppedGame.swap(gameQueue_);
    thread = std::move(thread_);
  }
  wake_.notify_all();
  released_.notify_all();
  if (thread.joinable()) thread.join();
  // Captures may hold game objects; free them outside the lock.
  dropped.clear();
  droppedGame.clear();
  std::lock_guard lock(mutex_);
  stopping_ = false;
  releasing_ = false;
}

bool TimedWorker::OnWorkerThread() const { return tRunning == this; }

void TimedWorker::RunAllDue(double now) {
  std::vector<TimedWorker*> workers;
  {
    // A copy: a task may make the other service's worker.
    Workers& all = AllWorkers();
    std::lock_guard lock(all.mutex);
    workers = all.all;
  }
  const int64_t nowUs = Micros(now);
  for (TimedWorker* worker : workers) worker->RunDue(nowUs);
}

void TimedWorker::RunDue(int64_t nowUs) {
  std::unique_lock lock(mutex_);
  frameEndUs_ = nowUs;
  if (stopping_ || !thread_.joinable() || gameQueue_.empty() || gameQueue_.front().gameDueUs > nowUs) return;
  // Tasks these queue, even due at once, wait for the next frame: a task
  // that keeps queueing itself cannot hold the frame.
  releasing_ = true;
  releaseOrder_ = nextOrder_;
  wake_.notify_all();
  released_.wait(lock, [this] { return !releasing_ || stopping_; });
}

bool TimedWorker::TakeReady(Task& task) {
  // New tasks are never due before the release's time, and ties go by order,
  // so an ineligible front means nothing eligible is left.
  if (releasing_ && !gameQueue_.empty() && gameQueue_.front().gameDueUs <= frameEndUs_ &&
      gameQueue_.front().order < releaseOrder_) {
    std::pop_heap(gameQueue_.begin(), gameQueue_.end(), GameLater);
    task = std::move(gameQueue_.back());
    gameQueue_.pop_back();
    return true;
  }
  if (!wallQueue_.empty() && wallQueue_.front().wallDue <= Clock::now()) {
    std::pop_heap(wallQueue_.begin(), wallQueue_.end(), WallLater);
    task = std::move(wallQueue_.back());
    wallQueue_.pop_back();
    return true;
  }
  return false;
}

void TimedWorker::Run() {
  tRunning = this;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Task task;
    if (TakeReady(task)) {
      lock.unlock();
      RunGuarded(task.run);
      task.run = nullptr;
      lock.lock();
      continue;
    }
    if (releasing_) {
      releasing_ = false;
      released_.notify_all();
    }
    if (wallQueue_.empty()) {
      wake_.wait(lock);
    } else {
      // A copy: the queue may grow, and move, while we wait.
      const Clock::time_point due = wallQueue_.front().wallDue;
      wake_.wait_until(lock, due);
    }
  }
}

void TimedWorker::RunGuarded(const std::function<void()>& run) const {
  std::string failure;
  try {
    run();
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  // The log belongs to the main thread.
  MainLoop::Post([failure, name = name_] { Log(name, " failed: ", failure); });
}

}  // namespace rookshot
