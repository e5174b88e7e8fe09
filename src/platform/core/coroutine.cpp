/*
 * Sets when a coroutine that awaits a Wait may resume, as a frame number and a time.
 */
#include "platform/coroutine.h"

#include <limits>

#include "platform/time.h"

namespace rookshot {

void Wait::await_suspend(Coroutine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.resumeFrame = Time::frameCount + 1;
  // Without a positive delay the frame alone matters, as no time lies before minus infinity.
  promise.resumeTime = seconds > 0 ? Time::timeAsDouble + seconds : -std::numeric_limits<double>::infinity();
}

}  // namespace rookshot
