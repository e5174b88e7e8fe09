// What the kit's pieces share and nothing outside the kit needs.
#pragma once

#include "platform/math.h"

namespace rookshot::kit {

// A UI widget or an immediate-mode button of the last pass is under the
// point: a press there is the interface's, not the view's.
bool PointerOnControls(Vector2 screen);

// `angle` brought into (-180, 180].
float WrapDegrees(float angle);

}  // namespace rookshot::kit
