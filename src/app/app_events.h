// What the application does when the system pauses or resumes it.
#pragma once

namespace rookshot {

class World;

// Focus lost (paused) or regained: every live behaviour hears
// OnApplicationPause first, then a pause puts the preferences on disk, since
// a phone may end a paused game without warning.
void PauseApplication(World& world, bool paused);

}  // namespace rookshot
