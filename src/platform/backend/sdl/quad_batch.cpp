/*
 * Turns pixel rectangles into triangles in one vertex list and draws that list with one of three
 * variants of the same shader. Quad and Solid go through Put, which flushes when the fill or
 * texture changes; Flush sets the blending and texture, then Draw uploads and empties the list.
 * Copy, Present and MaskDepth set that state themselves and call Draw directly. Init must succeed
 * first, and Begin sets the size and blend factors that later quads rely on.
 */
#include "platform/backend/sdl/quad_batch.h"

#include "platform/backend/sdl/frame_capture.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/shader_program.h"

namespace rookshot::gl {
namespace {
constexpr int kFloatsPerVertex = 8;  // x, y, u, v, r, g, b, a
}

QuadBatch::~QuadBatch() {
  for (GLuint program : {textured_, flat_, present_}) {
    if (program != 0) glDeleteProgram(program);
  }
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
}

// A failed build returns at once and keeps the programs made before it; the destructor deletes
// whichever are non-zero.
bool QuadBatch::Init(bool es, std::string* error) {
  textured_ = BuildProgram("ui.vert", "ui.frag", es, error);
  if (textured_ == 0) return false;
  flat_ = BuildProgram("ui.vert", "ui.frag", es, error, "#define FLAT\n");
  if (flat_ == 0) return false;
  present_ = BuildProgram("ui.vert", "ui.frag", es, error, "#define PRESENT\n");
  if (present_ == 0) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // 32 bytes a vertex: position at byte 0, uv at 8, colour at 16, the order in which Put appends
  // them.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  for (GLuint program : {textured_, present_}) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
  }
  glUseProgram(0);
  return true;
}

void QuadBatch::Begin(int width, int height, FrameStats* stats) {
  stats_ = stats;
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // Alpha has its own factors so that it adds up as coverage: half over half gives 0.5 + 0.5 * 0.5
  // = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void QuadBatch::Quad(GLuint texture, const Rect& rect, const Rect& uv, const Color& color) {
  Put(Fill::kTextured, texture, rect, uv, color);
}

void QuadBatch::Solid(const Rect& rect, const Color& color) {
  Put(color.a >= 1 ? Fill::kOpaque : Fill::kFlat, 0, rect, {0, 0, 0, 0}, color);
}

void QuadBatch::Put(Fill fill, GLuint texture, const Rect& rect, const Rect& uv, const Color& color) {
  // Before the two fields change, since Flush draws the queued quads with the old ones. Solids
  // pass texture 0, so a row of them stays in one draw.
  if (fill != fill_ || texture != texture_) Flush();
  fill_ = fill;
  texture_ = texture;
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  // A negative uv size reads backwards: Present's {0, 1, 1, -1} gives v0 = 1 and v1 = 0.
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                               {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (const auto& c : corners) vertices_.insert(vertices_.end(), {c[0], c[1], c[2], c[3], color.r, color.g, color.b, color.a});
}

// Draws with whatever blending and texture are set, so the caller sets both first. Capture has to
// read the vertices before they are cleared.
void QuadBatch::Draw(Fill fill) {
  const GLuint program = fill == Fill::kTextured ? textured_ : fill == Fill::kPresent ? present_ : flat_;
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  const auto count = static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex);
  glDrawArrays(GL_TRIANGLES, 0, count);
  // Copies into other targets are not part of the frame.
  if (capture != nullptr && (stats_ != nullptr || masking_)) Capture(fill, masking_);
  if (stats_ != nullptr) stats_->Add(count / 3);
  vertices_.clear();
}

void QuadBatch::Capture(Fill fill, bool mask) {
  SubmittedDraw draw;
  draw.pass = mask ? DrawPass::kMask : DrawPass::kOverlay;
  draw.blend = !mask && glIsEnabled(GL_BLEND) == GL_TRUE;
  draw.lit = false;
  if (fill == Fill::kTextured) draw.texture = CaptureTexture(*capture, texture_, false);
  for (size_t i = 0; i + kFloatsPerVertex <= vertices_.size(); i += kFloatsPerVertex) {
    const float* v = &vertices_[i];
    // Taken before the position is added, so the indices run 0, 1, 2 and no vertex is shared.
    draw.indices.push_back(static_cast<uint32_t>(draw.positions.size()));
    draw.positions.push_back({v[0], v[1], 0});
    draw.uvs.push_back({v[2], v[3]});
    draw.colors.push_back({v[4], v[5], v[6], v[7]});
  }
  draw.viewport[2] = width_;
  draw.viewport[3] = height_;
  capture->draws.push_back(std::move(draw));
}

void QuadBatch::Flush() {
  if (vertices_.empty()) return;
  if (fill_ == Fill::kOpaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
  }
  if (fill_ == Fill::kTextured) glBindTexture(GL_TEXTURE_2D, texture_);
  Draw(fill_);
}

void QuadBatch::Copy(GLuint texture, const Rect& rect) {
  // Put alone would keep queued quads of the same texture, and they would then be drawn without
  // their blending.
  Flush();
  Put(Fill::kTextured, texture, rect, {0, 0, 1, 1}, Color::White());
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture);
  Draw(Fill::kTextured);
}

void QuadBatch::Present(GLuint texture, int width, int height) {
  // Null stats keep the presented frame out of both the counts and the capture, and stay in place
  // until the next Begin.
  Begin(width, height, nullptr);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture);
  Put(Fill::kPresent, texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 1, 1, -1},
      Color::White());
  Draw(Fill::kPresent);
  End();
}

void QuadBatch::End() {
  Flush();
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

void QuadBatch::MaskDepth(const std::vector<Rect>& rects, int width, int height) {
  if (rects.empty()) return;
  // Queued quads must go out under the old size and with colour writes still on.
  Flush();
  width_ = width;
  height_ = height;
  for (const Rect& rect : rects) Put(Fill::kOpaque, 0, rect, {0, 0, 0, 0}, Color::Black());
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  // Squeezes the depth to 0, the nearest value, whatever the shader outputs; GL_ALWAYS lets it
  // replace what is there. Later GL_LEQUAL tests then fail behind it.
  glDepthRange(0, 0);
  FrameStats* keep = stats_;
  stats_ = nullptr;  // not part of what the 3D view submits
  masking_ = true;
  Draw(Fill::kOpaque);
  masking_ = false;
  stats_ = keep;
  glDepthRange(0, 1);
  glDepthFunc(GL_LEQUAL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace rookshot::gl
