/*
 * Builds triangle meshes out of simple shapes, gathering positions, normals, uvs and indices in
 * parallel arrays. Shapes are described in local space and put through the current place as they
 * are added, so a later change of place leaves earlier geometry alone. Flat shapes go through Face
 * and Emit, which give each triangle its own three vertices; smooth ones share vertices through
 * Vertex and Triangle. Winding is settled by a point inside the shape, so callers need not order
 * corners for it. Build copies the result into a mesh, and Register also hands that mesh to the
 * assets.
 */
#include "content/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/noise.h"

namespace rookshot::content {

Vector3 Place::Point(const Vector3& p) const { return position + rotation * Vector3::Scale(scale, p); }

// Divides by the scale where Point multiplies, so a normal stays perpendicular to a surface
// stretched unevenly. With scale {2, 1, 1}, the slope direction (1, -1, 0) becomes (2, -1, 0) and
// its normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing; their dot product is still 0. No
// scale component may be zero.
Vector3 Place::Normal(const Vector3& n) const {
  return (rotation * Vector3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).Normalized();
}

Place At(Vector3 position, Vector3 eulerDeg, Vector3 scale) { return {position, Quaternion::Euler(eulerDeg), scale}; }

uint32_t MeshBuilder::Vertex(const Vector3& position, const Vector3& normal, Vector2 uv) {
  positions_.push_back(place_.Point(position));
  normals_.push_back(place_.Normal(normal));
  uvs_.push_back(MapUv(uv));
  return static_cast<uint32_t>(positions_.size() - 1);
}

// The indexed vertices are already placed but `inner` is local, so only `inner` goes through the
// place here; the place must not change between Vertex and this call. The corners are swapped when
// the cross product points towards `inner`, which also rights the winding under a mirroring place.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& inner) {
  const Vector3& pa = positions_[a];
  const Vector3 n = Vector3::Cross(positions_[b] - pa, positions_[c] - pa);
  const Vector3 centroid = (pa + positions_[b] + positions_[c]) / 3.0f;
  if (Vector3::Dot(n, centroid - place_.Point(inner)) < 0) std::swap(b, c);
  indices_.insert(indices_.end(), {a, b, c});
}

// Expects points already placed and wound; the flat normal follows their order.
void MeshBuilder::Emit(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua, Vector2 ub, Vector2 uc) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  // Cones and poles make slivers of no area; they would carry no normal.
  const float length = n.Magnitude();
  // The cross product's length is both edge lengths times the sine of the angle between them, so
  // this tests the angle at `a` and not the size: tiny but well-shaped triangles are kept.
  if (length <= 1e-5f * (b - a).Magnitude() * (c - a).Magnitude() || length <= 0) return;
  const Vector3 unit = n / length;
  const auto base = static_cast<uint32_t>(positions_.size());
  positions_.insert(positions_.end(), {a, b, c});
  normals_.insert(normals_.end(), {unit, unit, unit});
  uvs_.insert(uvs_.end(), {MapUv(ua), MapUv(ub), MapUv(uc)});
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Face(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua, Vector2 ub, Vector2 uc,
                       const Vector3& inner) {
  const Vector3 pa = place_.Point(a);
  Vector3 pb = place_.Point(b);
  Vector3 pc = place_.Point(c);
  const Vector3 n = Vector3::Cross(pb - pa, pc - pa);
  if (Vector3::Dot(n, (pa + pb + pc) / 3.0f - place_.Point(inner)) < 0) {
    std::swap(pb, pc);
    // The uvs swap along with their corners, or the texture would be skewed on the flipped
    // triangles.
    std::swap(ub, uc);
  }
  Emit(pa, pb, pc, ua, ub, uc);
}

void MeshBuilder::Face(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& inner) {
  Face(a, b, c, {0, 1}, {1, 1}, {1, 0}, inner);
  Face(a, c, d, {0, 1}, {1, 0}, {0, 0}, inner);
}

// There is no inside to test against, so both triangles are emitted in both windings. The two
// sides get separate vertices because their normals are opposite.
void MeshBuilder::TwoSided(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  const Vector3 pa = place_.Point(a), pb = place_.Point(b), pc = place_.Point(c), pd = place_.Point(d);
  Emit(pa, pb, pc, {0, 1}, {1, 1}, {1, 0});
  Emit(pa, pc, pd, {0, 1}, {1, 0}, {0, 0});
  Emit(pa, pc, pb, {0, 1}, {1, 0}, {1, 1});
  Emit(pa, pd, pc, {0, 1}, {0, 0}, {1, 0});
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size) {
  const Vector3 h = size * 0.5f;
  auto corner = [&](float sx, float sy, float sz) { return centre + Vector3{sx * h.x, sy * h.y, sz * h.z}; };
  // Each side: bottom-left, bottom-right, top-right, top-left seen from outside.
  Face(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), centre);
  Face(corner(1, -1, 1), corner(-1, -1, 1), corner(-1, 1, 1), corner(1, 1, 1), centre);
  Face(corner(-1, -1, 1), corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), centre);
  Face(corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1), centre);
  Face(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), centre);
  Face(corner(-1, -1, 1), corner(1, -1, 1), corner(1, -1, -1), corner(-1, -1, -1), centre);
}

void MeshBuilder::Cylinder(const Vector3& base, float height, float radiusBottom, float radiusTop, int sides,
                           bool smooth, bool caps) {
  const Vector3 mid = base + Vector3{0, height * 0.5f, 0};
  auto ring = [&](int i, float radius, float y) {
    const float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(sides);
    return base + Vector3{radius * std::cos(a), y, radius * std::sin(a)};
  };
  if (smooth) {
    // Leans the side normals by the taper: radii 2 and 1 over height 1 give slope 1, a normal
    // tilted 45 degrees upwards. The height must not be zero.
    const float slope = (radiusBottom - radiusTop) / height;
    std::vector<uint32_t> bottom, top;
    // One column more than there are sides: the last repeats the first position with u = 1, so the
    // texture does not run backwards across the closing side.
    for (int i = 0; i <= sides; ++i) {
      const float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(sides);
      const Vector3 normal = Vector3{std::cos(a), slope, std::sin(a)}.Normalized();
      const float u = static_cast<float>(i) / static_cast<float>(sides);
      bottom.push_back(Vertex(ring(i, radiusBottom, 0), normal, {u, 1}));
      top.push_back(Vertex(ring(i, radiusTop, height), normal, {u, 0}));
    }
    for (int i = 0; i < sides; ++i) {
      Triangle(bottom[i], bottom[i + 1], top[i + 1], mid);
      // At a pointed top both top vertices coincide, and Triangle, unlike Emit, does not drop
      // triangles without area. The first triangle alone closes the cone's side.
      if (radiusTop > 0) Triangle(bottom[i], top[i + 1], top[i], mid);
    }
  } else {
    for (int i = 0; i < sides; ++i) {
      const float u0 = static_cast<float>(i) / static_cast<float>(sides);
      const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
      const Vector3 b0 = ring(i, radiusBottom, 0), b1 = ring(i + 1, radiusBottom, 0);
      const Vector3 t0 = ring(i, radiusTop, height), t1 = ring(i + 1, radiusTop, height);
      Face(b0, b1, t1, {u0, 1}, {u1, 1}, {u1, 0}, mid);
      Face(b0, t1, t0, {u0, 1}, {u1, 0}, {u0, 0}, mid);
    }
  }
  if (!caps) return;
  // Caps go through Face even on a smooth cylinder, so their vertices are separate from the side's
  // and the rim stays a hard edge.
  for (const auto& [radius, y] : {std::pair{radiusBottom, 0.0f}, std::pair{radiusTop, height}}) {
    if (radius <= 0) continue;
    const Vector3 centre = base + Vector3{0, y, 0};
    for (int i = 0; i < sides; ++i) {
      const float a0 = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(sides);
      const float a1 = 2.0f * Mathf::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
      Face(centre, ring(i, radius, y), ring(i + 1, radius, y), {0.5f, 0.5f},
           {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)},
           {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)}, mid);
    }
  }
}

void MeshBuilder::Ellipsoid(const Vector3& centre, const Vector3& radii, int rings, int sides, bool smooth, float bumps,
                            uint32_t seed) {
  auto unit = [&](int i, int j) {
    // The poles exactly on the axis, so their fans close without slivers.
    if (i == 0) return Vector3::Up();
    if (i == rings) return Vector3::Down();
    const float theta = Mathf::kPi * static_cast<float>(i) / static_cast<float>(rings);
    const float phi = 2.0f * Mathf::kPi * static_cast<float>(j) / static_cast<float>(sides);
    return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
  };
  auto point = [&](int i, int j) {
    // The poles and the seam share one bump so the surface stays closed.
    const int key = (i == 0 || i == rings) ? 0 : j % sides;
    // Scales the point along its ray from the centre: with bumps 0.2, a hash of 0.75 gives 1 + 0.2
    // * 0.5 = 1.1.
    const float f = 1.0f + bumps * (HashUnit(i, key, seed) * 2.0f - 1.0f);
    return centre + Vector3::Scale(radii, unit(i, j)) * f;
  };
  auto uv = [&](int i, int j) {
    return Vector2{static_cast<float>(j) / static_cast<float>(sides),
                   static_cast<float>(i) / static_cast<float>(rings)};
  };
  if (smooth) {
    std::vector<uint32_t> grid;
    for (int i = 0; i <= rings; ++i) {
      for (int j = 0; j <= sides; ++j) {
        const Vector3 u = unit(i, j);
        grid.push_back(
            Vertex(point(i, j), Vector3{u.x / radii.x, u.y / radii.y, u.z / radii.z}.Normalized(), uv(i, j)));
      }
    }
    // Rows hold sides + 1 vertices because of the repeated seam: with 6 sides, at(2, 3) is 2 * 7 +
    // 3 = 17.
    auto at = [&](int i, int j) { return grid[static_cast<size_t>(i) * (sides + 1) + j]; };
    for (int i = 0; i < rings; ++i) {
      for (int j = 0; j < sides; ++j) {
        // Next to a pole one of a cell's two triangles has two corners on the pole, so it is
        // skipped: the first in the top row, the second in the bottom row.
        if (i > 0) Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1), centre);
        if (i < rings - 1) Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j), centre);
      }
    }
    return;
  }
  // No pole checks are needed here, since Emit drops the triangles that collapse there.
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sides; ++j) {
      Face(point(i, j), point(i, j + 1), point(i + 1, j + 1), uv(i, j), uv(i, j + 1), uv(i + 1, j + 1), centre);
      Face(point(i, j), point(i + 1, j + 1), point(i + 1, j), uv(i, j), uv(i + 1, j + 1), uv(i + 1, j), centre);
    }
  }
}

// The outline's y becomes z, and the slab is centred on y = 0. Top and bottom are fans around the
// mean of the corners, so every edge must be in plain view of that mean; a deeply notched outline
// would be covered wrongly. The outline may run either way round but must not be empty.
void MeshBuilder::Slab(std::span<const Vector2> outlineXz, float thickness) {
  Vector2 mean{0, 0};
  Vector2 lo = outlineXz.front(), hi = outlineXz.front();
  for (const Vector2& p : outlineXz) {
    mean += p / static_cast<float>(outlineXz.size());
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float half = thickness * 0.5f;
  const Vector3 inner{mean.x, 0, mean.y};
  auto flat = [&](Vector2 p) {
    // Stretches the outline's bounds over 0 to 1: for x from -2 to 2, x = 1 maps to 0.75. The
    // floor prevents a division by zero when the outline has no extent along an axis.
    return Vector2{(p.x - lo.x) / std::max(hi.x - lo.x, 1e-6f), (p.y - lo.y) / std::max(hi.y - lo.y, 1e-6f)};
  };
  for (size_t i = 0; i < outlineXz.size(); ++i) {
    const Vector2 a = outlineXz[i];
    const Vector2 b = outlineXz[(i + 1) % outlineXz.size()];
    for (float y : {half, -half}) {
      Face({mean.x, y, mean.y}, {a.x, y, a.y}, {b.x, y, b.y}, flat(mean), flat(a), flat(b), inner);
    }
    Face({a.x, -half, a.y}, {b.x, -half, b.y}, {b.x, half, b.y}, {a.x, half, a.y}, inner);
  }
}

void MeshBuilder::Append(const MeshBuilder& other) {
  const auto base = static_cast<uint32_t>(positions_.size());
  for (size_t i = 0; i < other.positions_.size(); ++i) {
    positions_.push_back(place_.Point(other.positions_[i]));
    normals_.push_back(place_.Normal(other.normals_[i]));
    uvs_.push_back(other.uvs_[i]);
  }
  // A mirroring place reverses the winding, and there is no inner point here to test against, so
  // two corners of each triangle are exchanged instead.
  const bool mirror = place_.Mirrors();
  for (size_t i = 0; i + 2 < other.indices_.size(); i += 3) {
    const uint32_t a = base + other.indices_[i];
    const uint32_t b = base + other.indices_[i + 1];
    const uint32_t c = base + other.indices_[i + 2];
    indices_.insert(indices_.end(), {a, mirror ? c : b, mirror ? b : c});
  }
}

std::unique_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto mesh = std::make_unique<Mesh>(std::move(name));
  mesh->positions = positions_;
  mesh->normals = normals_;
  mesh->uvs = uvs_;
  mesh->indices = indices_;
  return mesh;
}

const Mesh& MeshBuilder::Register(std::string name) const {
  return static_cast<const Mesh&>(Assets::Add(Build(std::move(name))));
}

}  // namespace rookshot::content
