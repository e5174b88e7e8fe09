// Spreads a frame's per-object work (poses, clips, bounds) over the
// machine's cores. Each call splits [0, count) into ranges, runs them on the
// calling thread and a pool of workers kept for the program's life, and
// returns when every range is done. Bodies must not touch what another range
// touches; results then do not depend on how the work was split.
#pragma once

#include <type_traits>
#include <utility>

namespace rookshot {

class Jobs {
 public:
  // Calls body(begin, end) over [0, count) in ranges of `grain` items (the
  // last may be shorter). Fewer than two ranges, fewer items than `fewest`
  // (waking workers costs more than they would save), a pool of no workers,
  // or a call from inside a range run on the calling thread, as one range.
  // Nothing allocates.
  template <typename F>
  static void For(int count, int grain, int fewest, F&& body) {
    using Body = std::remove_reference_t<F>;
    Run(count, grain, fewest, [](void* ctx, int begin, int end) { (*static_cast<Body*>(ctx))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&body)));
  }
  template <typename F>
  static void For(int count, int grain, F&& body) {
    For(count, grain, 0, std::forward<F>(body));
  }

  // Workers beside the calling thread; 0 runs everything on it. Defaults to
  // one fewer than the cores, at most 15. Must not be called from a range.
  static void SetWorkers(int workers);
  static int Workers();

  using Call = void (*)(void* ctx, int begin, int end);

 private:
  static void Run(int count, int grain, int fewest, Call call, void* ctx);
};

}  // namespace rookshot
