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

// Model matrices, one per instance, into attributes 3 to 6 of the bound
// vertex array, from a new buffer.
inline void UploadInstances(const std::vector<float>& models) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * 4), models.data(), GL_STATIC_DRAW);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(3 + c);
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 64,
                          reinterpret_cast<const void*>(static_cast<size_t>(c) * 16));  // NOLINT(performance-no-int-to-ptr)
    glVertexAttribDivisor(3 + c, 1);
  }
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
