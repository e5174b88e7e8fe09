// Synthesized sound effects: the rifle and its mechanics, bullets and hits,
// crow calls and death cries, the interface click, and a wind bed per
// environment ("wind_farm", "wind_wood", "wind_village", which loop).
#pragma once

#include "content/batch.h"

namespace rookshot::content {

Batch MakeSounds();

}  // namespace rookshot::content
