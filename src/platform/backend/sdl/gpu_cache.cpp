/*
 * Makes GL textures, cube maps and mesh buffers when they are first asked for, keyed by the
 * asset's address, and hands the kept ones back afterwards. Texture pixels come from the asset or
 * its `remake`; EndFrame then lets them go and advances the frame count that dates each use.
 * TextureSweep has Evict compare those dates to free what has gone idle. A mesh takes two steps:
 * Prepare works out its levels with no GL, then Upload makes the buffers. GL calls, destructors
 * included, need the context current on the calling thread.
 */
#include "platform/backend/sdl/gpu_cache.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/backend/sdl/mesh_lod.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/type_info.h"
#include "platform/world.h"

namespace rookshot::gl {
namespace {

// The next level down: each texel the rounded mean of the 2x2 above it (a
// side of one texel stays one).
std::vector<uint8_t> HalveTexels(const std::vector<uint8_t>& above, int width, int height, int& outW, int& outH) {
  // An odd side rounds down and its last row or column goes unread: 5 texels become 2, made from
  // columns 0-1 and 2-3. The clamps below matter for a side of one texel, where both samples fall
  // on texel 0.
  outW = std::max(1, width / 2);
  outH = std::max(1, height / 2);
  std::vector<uint8_t> below(static_cast<size_t>(outW) * outH * 4);
  for (int y = 0; y < outH; ++y) {
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      for (int c = 0; c < 4; ++c) {
        const auto at = [&](int px, int py) { return above[(static_cast<size_t>(py) * width + px) * 4 + c]; };
        // The bytes are summed as ints, so four of 255 give 1020 without wrapping. Adding 2 before
        // the division rounds to nearest: 1, 1, 2, 2 sum to 6, and 8 / 4 gives 2.
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        below[(static_cast<size_t>(y) * outW + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return below;
}

GLuint MakeTexture(int width, int height, const uint8_t* rgba) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The levels below are made here: a software driver's own mipmap pass
  // costs a few hundred milliseconds the first time, on the first frame.
  std::vector<uint8_t> level(rgba, rgba + static_cast<size_t>(width) * height * 4);
  int w = width, h = height;
  // The chain runs down to 1x1, since GL counts a texture with a mipmap filter as incomplete while
  // a level is missing. An 8x2 picture gets 4x1, 2x1 and 1x1.
  for (GLint index = 1; w > 1 || h > 1; ++index) {
    int nw = 0, nh = 0;
    level = HalveTexels(level, w, h, nw, nh);
    w = nw;
    h = nh;
    glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return name;
}

// Interleaved position, normal, uv.
constexpr GLsizei kStride = 8 * sizeof(float);

// The position count decides how many vertices are written; missing normals point up and missing
// uvs are zero. The order of the eight floats has to match kStride and the attribute offsets in
// Upload.
void Append(std::vector<float>& out, const std::vector<Vector3>& p, const std::vector<Vector3>& n,
            const std::vector<Vector2>& uv) {
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector3 normal = i < n.size() ? n[i] : Vector3::Up();
    const Vector2 t = i < uv.size() ? uv[i] : Vector2{};
    out.insert(out.end(), {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z, t.x, t.y});
  }
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [texture, entry] : textures_) glDeleteTextures(1, &entry.name);
  for (auto& [texture, entry] : cubes_) glDeleteTextures(1, &entry.name);
  if (white_ != 0) glDeleteTextures(1, &white_);
}

GLuint TextureCache::White() {
  if (white_ == 0) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, pixel);
  }
  return white_;
}

// Tries the asset's own pixels first, then this frame's repainted copy. A repainted pointer dies
// with `remade_` in EndFrame, so callers must not keep it longer.
const uint8_t* TextureCache::Pixels(const Texture* texture) {
  if (texture == nullptr || texture->width <= 0 || texture->height <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(texture->width) * texture->height * 4;
  if (texture->pixels.size() >= bytes) return texture->pixels.data();
  // Pixels that are present but too few for the size are refused, not painted over; `remake`
  // serves a texture whose pixels are gone.
  if (!texture->pixels.empty() || !texture->remake) return nullptr;
  auto it = remade_.find(texture);
  if (it == remade_.end()) it = remade_.emplace(texture, texture->remake()).first;
  return it->second.size() >= bytes ? it->second.data() : nullptr;
}

GLuint TextureCache::Get(const Texture* texture) {
  if (texture == nullptr) return White();
  auto it = textures_.find(texture);
  // The kept name serves while the size matches and the pixels sit at the address they were
  // uploaded from, or have been released.
  if (it != textures_.end() && it->second.width == texture->width && it->second.height == texture->height &&
      PixelsUnchanged(*texture, it->second.pixels)) {
    it->second.drawn = frame_;
    return it->second.name;
  }
  const uint8_t* rgba = Pixels(texture);
  if (rgba == nullptr) return White();
  Entry& entry = textures_[texture];
  // New data gets a new GL name and the old one is deleted, so a caller should ask again when it
  // draws and not store the name.
  if (entry.name != 0) glDeleteTextures(1, &entry.name);
  entry = {MakeTexture(texture->width, texture->height, rgba), texture->width, texture->height, texture->pixels.data(),
           frame_};
  if (!texture->pixels.empty()) uploaded_.push_back(texture);
  return entry.name;
}

// Call after the frame's last use of a Pixels pointer. A texture whose pixels cannot be released
// yet stays in `uploaded_` and is tried again next time.
void TextureCache::EndFrame() {
  ++frame_;
  bool freed = !remade_.empty();
  remade_.clear();
  const size_t before = uploaded_.size();
  std::erase_if(uploaded_, [](const Texture* texture) { return Assets::ReleasePixels(*texture); });
  freed = freed || uploaded_.size() < before;
  if (freed) Application::ReturnFreedMemory();
}

// With `idleFrames` at 240, a texture last drawn on frame 100 can go from frame 341 on. The
// Texture itself is read here, so it must outlive its entry.
int TextureCache::Evict(int idleFrames, const std::unordered_set<const Texture*>& keep) {
  int gone = 0;
  const auto sweep = [&](std::unordered_map<const Texture*, Entry>& held) {
    std::erase_if(held, [&](const auto& item) {
      const auto& [texture, entry] = item;
      // Pixels still held are on their way out at the end of a frame.
      const bool idle = frame_ - entry.drawn > static_cast<uint64_t>(idleFrames);
      if (!idle || !texture->remake || !texture->pixels.empty() || keep.contains(texture)) return false;
      glDeleteTextures(1, &entry.name);
      ++gone;
      return true;
    });
  };
  sweep(textures_);
  sweep(cubes_);
  return gone;
}

// Widening to 64 bits comes before the multiplications. A 256x256 texture counts 262144 bytes for
// its top level and 349525 with the chain. A cube's height already spans its six faces, and it has
// no chain.
int64_t TextureCache::HeldBytes() const {
  int64_t bytes = 0;
  // A full chain of mip levels adds a third.
  for (const auto& [texture, entry] : textures_) bytes += int64_t{entry.width} * entry.height * 4 * 4 / 3;
  for (const auto& [texture, entry] : cubes_) bytes += int64_t{entry.width} * entry.height * 4;
  return bytes;
}

GLuint TextureCache::Cube(const Texture* texture) {
  if (texture == nullptr) return 0;
  auto it = cubes_.find(texture);
  if (it != cubes_.end()) {
    it->second.drawn = frame_;
    return it->second.name;
  }
  if (texture->width <= 0 || texture->height != texture->width * 6) return 0;
  const uint8_t* rgba = Pixels(texture);
  if (rgba == nullptr) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Bytes in one face: at width 64 that is 16384, so face 2 starts at byte 32768. GL numbers the
  // six targets in a row, in the order the faces are stacked.
  const size_t face = static_cast<size_t>(texture->width) * texture->width * 4;
  for (int i = 0; i < 6; ++i) {
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, texture->width, texture->width, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba + face * i);
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, axis, GL_CLAMP_TO_EDGE);
  }
  cubes_.emplace(texture, Entry{name, texture->width, texture->height, texture->pixels.data(), frame_});
  if (!texture->pixels.empty()) uploaded_.push_back(texture);
  return name;
}

MeshCache::~MeshCache() {
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
}

namespace {

// Holds counts a mesh that fails this as held, which is how Warm drops nulls and empty meshes.
bool Drawable(const Mesh* mesh) { return mesh != nullptr && mesh->indices.size() >= 3 && !mesh->positions.empty(); }

}  // namespace

// What a mesh's buffers will hold, worked out on the CPU alone, so many can
// be worked out side by side.
struct MeshCache::Prepared {
  GpuMesh gpu;
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
};

const GpuMesh* MeshCache::Get(const Mesh* mesh) {
  if (!Drawable(mesh)) return nullptr;
  auto it = meshes_.find(mesh);
  if (it != meshes_.end()) return &it->second;
  return Upload(mesh, Prepare(*mesh));
}

bool MeshCache::Holds(const Mesh* mesh) const { return !Drawable(mesh) || meshes_.find(mesh) != meshes_.end(); }

void MeshCache::Warm(std::vector<const Mesh*>& missing) {
  // Sorting brings duplicates together for `unique`. A mesh uploaded twice would leave the second
  // set of GL names with no owner, as Upload's emplace keeps the first.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  std::erase_if(missing, [this](const Mesh* mesh) { return Holds(mesh); });
  // A lone mesh is left for Get, as threads would gain nothing.
  if (missing.size() < 2) return;
  // A scene's first frame meets dozens of meshes at once; their levels of
  // detail took about a millisecond each, one after another.
  std::vector<Prepared> prepared(missing.size());
  // Each step of the counter hands an index to one thread, and `prepared` has its full size
  // beforehand, so the threads write to separate elements and need no lock.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < missing.size(); i = next++) prepared[i] = Prepare(*missing[i]);
  };
  // hardware_concurrency may answer 0, hence the floor of 1. The calling thread works too: 16
  // cores and 5 meshes give 4 helpers, and one core gives none.
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min({cores, missing.size(), size_t{8}}) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  // Uploading waits for the joins and runs on the calling thread, where the GL context is current.
  for (size_t i = 0; i < missing.size(); ++i) Upload(missing[i], std::move(prepared[i]));
}

// Touches no member and makes no GL call, which is what lets Warm run it on several threads.
MeshCache::Prepared MeshCache::Prepare(const Mesh& source) {
  const Mesh* mesh = &source;
  Prepared out;
  GpuMesh& gpu = out.gpu;
  MeshBounds(mesh->positions, &gpu.center, &gpu.radius);
  std::vector<float>& vertices = out.vertices;
  std::vector<uint32_t>& indices = out.indices;
  indices = mesh->indices;
  Append(vertices, mesh->positions, mesh->normals, mesh->uvs);
  gpu.levels[0] = {0, static_cast<GLsizei>(indices.size())};
  // Tiny meshes are their own far levels; the rest (terrain, trees, crows)
  // get clustered copies, each at most about two thirds of the one before
  // and the truest shape of that size. Clustering is not monotonic in its
  // grid, hence the sweep over many.
  constexpr size_t kWorthReducing = 96;  // indices
  std::vector<LodMesh> candidates;
  if (indices.size() >= kWorthReducing) {
    const std::vector<bool> rim = OpenEdgeVertices(*mesh);
    for (int cells : {24, 16, 12, 10, 8, 7, 6, 5, 4, 3, 2, 1}) {
      candidates.push_back(ClusterMesh(*mesh, cells, rim));
      if (candidates.back().indices.empty()) candidates.pop_back();
    }
  }
  for (int level = 1; level < GpuMesh::kLevels; ++level) {
    gpu.levels[level] = gpu.levels[level - 1];
    const auto previous = static_cast<size_t>(gpu.levels[level - 1].count);
    if (previous < kWorthReducing) continue;
    const LodMesh* best = nullptr;
    for (const LodMesh& c : candidates) {
      // At most 70 percent of the level before, in whole numbers: 300 indices allow up to 210.
      if (c.indices.size() * 10 > previous * 7) continue;
      if (best == nullptr || c.error < best->error) best = &c;
    }
    if (best == nullptr) break;
    // About as true and smaller is better.
    for (const LodMesh& c : candidates) {
      // With a best of 200 indices and error 0.10, one of 150 indices and error 0.108 takes over,
      // being under 0.11. A candidate smaller than the best also keeps within the size limit
      // checked above.
      if (c.indices.size() < best->indices.size() && c.error <= best->error * 1.1f) best = &c;
    }
    const LodMesh& lod = *best;
    // Taken before Append, as it is the position of the first new vertex: 800 floats so far make
    // 100 vertices, and the level's index 3 becomes 103.
    const auto base = static_cast<uint32_t>(vertices.size() / 8);
    Append(vertices, lod.positions, lod.normals, lod.uvs);
    gpu.levels[level] = {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(lod.indices.size()), lod.error};
    for (uint32_t index : lod.indices) indices.push_back(base + index);
  }
  return out;
}

const GpuMesh* MeshCache::Upload(const Mesh* mesh, Prepared prepared) {
  GpuMesh& gpu = prepared.gpu;
  const std::vector<float>& vertices = prepared.vertices;
  const std::vector<uint32_t>& indices = prepared.indices;
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(6 * sizeof(float)));
  // These four attributes step once an instance. No pointer is set here, so the caller must set
  // one before drawing.
  for (GLuint column = 3; column < 7; ++column) {
    glEnableVertexAttribArray(column);
    glVertexAttribDivisor(column, 1);
  }
  glGenBuffers(1, &gpu.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  return &meshes_.emplace(mesh, gpu).first->second;
}

namespace {

// Follows a sprite, material or skin to its textures. A null may land in the set; it matches
// nothing, as the caches hold no null key.
void AddTexturesOf(const Asset* asset, std::unordered_set<const Texture*>& out) {
  if (asset == nullptr) return;
  if (const auto* texture = dynamic_cast<const Texture*>(asset)) {
    out.insert(texture);
  } else if (const auto* sprite = dynamic_cast<const Sprite*>(asset)) {
    out.insert(sprite->texture);
  } else if (const auto* material = dynamic_cast<const Material*>(asset)) {
    out.insert(material->texture);
  } else if (const auto* skin = dynamic_cast<const GUISkin*>(asset)) {
    const auto styleTextures = [&out](const GUIStyle& style) {
      for (const GUIStyleState* state : {&style.normal, &style.hover, &style.active}) out.insert(state->background);
    };
    for (const GUIStyle* style : {&skin->box, &skin->button, &skin->label, &skin->textArea}) styleTextures(*style);
    for (const GUIStyle& style : skin->customStyles) styleTextures(style);
  }
}

void AddTexturesOf(const GameObject& object, bool inactiveToo, std::unordered_set<const Texture*>& out) {
  if (!inactiveToo && !object.activeInHierarchy()) return;
  for (const Component* component : object.GetComponents<Component>()) {
    for (const FieldInfo& field : component->Type().Fields()) {
      if (field.type.kind != FieldKind::kAsset) continue;
      const FieldValue value = field.read(*component);
      AddTexturesOf(value.asset, out);
      for (const FieldValue& item : value.items) AddTexturesOf(item.asset, out);
    }
  }
  for (const Transform* child : object.transform().children()) AddTexturesOf(child->gameObject(), inactiveToo, out);
}

// The pictures the objects name through their fields (the active ones
// only, or all), and the sky.
std::unordered_set<const Texture*> TexturesNamed(const World& world, bool inactiveToo) {
  std::unordered_set<const Texture*> out;
  for (const GameObject* root : world.Roots()) AddTexturesOf(*root, inactiveToo, out);
  AddTexturesOf(RenderSettings::skybox(), out);
  return out;
}

}  // namespace

void TextureSweep::AfterFrame(TextureCache& textures, const World* world) {
  // The count keeps falling while there is no world, so a world that arrives after the 120 frames
  // is swept at once.
  if (--framesToSweep_ > 0 || world == nullptr) return;
  framesToSweep_ = kSweepFrames;
  const int scene = world->activeScene();
  const bool newScene = scene != sweptScene_;
  sweptScene_ = scene;
  scenesSwept_ += newScene ? 1 : 0;
  // 0 on the first sweep that sees a scene, 1 on the next, 120 frames later. The release below
  // waits for that 1, so it runs once for a stay in a scene.
  sweepsInScene_ = newScene ? 0 : sweepsInScene_ + 1;
  const int gone = textures.Evict(kIdleFrames, TexturesNamed(*world, false));
  size_t released = 0;
  if (scenesSwept_ > 1 && sweepsInScene_ == 1) {
    const std::unordered_set<const Texture*> named = TexturesNamed(*world, true);
    released = Assets::ReleaseRemakeablePixels([&named](const Texture& t) { return named.contains(&t); });
  }
  if (gone > 0 || released > 0 || newScene) Application::ReturnFreedMemory();
}

}  // namespace rookshot::gl
