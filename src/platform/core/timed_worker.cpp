/*
 * Schedule pushes tasks onto a heap under mutex_, and Run pops each one when due and calls it with
 * the lock released. Stop takes the queue and the thread away, joins, and leaves the worker ready
 * to start again.
 */
#include "platform/core/timed_worker.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/main_loop.h"

namespace rookshot {
namespace {
thread_local const TimedWorker* tRunning = nullptr;
}  // namespace

void TimedWorker::Schedule(int delayMs, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  // A negative delay counts as 0. The order number keeps tasks with equal due times first in,
  // first out.
  queue_.push_back(Task{Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)), nextOrder_++, std::move(task)});
  std::push_heap(queue_.begin(), queue_.end(), Later);
  wake_.notify_one();
}

void TimedWorker::Stop() {
  std::vector<Task> dropped;
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    // Moved out so that join runs without mutex_, which Run needs in order to finish.
    thread = std::move(thread_);
  }
  wake_.notify_all();
  if (thread.joinable()) thread.join();
  // Captures may hold game objects; free them outside the lock.
  dropped.clear();
  std::lock_guard lock(mutex_);
  // Cleared only after the join; any sooner, Run could miss the stop and wait on.
  stopping_ = false;
}

bool TimedWorker::OnWorkerThread() const { return tRunning == this; }

void TimedWorker::Run() {
  tRunning = this;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      wake_.wait(lock);
      continue;
    }
    // A copy: the queue may grow, and move, while we wait.
    const Clock::time_point due = queue_.front().due;
    if (Clock::now() < due) {
      // An earlier task wakes this wait, and the loop then looks at the new front.
      wake_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(queue_.begin(), queue_.end(), Later);
    Task task = std::move(queue_.back());
    queue_.pop_back();
    lock.unlock();
    RunGuarded(task.run);
    // Frees the captures while unlocked, so their destructors may call Schedule.
    task.run = nullptr;
    lock.lock();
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
