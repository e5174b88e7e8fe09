/*
 * Reads GL textures back into a SubmittedFrame so that its draws can name them by index.
 * CaptureTexture reads a texture only when its name is new to the frame, and ApplySwizzle then
 * turns the stored texels into what a shader would sample. The frame's textures and textureNames
 * grow together, so an index into one fits the other.
 */
#include "platform/backend/sdl/frame_capture.h"

#include <algorithm>

namespace rookshot::gl {
namespace {

// The texels as the sampler returns them: glGetTexImage reads what is
// stored (one channel for glyph pages), not what the swizzle makes of it.
void ApplySwizzle(GLenum target, std::vector<uint8_t>& rgba) {
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  glGetTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  if (swizzle[0] == GL_RED && swizzle[1] == GL_GREEN && swizzle[2] == GL_BLUE && swizzle[3] == GL_ALPHA) return;
  for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    // Copied first because the loop overwrites the texel in place. With the swizzle one, one, one,
    // red, a stored (90, 0, 0, 255) becomes (255, 255, 255, 90).
    const uint8_t stored[4] = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    for (int c = 0; c < 4; ++c) {
      switch (swizzle[c]) {
        case GL_RED: rgba[i + c] = stored[0]; break;
        case GL_GREEN: rgba[i + c] = stored[1]; break;
        case GL_BLUE: rgba[i + c] = stored[2]; break;
        case GL_ALPHA: rgba[i + c] = stored[3]; break;
        case GL_ZERO: rgba[i + c] = 0; break;
        default: rgba[i + c] = 255; break;  // GL_ONE
      }
    }
  }
}

}  // namespace

int CaptureTexture(SubmittedFrame& frame, GLuint name, bool cube) {
  const auto known = std::find(frame.textureNames.begin(), frame.textureNames.end(), name);
  if (known != frame.textureNames.end()) return static_cast<int>(known - frame.textureNames.begin());
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  // Sizes and texels of a cube map are asked of a single face, its parameters of the whole map,
  // hence two targets.
  const GLenum face = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
  // The texture stays bound on the active unit after the return.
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
  // The six face targets are consecutive values, so face i lands at faceBytes * i: 1024 bytes
  // apart for 16x16 faces.
  for (int i = 0; i < faces; ++i) {
    glGetTexImage(face + static_cast<GLenum>(i), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texture.pixels.data() + faceBytes * static_cast<size_t>(i));
  }
  ApplySwizzle(target, texture.pixels);
  frame.textures.push_back(std::move(texture));
  frame.textureNames.push_back(name);
  return static_cast<int>(frame.textures.size() - 1);
}

}  // namespace rookshot::gl
