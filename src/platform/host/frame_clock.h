// How long each frame lasts: a fixed step for headless runs (repeatable),
// the real clock for a window, capped so a stall (a breakpoint, a dragged
// window) does not throw the game forward by seconds.
#pragma once

#include <chrono>
#include <functional>

namespace rookshot {

class FrameClock {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr double kHeadlessStep = 1.0 / 60.0;
  static constexpr double kLongestFrame = 0.1;

  // Every frame lasts exactly `step` seconds.
  static FrameClock Fixed(double step = kHeadlessStep);
  // Frames last as long as they really took, at most kLongestFrame.
  static FrameClock Real(Now now = std::chrono::steady_clock::now);

  // The length of the frame about to run.
  double NextFrame();

  // Time up to `until` belongs to no frame: every real clock times its next
  // frame from there at the latest (a window that slept while hidden, so
  // the game does not run on by the time nobody saw). Main thread only.
  static void SkipUntil(std::chrono::steady_clock::time_point until);

 private:
  FrameClock(double step, Now now);

  double step_;
  Now now_;
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

}  // namespace rookshot
