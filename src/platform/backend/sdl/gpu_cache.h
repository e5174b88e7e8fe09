// What the GPU holds for the game's assets: textures (2D and cube maps) and
// meshes with their levels of detail, made on first use; meshes are kept for
// the run. A texture on the GPU needs no second copy in memory: its pixels go
// at the end of the frame that uploaded it. One that can be painted again
// (Texture::remake) may leave the GPU when it has not been drawn for a while
// and comes back, painted again, the next time it is drawn.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/assets.h"

namespace rookshot {
class World;
}  // namespace rookshot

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
  // The texture's pixels: its own, or painted again for this frame when
  // they went; null when it has none.
  const uint8_t* Pixels(const Texture* texture);
  // After the frame: lets the pixels of what went up go, once nothing else
  // reads them (the caches beside this one keep what they took from them),
  // and drops what was painted again for it.
  void EndFrame();
  // Takes off the GPU every texture that can be painted again, not drawn in
  // the last `idleFrames` frames and not in `keep`; how many went.
  int Evict(int idleFrames, const std::unordered_set<const Texture*>& keep);
  // What the textures on the GPU take, mip levels included.
  int64_t HeldBytes() const;

 private:
  struct Entry {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // re-upload when the data moved
    uint64_t drawn = 0;               // the frame it was last asked for
  };
  std::unordered_map<const Texture*, Entry> textures_;
  std::unordered_map<const Texture*, Entry> cubes_;
  std::vector<const Texture*> uploaded_;                             // pixels still held
  std::unordered_map<const Texture*, std::vector<uint8_t>> remade_;  // this frame's
  uint64_t frame_ = 0;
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

// Now and then, pictures that were not drawn for a while and that no
// active object names leave the GPU (a field that comes back into view
// finds its own still there); once a scene after the first has settled,
// pictures never drawn that no object names let their pixels go too (what
// the scene holds for later, the scope until the first zoom, goes up from
// its pixels with no painting on that frame); and the heap hands back what
// a change of scene freed. Pictures that went are painted again when drawn.
class TextureSweep {
 public:
  // After each frame is presented; `world` may be null before one is installed.
  void AfterFrame(TextureCache& textures, const World* world);

 private:
  static constexpr int kSweepFrames = 120;
  static constexpr int kIdleFrames = 240;
  int framesToSweep_ = kSweepFrames;
  int scenesSwept_ = 0;
  int sweepsInScene_ = 0;
  int sweptScene_ = -1;
};

}  // namespace rookshot::gl
