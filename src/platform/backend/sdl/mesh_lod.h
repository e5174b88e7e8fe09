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
  // The farthest any vertex moved off its own surface (along its normal),
  // in mesh units: how far the coarse shape strays from the full one.
  float error = 0;
};

// `cells` cells along the longest side of the mesh's bounds. Vertices
// marked in `pinned` keep their place (see OpenEdgeVertices).
LodMesh ClusterMesh(const Mesh& mesh, int cells, const std::vector<bool>& pinned = {});

// The vertices on edges only one triangle uses: the rim of an open mesh,
// such as a terrain chunk, where its neighbour meets it. Moving them would
// open cracks between the two.
std::vector<bool> OpenEdgeVertices(const Mesh& mesh);

// The bounding sphere of the positions (centre of the box, farthest point).
void MeshBounds(const std::vector<Vector3>& positions, Vector3* center, float* radius);

}  // namespace rookshot::gl
