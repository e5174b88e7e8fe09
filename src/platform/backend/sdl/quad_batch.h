// Screen-space quads in pixels from the top-left: widgets, glyphs, the
// overlays. Quads queue until the texture changes or Flush.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/math.h"

namespace rookshot::gl {

struct FrameStats;

class QuadBatch {
 public:
  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool Init(bool es, std::string* error);
  // Blending on, depth off, the whole target of that size.
  void Begin(int width, int height, FrameStats* stats);
  // `uv`: x, y, width, height in 0..1, v down the texture's rows.
  void Quad(GLuint texture, const Rect& rect, const Rect& uv, const Color& color);
  void Flush();
  void End();

 private:
  GLuint program_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  FrameStats* stats_ = nullptr;
  std::vector<float> vertices_;
};

}  // namespace rookshot::gl
