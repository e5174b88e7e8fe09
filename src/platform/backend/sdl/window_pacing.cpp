// When the window's next frame may start. A swap that waits for the display
// paces the game by itself; one that does not (vsync refused, a compositor
// that ignores it, a virtual display) would let the menus spin a core, so
// the frames then sleep to a grid at the display's rate. Which of the two
// holds is measured, never assumed: a driver may accept vsync and not wait.
//
//   Measuring   unslept present-to-present intervals against the refresh
//   Sleeping    a grid of deadlines from one origin, so it never drifts
//   Hidden      no frames while nobody can see them
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/application.h"
#include "platform/backend/sdl/window_impl.h"
#include "platform/host/frame_clock.h"
#include "platform/log.h"
#include "platform/host/service_clock.h"

namespace rookshot {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kUnknownRefreshHz = 60;
// Enough frames that a few slow start-up frames do not decide it.
constexpr size_t kSamples = 24;
// A swap that waits holds frames near the refresh period; one that does
// not lets a light frame through in a fraction of it.
constexpr double kWaitingShare = 0.75;
// A hidden window wakes this often to let the loop hear a quit or a signal.
constexpr auto kHiddenWake = std::chrono::milliseconds(250);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

}  // namespace

// -- Measuring -------------------------------------------------------------------

double WindowBackend::Impl::DisplayPeriod() {
  if (refreshHz <= 0) {
    SDL_DisplayMode mode{};
    refreshHz =
        SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kUnknownRefreshHz;
  }
  return 1.0 / refreshHz;
}

void WindowBackend::Impl::RestartPacing() {
  swapWait = SwapWait::kUnknown;
  swapIntervals.clear();
  refreshHz = 0;
  paceEnd = {};
  paceStep = 0;
}

void WindowBackend::Impl::Pace() {
  const Clock::time_point now = Clock::now();
  // Fixed-step runs (the services then count game time too) go as fast as
  // they can: a script's frames stand for no real time.
  if (maxFps == 0 || ServiceClock::OnGameClock()) {
    paceEnd = now;
    return;
  }
  const double display = DisplayPeriod();
  const double step = maxFps > 0 ? 1.0 / maxFps : display;
  // A cap below the refresh sleeps whatever the swap does.
  bool sleep = swapWait == SwapWait::kDoesNot || step > display * 1.02;
  if (!sleep && paceEnd != Clock::time_point{}) {
    swapIntervals.push_back(Seconds(now - paceEnd));
    if (swapIntervals.size() >= kSamples) {
      const double median = Median(swapIntervals);
      swapIntervals.clear();
      const SwapWait found = median < display * kWaitingShare ? SwapWait::kDoesNot : SwapWait::kWaits;
      if (found != swapWait) {
        if (found == SwapWait::kDoesNot) {
          Log("window: the swap does not wait for the display (", static_cast<double>(std::lround(median * 1e4)) / 10.0,
              " ms a frame); frames paced to ", std::lround(1.0 / step), " Hz");
        } else {
          Log("window: the swap waits for the display; frames follow it");
        }
      }
      swapWait = found;
      sleep = swapWait == SwapWait::kDoesNot;
    }
  }

  // -- Sleeping: deadline n is origin + n steps, so rounding never adds up;
  // a frame more than a step late starts the grid again rather than
  // rushing to catch up.
  if (!sleep) {
    paceStep = 0;
    paceEnd = Clock::now();
    return;
  }
  if (paceStep != step || paceOrigin == Clock::time_point{}) {
    paceStep = step;
    paceOrigin = now;
    paceFrames = 0;
  }
  const auto at = [&](int64_t n) {
    return paceOrigin +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step * static_cast<double>(n)));
  };
  ++paceFrames;
  if (now > at(paceFrames + 1)) {
    paceOrigin = now;
    paceFrames = 0;
  }
  std::this_thread::sleep_until(at(paceFrames));
  paceEnd = Clock::now();
}

// -- Hidden ----------------------------------------------------------------------

void WindowBackend::Impl::SleepWhileHidden() {
  const Clock::time_point until = Clock::now() + kHiddenWake;
  while (hidden && !Application::quitting()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(left)) != 0) Handle(e);
  }
  // Nobody saw the time asleep: the next frame of play is timed from now.
  FrameClock::SkipUntil(Clock::now());
  if (!hidden) RestartPacing();
  paceEnd = {};
}

}  // namespace rookshot
