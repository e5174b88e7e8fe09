// Coarser versions of a mesh for distant objects, by vertex clustering:
// vertices in one grid cell merge into their average, triangles that
// collapse are dropped. Crude, but cheap and good enough far away.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets.h"

namespace rookshot::gl {

struct LodMesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;  // into these vertices
};

// `cells` cells along the longest side of the mesh's bounds.
LodMesh ClusterMesh(const Mesh& mesh, int cells);

// The bounding sphere of the positions (centre of the box, farthest point).
void MeshBounds(const std::vector<Vector3>& positions, Vector3* center, float* radius);

}  // namespace rookshot::gl
