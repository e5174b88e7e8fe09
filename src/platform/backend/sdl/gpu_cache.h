// What the GPU holds for the game's assets: textures (2D and cube maps) and
// meshes with their levels of detail, made on first use and kept for the
// run, like the assets themselves. A texture on the GPU needs no second copy
// in memory: its pixels go at the end of the frame that uploaded it.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"

namespace rookshot::gl {

// Whether what a cache took from a texture's pixels at `seen` still holds:
// they have not moved, or went once the texture was on the GPU.
inline bool PixelsUnchanged(const Texture& texture, const uint8_t* seen) {
  return texture.pixels.empty() || texture.pixels.data() == seen;
}

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture's GL name; a white pixel for null or an empty texture.
  GLuint Get(const Texture* texture);
  GLuint White();
  // A cube map from six square faces stacked top to bottom (+x, -x, +y,
  // -y, +z, -z); 0 when the texture is not that shape.
  GLuint Cube(const Texture* texture);
  // Lets the pixels of what went up go, once nothing else reads them (the
  // caches beside this one keep what they took from them); after the frame.
  void ReleaseUploaded();

 private:
  struct Entry {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // re-upload when the data moved
  };
  std::unordered_map<const Texture*, Entry> textures_;
  std::unordered_map<const Texture*, GLuint> cubes_;
  std::vector<const Texture*> uploaded_;  // pixels still held
  GLuint white_ = 0;
};

// A mesh on the GPU: one vertex and one index buffer holding the full mesh
// and its coarser levels, and a bounding sphere in mesh space.
struct GpuMesh {
  static constexpr int kLevels = 4;
  struct Range {
    GLsizei first = 0;  // into the index buffer, in indices
    GLsizei count = 0;
    float error = 0;  // how far it strays from the full mesh, in mesh units
  };
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  std::array<Range, kLevels> levels{};
  Vector3 center;
  float radius = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // Null for a mesh with no triangles. Attributes 3..6 (the per-instance
  // model matrix) read from `instanceBuffer`, set per draw by the caller.
  const GpuMesh* Get(const Mesh* mesh);
  // Whether Get has nothing to make for `mesh`.
  bool Holds(const Mesh* mesh) const;
  // Puts every mesh of `missing` not held yet on the GPU, their levels of
  // detail worked out on several threads; `missing` is left sorted.
  void Warm(std::vector<const Mesh*>& missing);

 private:
  struct Prepared;
  static Prepared Prepare(const Mesh& mesh);
  const GpuMesh* Upload(const Mesh* mesh, Prepared prepared);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace rookshot::gl
