#include "platform/backend/sdl/frame_capture.h"

#include <algorithm>

namespace rookshot::gl {

int CaptureTexture(SubmittedFrame& frame, GLuint name, bool cube) {
  const auto known = std::find(frame.textureNames.begin(), frame.textureNames.end(), name);
  if (known != frame.textureNames.end()) return static_cast<int>(known - frame.textureNames.begin());
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  const GLenum face = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
  glBindTexture(target, name);
  SubmittedTexture texture;
  texture.cube = cube;
  glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &texture.width);
  glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &texture.height);
  glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &texture.minFilter);
  glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &texture.magFilter);
  glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &texture.wrap);
  const size_t faceBytes = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
  const int faces = cube ? 6 : 1;
  texture.pixels.resize(faceBytes * static_cast<size_t>(faces));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int i = 0; i < faces; ++i) {
    glGetTexImage(face + static_cast<GLenum>(i), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texture.pixels.data() + faceBytes * static_cast<size_t>(i));
  }
  frame.textures.push_back(std::move(texture));
  frame.textureNames.push_back(name);
  return static_cast<int>(frame.textures.size() - 1);
}

}  // namespace rookshot::gl
