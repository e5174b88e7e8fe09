#include "platform/backend/sdl/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace rookshot::gl {

namespace {

// The corners of the box round non-empty positions.
void Box(const std::vector<Vector3>& positions, Vector3& lo, Vector3& hi) {
  lo = hi = positions.front();
  for (const Vector3& p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
}

}  // namespace

void MeshBounds(const std::vector<Vector3>& positions, Vector3* center, float* radius) {
  if (positions.empty()) {
    *center = {};
    *radius = 0;
    return;
  }
  Vector3 lo, hi;
  Box(positions, lo, hi);
  *center = (lo + hi) * 0.5f;
  float r2 = 0;
  for (const Vector3& p : positions) r2 = std::max(r2, (p - *center).SqrMagnitude());
  *radius = std::sqrt(r2);
}

std::vector<bool> OpenEdgeVertices(const Mesh& mesh) {
  std::vector<bool> open(mesh.positions.size(), false);
  if (mesh.positions.empty()) return open;
  // Vertices by place, so the seams of a closed mesh (one place, two uvs)
  // do not read as open.
  // Places a hair apart are one: sin(2 pi) is not quite sin(0).
  Vector3 lo, hi;
  Box(mesh.positions, lo, hi);
  const float hair = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f}) * 1e-5f;
  std::unordered_map<uint64_t, uint32_t> placeOf;
  placeOf.reserve(mesh.positions.size());
  std::vector<uint32_t> place(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3& p = mesh.positions[i];
    // 21 bits an axis: two million hairs across the mesh.
    const auto q = [&](float v, float base) { return static_cast<uint64_t>(std::llround((v - base) / hair)) & 0x1FFFFF; };
    const uint64_t at = q(p.x, lo.x) << 42 | q(p.y, lo.y) << 21 | q(p.z, lo.z);
    place[i] = placeOf.try_emplace(at, static_cast<uint32_t>(placeOf.size())).first->second;
  }
  std::unordered_map<uint64_t, int> uses;
  uses.reserve(mesh.indices.size());
  const auto edge = [&](uint32_t a, uint32_t b) {
    const uint64_t pa = place[a], pb = place[b];
    return pa < pb ? pa << 32 | pb : pb << 32 | pa;
  };
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ++uses[edge(mesh.indices[t + k], mesh.indices[t + (k + 1) % 3])];
  }
  std::vector<bool> openPlace(placeOf.size(), false);
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = mesh.indices[t + k], b = mesh.indices[t + (k + 1) % 3];
      if (uses[edge(a, b)] == 1) openPlace[place[a]] = openPlace[place[b]] = true;
    }
  }
  // Every copy of a rim place: a faceted neighbour's corner there must stay too.
  for (size_t i = 0; i < open.size(); ++i) open[i] = openPlace[place[i]];
  return open;
}

LodMesh ClusterMesh(const Mesh& mesh, int cells, const std::vector<bool>& pinned) {
  LodMesh out;
  if (mesh.positions.empty() || cells < 1) return out;
  Vector3 lo, hi;
  Box(mesh.positions, lo, hi);
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f});
  const float cell = extent / static_cast<float>(cells);
  auto key = [&](const Vector3& p) {
    const auto q = [&](float v, float base) { return static_cast<int64_t>(std::floor((v - base) / cell)); };
    return (q(p.x, lo.x) * 73856093) ^ (q(p.y, lo.y) * 19349663) ^ (q(p.z, lo.z) * 83492791);
  };
  // A cell's vertices all move to one place, whatever they face: the corners
  // a faceted mesh repeats per face must stay together or it cracks open.
  struct Cell {
    Vector3 sum;
    int count = 0;
  };
  struct Cluster {
    int64_t cell = -1;  // none for a pinned vertex, which stays put
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
  };
  std::unordered_map<int64_t, Cell> cellsAt;
  cellsAt.reserve(mesh.positions.size());
  std::unordered_map<int64_t, uint32_t> clusterOf;
  clusterOf.reserve(mesh.positions.size());
  std::vector<Cluster> clusters;
  std::vector<uint32_t> remap(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3& p = mesh.positions[i];
    // Vertices facing apart (the two sides of a thin wall) keep their own normals.
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
    const int64_t facing = (n.x > 0.5f ? 1 : n.x < -0.5f ? 2 : 0) + 3 * (n.y > 0.5f ? 1 : n.y < -0.5f ? 2 : 0) +
                           9 * (n.z > 0.5f ? 1 : n.z < -0.5f ? 2 : 0);
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
    uint32_t id = static_cast<uint32_t>(clusters.size());
    if (i < pinned.size() && pinned[i]) {
      clusters.push_back({-1, p, {}, uv});
    } else {
      const int64_t cell = key(p);
      Cell& at = cellsAt[cell];
      at.sum += p;
      ++at.count;
      auto [it, fresh] = clusterOf.try_emplace(cell * 31 + facing, id);
      if (fresh) clusters.push_back({cell, {}, {}, uv});
      id = it->second;
    }
    clusters[id].normal += n;
    remap[i] = id;
  }
  for (const Cluster& c : clusters) {
    if (c.cell < 0) {
      out.positions.push_back(c.position);
    } else {
      const Cell& at = cellsAt[c.cell];
      out.positions.push_back(at.sum / static_cast<float>(at.count));
    }
    const Vector3 n = c.normal.Normalized();
    out.normals.push_back(n.SqrMagnitude() > 0 ? n : Vector3::Up());
    out.uvs.push_back(c.uv);
  }
  // Sliding along the surface changes nothing seen; moving off it does.
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
    const float off = std::fabs(Vector3::Dot(mesh.positions[i] - out.positions[remap[i]], n));
    out.error = std::max(out.error, off);
  }
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = remap[mesh.indices[t]];
    const uint32_t b = remap[mesh.indices[t + 1]];
    const uint32_t c = remap[mesh.indices[t + 2]];
    const std::vector<Vector3>& at = out.positions;
    if (at[a] == at[b] || at[b] == at[c] || at[a] == at[c]) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  return out;
}

}  // namespace rookshot::gl
