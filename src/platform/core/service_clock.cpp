#include "platform/host/service_clock.h"

#include <atomic>

#include "platform/core/timed_worker.h"
#include "platform/time.h"

namespace rookshot {
namespace {
std::atomic<bool> gGameClock{false};
}  // namespace

void ServiceClock::UseGameClock(bool on) { gGameClock.store(on); }

bool ServiceClock::OnGameClock() { return gGameClock.load(); }

// Also on the wall clock: answers queued before a switch still come due.
void ServiceClock::RunDue() { TimedWorker::RunAllDue(Time::unscaledTimeAsDouble); }

}  // namespace rookshot
