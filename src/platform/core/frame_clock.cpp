/*
 * Gives the seconds by which each frame advances: a constant step without a time source, otherwise
 * the measured time, kept between 0 and `kLongestFrame`.
 */
#include "platform/host/frame_clock.h"

#include <algorithm>
#include <utility>

namespace rookshot {
namespace {
std::chrono::steady_clock::time_point gSkipUntil{};
}  // namespace

void FrameClock::SkipUntil(std::chrono::steady_clock::time_point until) { gSkipUntil = std::max(gSkipUntil, until); }

FrameClock::FrameClock(double step, Now now) : step_(step), now_(std::move(now)) {}

FrameClock FrameClock::Fixed(double step) { return FrameClock(step, nullptr); }

FrameClock FrameClock::Real(Now now) { return FrameClock(0, std::move(now)); }

double FrameClock::NextFrame() {
  if (!now_) return step_;
  const auto now = now_();
  if (!started_) {
    // The first frame has no previous one to measure from.
    started_ = true;
    last_ = now;
    return kHeadlessStep;
  }
  // Time before the skip point is not counted: last 10.0, skip 10.4 and now 10.5 give 0.1 seconds.
  last_ = std::max(last_, std::min(gSkipUntil, now));
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::clamp(elapsed, 0.0, kLongestFrame);
}

}  // namespace rookshot
