// The bare program's player for a whole game frame (a version 3 dump):
// every pass drawn with the game's own shader files and plain GL, without
// the engine around them.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace rookshot::bench {

// Attribute `at` of the bound vertex array: `size` floats at `offset`
// floats into each `stride` floats of the bound buffer.
inline void FloatAttribute(GLuint at, int size, int stride, int offset) {
  glEnableVertexAttribArray(at);
  // GL takes a buffer offset as a pointer.
  glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, stride * 4,
                        reinterpret_cast<const void*>(static_cast<size_t>(offset) * 4));  // NOLINT(performance-no-int-to-ptr)
}

// Model matrices, one per instance, into attributes 3 to 6 of the bound
// vertex array, from a new buffer.
inline void UploadInstances(const std::vector<float>& models) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * 4), models.data(), GL_STATIC_DRAW);
  for (GLuint c = 0; c < 4; ++c) {
    FloatAttribute(3 + c, 4, 16, static_cast<int>(c) * 4);
    glVertexAttribDivisor(3 + c, 1);
  }
}

// A new vertex array over new vertex and index buffers, left bound;
// `layout` points its attributes into the vertex buffer while that is bound.
template <typename Layout>
GLuint MakeVertexArray(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, Layout layout) {
  GLuint vao = 0;
  GLuint buffers[2];  // vertices, indices
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
  layout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  return vao;
}

class BareFrame {
 public:
  // Reads the rest of the dump after its magic; false with `error` set.
  bool Load(std::istream& in, std::string* error);
  // Draws the frame into the default framebuffer of that size.
  void Draw(int width, int height);
  int drawCalls() const;
  int64_t triangles() const;

  BareFrame();
  ~BareFrame();
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

 private:
  struct Data;
  Data* data_;
};

}  // namespace rookshot::bench
