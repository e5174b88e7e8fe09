// The clock the simulated services (the ads and payment stand-ins) time
// their latencies on.
//
// Real-time windowed play keeps the wall clock: a service's thread answers
// once the latency has really passed, as a phone SDK would. Fixed-step runs
// (drive scripts, the autopilot, headless play, tests) take microseconds a
// frame, so they use the game's unscaled clock instead: an answer due at
// unscaled time T runs on its service's thread at the end of the first frame
// whose Time::unscaledTimeAsDouble reaches T, while that frame waits for it,
// and whatever it posts runs at the start of the next frame. A seeded run
// then gives the same frames on any machine under any load.
#pragma once

namespace rookshot {

class ServiceClock {
 public:
  ServiceClock() = delete;

  // Off (the default): the wall clock. Applies to answers requested from
  // then on; those already waiting keep the clock they were requested on.
  static void UseGameClock(bool on);
  static bool OnGameClock();

  // The world calls this at the end of every frame (see World::RunFrame):
  // every answer due on the game clock by now runs, on its service's thread,
  // before this returns. Answers requested while they run wait for a later
  // frame, even when due at once. Call from the main thread only.
  static void RunDue();
};

}  // namespace rookshot
