// Reading back what a frame submits, for SubmittedFrame.
#pragma once

#include <epoxy/gl.h>

#include "platform/backend/sdl/window_backend.h"

namespace rookshot::gl {

// The index in `frame.textures` of the GL texture `name` (a 2D texture, or
// a cube map when `cube`), read back the first time it is seen.
int CaptureTexture(SubmittedFrame& frame, GLuint name, bool cube);

}  // namespace rookshot::gl
