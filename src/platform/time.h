// The game clock. The world advances it at the start of every frame.
#pragma once

#include <cstdint>

namespace rookshot {

struct Time {
  // Multiplies the frame time into deltaTime and the scaled clock; 0 stops
  // the scaled clock (scheduled calls, timed waits, physics) while frames
  // and the GUI go on. Negative values count as 0.
  static inline float timeScale = 1.0f;
  // Scaled length of this frame, in seconds.
  static inline float deltaTime = 0.0f;
  // Real length of this frame (the fixed step in headless runs).
  static inline float unscaledDeltaTime = 0.0f;
  // Scaled clock since the world started.
  static inline float time = 0.0f;
  static inline float unscaledTime = 0.0f;
  // Physics step, in scaled seconds.
  static inline float fixedDeltaTime = 1.0f / 50.0f;
  // Frames run so far; the first frame is frame 1.
  static inline int frameCount = 0;
  // The clocks at full precision; scheduled calls and waits compare these.
  static inline double timeAsDouble = 0.0;
  static inline double unscaledTimeAsDouble = 0.0;

  // Back to the state of a new world.
  static void Reset();
};

}  // namespace rookshot
