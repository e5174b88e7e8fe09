// The two pieces of background music, composed and played by code:
// "music_menu" (calm, A minor) and "music_play" (driving, D minor). Each is
// a whole number of bars that loops without a seam.
#pragma once

#include "content/batch.h"

namespace rookshot::content {

Batch MakeMusic();

}  // namespace rookshot::content
