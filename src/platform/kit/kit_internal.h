// What the kit's pieces share and nothing outside the kit needs.
#pragma once

#include "platform/math.h"

namespace rookshot::kit {

// `angle` brought into (-180, 180].
float WrapDegrees(float angle);

}  // namespace rookshot::kit
