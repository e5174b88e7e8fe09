/*
 * Puts the clock back to its start: nothing elapsed, scale 1, fixed step 0.02 seconds.
 */
#include "platform/time.h"

namespace rookshot {

void Time::Reset() {
  timeScale = 1.0f;
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  time = 0.0f;
  unscaledTime = 0.0f;
  fixedDeltaTime = 1.0f / 50.0f;
  frameCount = 0;
  timeAsDouble = 0.0;
  unscaledTimeAsDouble = 0.0;
}

}  // namespace rookshot
