// The game's shared statics, for a start over inside one process (the
// autopilot's runs, tests).
#pragma once

namespace rookshot {

// Every shared static of the main game and the kit's look back at its class
// default, as in a new process.
void ResetGameState();

}  // namespace rookshot
