/*
 * Builds the meshes, materials and scope sprite that the render benchmark draws, and hands them to
 * Assets. Terrain comes from Height, a function of world position that Chunk samples on its own
 * grid, so chunks can be built independently and still meet at their borders. The tree and the
 * crow are each two Ellipsoid calls appended to one mesh. RegisterRenderBenchAssets drives it all:
 * chunk geometry is made in parallel, while everything is added to Assets from the calling thread.
 */
#include "render_scene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/parallel.h"
#include "platform/assets.h"

namespace rookshot::bench {
namespace {

// 8 chunks of 25 units a side give 200 units, which the -100 origin in Chunk centres on zero.
// Changing either number moves the terrain off centre unless that origin changes too.
constexpr int kChunks = 8;
constexpr float kChunkSize = 25;
constexpr int kChunkQuads = 24;

// Takes world coordinates, not chunk ones. The last column of one chunk and the first of the next
// ask for the same x, so their edges have equal heights and leave no crack.
float Height(float x, float z) {
  return 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.6f * std::sin(x * 0.31f + z * 0.17f);
}

// A grid of quads over one chunk, in the chunk's own coordinates; fronts
// face up, wound clockwise from above.
std::unique_ptr<Mesh> Chunk(int i, int j) {
  auto mesh = std::make_unique<Mesh>("bench_terrain_" + std::to_string(i) + "_" + std::to_string(j));
  const float originX = -100 + static_cast<float>(i) * kChunkSize;
  const float originZ = -100 + static_cast<float>(j) * kChunkSize;
  const float step = kChunkSize / kChunkQuads;
  for (int z = 0; z <= kChunkQuads; ++z) {
    for (int x = 0; x <= kChunkQuads; ++x) {
      const float lx = static_cast<float>(x) * step;
      const float lz = static_cast<float>(z) * step;
      const float wx = originX + lx;
      const float wz = originZ + lz;
      mesh->positions.push_back({lx, Height(wx, wz), lz});
      // Central differences one unit apart, so the slopes need no division and go with a y of 1.
      // They sample past the chunk's edge, which keeps the lighting continuous across borders.
      const Vector3 n{Height(wx - 0.5f, wz) - Height(wx + 0.5f, wz), 1.0f, Height(wx, wz - 0.5f) - Height(wx, wz + 0.5f)};
      mesh->normals.push_back(n.Normalized());
      mesh->uvs.push_back({lx / 4, lz / 4});
    }
  }
  // There is one more vertex than quads along a side: 25 x 25 = 625 vertices and 24 x 24 x 6 =
  // 3456 indices.
  const uint32_t row = kChunkQuads + 1;
  for (uint32_t z = 0; z < kChunkQuads; ++z) {
    for (uint32_t x = 0; x < kChunkQuads; ++x) {
      const uint32_t a = z * row + x;
      mesh->indices.insert(mesh->indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  return mesh;
}

// An ellipsoid of rings x sides, fronts outward.
void Ellipsoid(Mesh& mesh, Vector3 centre, Vector3 radii, int rings, int sides) {
  // Indices start after the vertices already in the mesh, so parts can be appended. The trunk, at
  // 2 rings and 8 sides, adds 3 x 9 = 27 vertices, and the crown's indices then start at 27.
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  for (int r = 0; r <= rings; ++r) {
    const float phi = Mathf::kPi * static_cast<float>(r) / static_cast<float>(rings);
    // The last side repeats the first one's position so that u can reach 1 there instead of
    // wrapping back to 0.
    for (int s = 0; s <= sides; ++s) {
      const float theta = 2 * Mathf::kPi * static_cast<float>(s) / static_cast<float>(sides);
      const Vector3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      mesh.positions.push_back(centre + Vector3::Scale(unit, radii));
      // Dividing by the radii gives the direction square to an ellipsoid's surface; the unit
      // vector itself would be right for a sphere alone.
      mesh.normals.push_back(Vector3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z}.Normalized());
      mesh.uvs.push_back({static_cast<float>(s) / sides, static_cast<float>(r) / rings});
    }
  }
  const auto stride = static_cast<uint32_t>(sides + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
      const uint32_t a = base + r * stride + s;
      mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + stride, a + 1, a + stride + 1, a + stride});
    }
  }
}

const Material& Plain(const char* name, Color color) {
  auto material = std::make_unique<Material>(name);
  material->color = color;
  return static_cast<const Material&>(Assets::Add(std::move(material)));
}

// Black all round a clear circle, with thin cross hairs.
void Scope() {
  constexpr int kWidth = 320;
  constexpr int kHeight = 180;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = static_cast<float>(x) - kWidth / 2.0f;
      const float dy = static_cast<float>(y) - kHeight / 2.0f;
      // The clear circle has a radius of 180 x 0.45 = 81 pixels. Outside wins over hair, so the
      // cross hairs end at the circle.
      const bool outside = std::sqrt(dx * dx + dy * dy) > kHeight * 0.45f;
      const bool hair = std::fabs(dx) < 0.6f || std::fabs(dy) < 0.6f;
      // Alpha is the one channel written; the vector starts at zero, so the colour stays black
      // everywhere.
      pixels[(y * kWidth + x) * 4 + 3] = outside ? 255 : hair ? 200 : 0;
    }
  }
  const Texture& texture = Assets::Make<Texture>("bench_scope", kWidth, kHeight, std::move(pixels));
  Assets::Make<Sprite>("bench_scope", &texture, Rect{0, 0, kWidth, kHeight});
}

}  // namespace

void RegisterRenderBenchAssets() {
  // Side by side, as the game makes its own content.
  std::vector<std::unique_ptr<Mesh>> chunks(static_cast<size_t>(kChunks) * kChunks);
  // Each k writes its own slot, so the workers need no lock. For k = 10 the chunk is i = 1, j = 2,
  // with its origin at (-75, -50).
  content::ParallelFor(kChunks * kChunks, [&](int k) { chunks[static_cast<size_t>(k)] = Chunk(k / kChunks, k % kChunks); });
  for (auto& chunk : chunks) Assets::Add(std::move(chunk));
  auto tree = std::make_unique<Mesh>("bench_tree");
  Ellipsoid(*tree, {0, 1.5f, 0}, {0.25f, 1.5f, 0.25f}, 2, 8);  // trunk
  Ellipsoid(*tree, {0, 4.5f, 0}, {2.2f, 2.8f, 2.2f}, 12, 16);  // crown
  Assets::Add(std::move(tree));
  auto crow = std::make_unique<Mesh>("bench_crow");
  Ellipsoid(*crow, {0, 0, 0}, {0.12f, 0.12f, 0.3f}, 6, 8);
  Ellipsoid(*crow, {0, 0.02f, 0}, {0.6f, 0.02f, 0.12f}, 1, 4);  // wings
  Assets::Add(std::move(crow));
  Plain("bench_ground", {0.45f, 0.55f, 0.3f});
  Plain("bench_leaves", {0.2f, 0.42f, 0.18f});
  Plain("bench_crow", {0.08f, 0.08f, 0.1f});
  Scope();
}

}  // namespace rookshot::bench
