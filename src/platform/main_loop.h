// Actions handed to the main loop from other threads (the ads SDK's
// callbacks, for one). They run at the start of a later frame, with the input.
#pragma once

#include <functional>

namespace rookshot {

class MainLoop {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> action);
  // Runs, in posting order, what was posted before the call; an action that
  // posts again runs next frame. The world calls this each frame.
  static void RunPosted();
  // Drops everything pending (a world shutting down).
  static void Clear();
  // True on the thread that runs the frames (the first to call RunPosted,
  // or the thread that made the first world).
  static bool OnMainThread();
  static void MarkMainThread();
};

}  // namespace rookshot
