/*
 * Forwards pause and resume to the world.
 */
#include "app/app_events.h"

#include "platform/prefs.h"
#include "platform/world.h"

namespace rookshot {

void PauseApplication(World& world, bool paused) {
  world.ApplicationPause(paused);
  // Saving last catches preferences set by pause handlers.
  if (paused) Prefs::Save();
}

}  // namespace rookshot
