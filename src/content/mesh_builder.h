// Builds low-poly meshes from placed primitives: boxes, cylinders and
// cones, ellipsoids, flat extruded outlines and single faces.
//
// Winding: a triangle (a, b, c) faces along Cross(b - a, c - a), which is
// clockwise as seen from the front in the left-handed world; the renderer
// culls the other side. Faceted parts get one normal per face, smooth ones
// one per vertex. Every face is turned away from a point inside its part,
// so primitives come out right under any Place, mirrors included.
//
// Each primitive is made around its own origin and then put in place by the
// current Place. UVs of a primitive span [0, 1] and are mapped
// into the current UV rectangle: an atlas cell, or (0, 0, n, n) to repeat a
// tiling texture n times.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace rookshot::content {

struct Place {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  Vector3 scale = Vector3::One();

  Vector3 Point(const Vector3& p) const;
  Vector3 Normal(const Vector3& n) const;
  bool Mirrors() const { return scale.x * scale.y * scale.z < 0; }
};

// A place from a position and Euler angles in degrees.
Place At(Vector3 position, Vector3 eulerDeg = {}, Vector3 scale = Vector3::One());

class MeshBuilder {
 public:
  void SetPlace(const Place& place) { place_ = place; }
  const Place& place() const { return place_; }
  void SetUv(const Rect& rect) { uv_ = rect; }

  // A vertex at a local point, placed now; returns its index.
  uint32_t Vertex(const Vector3& position, const Vector3& normal, Vector2 uv);
  // A triangle of vertices already added, turned away from the local point `inner`.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& inner);
  // A faceted triangle, or a quad with its corners in order round it,
  // turned away from the local point `inner`.
  void Face(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua, Vector2 ub, Vector2 uc,
            const Vector3& inner);
  void Face(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& inner);
  // A quad seen from both sides (grass blades, leaf cards).
  void TwoSided(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);

  // A box of `size` centred on `centre`.
  void Box(const Vector3& centre, const Vector3& size);
  // Along +y from `base`, `height` tall, radii at the bottom and top (0 makes
  // a cone), `sides` around; caps close the ends.
  void Cylinder(const Vector3& base, float height, float radiusBottom, float radiusTop, int sides, bool smooth,
                bool caps = true);
  // An ellipsoid of `radii` around `centre`; `bumps` pushes each vertex in or
  // out by up to that share of its radius (deterministic from `seed`).
  void Ellipsoid(const Vector3& centre, const Vector3& radii, int rings, int sides, bool smooth, float bumps = 0,
                 uint32_t seed = 0);
  // A flat outline in the x-z plane, star-shaped about the mean of its
  // points (a fan round it), extruded `thickness` along y about y = 0.
  void Slab(std::span<const Vector2> outlineXz, float thickness);

  // Everything of `other`, put in place by the current place.
  void Append(const MeshBuilder& other);

  size_t TriangleCount() const { return indices_.size() / 3; }
  std::unique_ptr<Mesh> Build(std::string name) const;
  // Builds and registers under `name`.
  const Mesh& Register(std::string name) const;

 private:
  Vector2 MapUv(Vector2 uv) const { return {uv_.x + uv.x * uv_.width, uv_.y + uv.y * uv_.height}; }
  // A faceted triangle of placed points, as wound.
  void Emit(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua, Vector2 ub, Vector2 uc);

  Place place_;
  Rect uv_{0, 0, 1, 1};
  std::vector<Vector3> positions_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<uint32_t> indices_;
};

}  // namespace rookshot::content
