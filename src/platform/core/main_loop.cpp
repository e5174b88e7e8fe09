#include "platform/main_loop.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace rookshot {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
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
}

void MainLoop::RunPosted() {
  Queue& queue = GetQueue();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queue.mutex);
    if (queue.pending.empty()) return;
    batch.swap(queue.pending);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Log("posted action failed: ", e.what());
    }
  }
}

void MainLoop::Clear() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.clear();
}

bool MainLoop::OnMainThread() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  return queue.mainThreadKnown && queue.mainThread == std::this_thread::get_id();
}

void MainLoop::MarkMainThread() {
  Queue& queue = GetQueue();
  std::lock_guard lock(queue.mutex);
  queue.mainThread = std::this_thread::get_id();
  queue.mainThreadKnown = true;
}

}  // namespace rookshot
