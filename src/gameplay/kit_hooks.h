// What the shooting kit asks of the game: the input gate, the sound-effects
// switch, and the live crows the automation aims at.
#pragma once

namespace rookshot {

void InstallKitHooks();

}  // namespace rookshot
