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

LodMesh ClusterMesh(const Mesh& mesh, int cells) {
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
  struct Cluster {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    int count = 0;
  };
  std::unordered_map<int64_t, uint32_t> clusterOf;
  std::vector<Cluster> clusters;
  std::vector<uint32_t> remap(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3& p = mesh.positions[i];
    // Vertices facing apart (the two sides of a thin wall) stay apart.
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
    const int64_t facing = (n.x > 0.5f ? 1 : n.x < -0.5f ? 2 : 0) + 3 * (n.y > 0.5f ? 1 : n.y < -0.5f ? 2 : 0) +
                           9 * (n.z > 0.5f ? 1 : n.z < -0.5f ? 2 : 0);
    const int64_t k = key(p) * 31 + facing;
    auto [it, fresh] = clusterOf.try_emplace(k, static_cast<uint32_t>(clusters.size()));
    if (fresh) clusters.push_back({{}, {}, i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{}, 0});
    Cluster& c = clusters[it->second];
    c.position += p;
    c.normal += n;
    ++c.count;
    remap[i] = it->second;
  }
  for (const Cluster& c : clusters) {
    out.positions.push_back(c.position / static_cast<float>(c.count));
    const Vector3 n = c.normal.Normalized();
    out.normals.push_back(n.SqrMagnitude() > 0 ? n : Vector3::Up());
    out.uvs.push_back(c.uv);
  }
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = remap[mesh.indices[t]];
    const uint32_t b = remap[mesh.indices[t + 1]];
    const uint32_t c = remap[mesh.indices[t + 2]];
    if (a == b || b == c || a == c) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  return out;
}

}  // namespace rookshot::gl
