/*
 * Lets other threads hand actions to the thread that calls RunPosted, which runs them in posting
 * order. The queue and its flag change together under the mutex.
 */
#include "platform/main_loop.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace rookshot {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::atomic<bool> any{false};  // lets an idle frame skip the lock
  std::thread::id mainThread;
  bool mainThreadKnown = false;
};

Queue& GetQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void MainLoop::Post(std::function<void()> action) {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.push_back(std::move(action));
  queue.any.store(true, std::memory_order_release);
}

void MainLoop::RunPosted() {
  Queue& queue = GetQueue();
  if (!queue.any.load(std::memory_order_acquire)) return;
  // Actions run from a private batch with the lock released, so one may call Post; what it posts
  // waits for the next RunPosted.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queue.mutex);
    batch.swap(queue.pending);
    queue.any.store(false, std::memory_order_relaxed);
  }
  for (auto& action : batch) {
    // An action that throws a std::exception is logged, and the rest of the batch still runs.
    try {
      action();
    } catch (const std::exception& e) {
      Log("posted action failed: ", e.what());
    }
  }
}

// Actions that RunPosted has already taken into its batch still run.
void MainLoop::Clear() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.clear();
  queue.any.store(false, std::memory_order_relaxed);
}

bool MainLoop::OnMainThread() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  // False on every thread until MarkMainThread has been called.
  return queue.mainThreadKnown && queue.mainThread == std::this_thread::get_id();
}

void MainLoop::MarkMainThread() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  queue.mainThread = std::this_thread::get_id();
  queue.mainThreadKnown = true;
}

}  // namespace rookshot
