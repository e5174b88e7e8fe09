/*
 * Runs a loop body over an index range, shared between the calling thread and at most seven helper
 * threads.
 */
#include "content/parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace rookshot::content {

void ParallelFor(int count, const std::function<void(int)>& body) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A count of zero gives no workers, so the serial path below runs nothing.
  const int workers = std::min({cores, count, 8});
  if (workers <= 1) {
    for (int i = 0; i < count; ++i) body(i);
    return;
  }
  // Interleaved, so rows of unequal cost spread evenly.
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers - 1));
  // With 10 items and 4 workers, worker 1 takes 1, 5 and 9.
  auto run = [&](int first) {
    for (int i = first; i < count; i += workers) body(i);
  };
  for (int w = 1; w < workers; ++w) threads.emplace_back(run, w);
  run(0);
  // The threads use this call's locals by reference, so they must end before it returns.
  for (std::thread& t : threads) t.join();
}

}  // namespace rookshot::content
