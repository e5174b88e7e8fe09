// Screen-space quads in pixels from the top-left: widgets, glyphs, the
// overlays. Quads queue until the texture or the kind of fill changes, or
// Flush.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/math.h"

namespace rookshot {
struct SubmittedFrame;
}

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
  // One colour, no texture; an opaque colour is drawn without blending.
  void Solid(const Rect& rect, const Color& color);
  void Flush();
  void End();
  // The texture over `rect` as it samples, replacing what is there (no
  // blending): for pictures kept at the size they are shown.
  void Copy(GLuint texture, const Rect& rect);
  // A finished frame's texture (rows bottom up) over the whole bound
  // target of that size, opaque.
  void Present(GLuint texture, int width, int height);

  // Marks `rects` nearest in the depth buffer of a target of that size and
  // leaves the colour alone, so the 3D view drawn next skips what they
  // cover. The caller's scissor still clips; viewport and program change.
  void MaskDepth(const std::vector<Rect>& rects, int width, int height);

  // When set, each draw is appended there as well.
  SubmittedFrame* capture = nullptr;

 private:
  enum class Fill { kTextured, kFlat, kOpaque, kPresent };
  void Put(Fill fill, GLuint texture, const Rect& rect, const Rect& uv, const Color& color);
  void Draw(Fill fill);
  void Capture(Fill fill, bool mask);

  GLuint textured_ = 0;
  GLuint flat_ = 0;
  GLuint present_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  Fill fill_ = Fill::kTextured;
  int width_ = 0;
  int height_ = 0;
  FrameStats* stats_ = nullptr;
  bool masking_ = false;
  std::vector<float> vertices_;
};

}  // namespace rookshot::gl
