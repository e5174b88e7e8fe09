// Index
//   - Primitives: quad, cube, sphere, cylinder
//   - Crow: body (with legs), head, beak, wings, tail, the fallen crow
//   - Terrain: each environment's height field and its blended second layer
//   - Vegetation: pines, oaks, bushes, grass, rocks
//   - Props: fence, barn, ruined wall, windmill and rotor, power pole and line
//   - Rifle: stock and barrel, bolt, magazine; the bullet
//
// Props of several surfaces use the "props" atlas (content/textures.h), so
// each stays one mesh with one material.
#include "content/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/effects_art.h"
#include "content/mesh_builder.h"
#include "content/noise.h"
#include "content/textures.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

constexpr std::array kLooks{
    MeshLook{"quad", "default"},
    MeshLook{"puff", "impact_dust"},
    MeshLook{"splinter", "impact_splinter"},
    MeshLook{"chip", "impact_chip"},
    MeshLook{"cube", "default"},
    MeshLook{"sphere", "default"},
    MeshLook{"cylinder", "default"},
    MeshLook{"crow_body", "crow_black"},
    MeshLook{"crow_legs", "crow_black"},
    MeshLook{"crow_head", "crow_black"},
    MeshLook{"crow_beak", "crow_beak"},
    MeshLook{"crow_wing_l", "crow_black"},
    MeshLook{"crow_wing_r", "crow_black"},
    MeshLook{"crow_tail", "crow_black"},
    MeshLook{"crow_dead", "crow_black"},
    MeshLook{"feather", "crow_black"},
    MeshLook{"tree_pine", "props"},
    MeshLook{"tree_oak", "props"},
    MeshLook{"bush", "leaves"},
    MeshLook{"grass_patch", "grass"},
    MeshLook{"rock", "rock"},
    MeshLook{"fence", "wood"},
    MeshLook{"barn", "props"},
    MeshLook{"ruin_wall", "stone"},
    MeshLook{"windmill", "props"},
    MeshLook{"windmill_rotor", "props"},
    MeshLook{"power_pole", "props"},
    MeshLook{"power_line", "metal"},
    MeshLook{"rifle", "props"},
    MeshLook{"rifle_bolt", "props"},
    MeshLook{"rifle_magazine", "props"},
    MeshLook{"bullet", "brass"},
    MeshLook{"terrain_farm", "ground_farm"},
    MeshLook{"terrain_wood", "ground_wood"},
    MeshLook{"terrain_village", "ground_village"},
    MeshLook{"terrain_farm_blend", "ground_farm_blend"},
    MeshLook{"terrain_wood_blend", "ground_wood_blend"},
    MeshLook{"terrain_village_blend", "ground_village_blend"},
};

// A box stretched between two points: beams, braces, branches.
void Beam(MeshBuilder& b, const Vector3& from, const Vector3& to, float width, float depth) {
  const Vector3 d = to - from;
  const Place saved = b.place();
  b.SetPlace({(from + to) * 0.5f, Quaternion::LookRotation(d), Vector3::One()});
  b.Box({}, {width, depth, d.Magnitude()});
  b.SetPlace(saved);
}

// ---- Primitives ------------------------------------------------------------

void Quad() {
  auto quad = std::make_unique<Mesh>("quad");
  quad->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  quad->normals.assign(4, Vector3{0, 0, -1});
  quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->indices = {0, 2, 1, 0, 3, 2};
  Assets::Add(std::move(quad));
}

void Primitives() {
  Quad();
  MeshBuilder cube;
  cube.Box({}, Vector3::One());
  cube.Register("cube");
  MeshBuilder sphere;
  sphere.Ellipsoid({}, {0.5f, 0.5f, 0.5f}, 12, 20, true);
  sphere.Register("sphere");
  // One unit tall, centred, like the cube.
  MeshBuilder cylinder;
  cylinder.Cylinder({0, -0.5f, 0}, 1, 0.5f, 0.5f, 20, true);
  cylinder.Register("cylinder");
}

// ---- Crow ------------------------------------------------------------------
// About 0.42 from beak tip to tail tip in the rest pose of content/clips.h.

MeshBuilder CrowBody() {
  MeshBuilder b;
  b.Ellipsoid({}, {0.058f, 0.06f, 0.1f}, 6, 8, false, 0.04f, 1);
  return b;
}

// A part of their own, so a bird on the wing can tuck them up.
MeshBuilder CrowLegs() {
  MeshBuilder b;
  // Legs and feet reach y = -0.12, the perch, from the body's centre.
  for (float x : {-0.022f, 0.022f}) {
    b.Cylinder({x, -0.118f, 0.005f}, 0.07f, 0.006f, 0.007f, 4, false, false);
    b.Box({x, -0.117f, 0.02f}, {0.008f, 0.005f, 0.04f});
    b.Box({x, -0.117f, -0.008f}, {0.006f, 0.005f, 0.022f});
  }
  return b;
}

MeshBuilder CrowHead() {
  MeshBuilder b;
  b.Ellipsoid({}, {0.036f, 0.038f, 0.047f}, 5, 7, false, 0.03f, 2);
  return b;
}

MeshBuilder CrowBeak() {
  // A cone along +z, flattened, from the head's front.
  MeshBuilder b;
  b.SetPlace(At({}, {90, 0, 0}, {1, 1, 0.7f}));
  b.Cylinder({}, 0.058f, 0.016f, 0.0f, 5, false);
  return b;
}

MeshBuilder CrowWingLeft() {
  // Spread to the left (-x) from the shoulder, leading edge forward, the
  // primaries split into fingers at the tip.
  const std::array<Vector2, 14> outline{{
      {0.0f, 0.035f},
      {-0.09f, 0.045f},
      {-0.16f, 0.035f},
      {-0.22f, 0.005f},
      {-0.262f, -0.02f},
      {-0.24f, -0.035f},
      {-0.265f, -0.05f},
      {-0.238f, -0.062f},
      {-0.25f, -0.08f},
      {-0.21f, -0.085f},
      {-0.16f, -0.095f},
      {-0.1f, -0.1f},
      {-0.04f, -0.088f},
      {0.0f, -0.06f},
  }};
  MeshBuilder b;
  b.Slab(outline, 0.012f);
  return b;
}

MeshBuilder CrowTail() {
  const std::array<Vector2, 6> outline{{
      {-0.022f, 0.01f},
      {0.022f, 0.01f},
      {0.048f, -0.115f},
      {0.02f, -0.132f},
      {-0.02f, -0.132f},
      {-0.048f, -0.115f},
  }};
  MeshBuilder b;
  b.Slab(outline, 0.008f);
  return b;
}

void Crow() {
  const MeshBuilder body = CrowBody();
  const MeshBuilder legs = CrowLegs();
  const MeshBuilder head = CrowHead();
  const MeshBuilder beak = CrowBeak();
  const MeshBuilder wing = CrowWingLeft();
  const MeshBuilder tail = CrowTail();
  body.Register("crow_body");
  legs.Register("crow_legs");
  head.Register("crow_head");
  beak.Register("crow_beak");
  wing.Register("crow_wing_l");
  MeshBuilder right;
  right.SetPlace(At({}, {}, {-1, 1, 1}));
  right.Append(wing);
  right.Register("crow_wing_r");
  tail.Register("crow_tail");

  // Lying on its side on the ground, one wing spread flat, the other
  // half open, the head thrown back.
  MeshBuilder dead;
  auto add = [&dead](const MeshBuilder& part, Vector3 position, Vector3 euler, Vector3 scale = Vector3::One()) {
    dead.SetPlace(At(position, euler, scale));
    dead.Append(part);
  };
  add(body, {0, 0.058f, 0}, {0, 0, 82});
  add(legs, {0, 0.058f, 0}, {0, 0, 82});
  add(head, {0.01f, 0.04f, 0.12f}, {-25, 20, 75});
  add(beak, {0.02f, 0.03f, 0.16f}, {20, 35, 75});
  add(wing, {-0.01f, 0.008f, 0.03f}, {0, -15, 4});
  add(wing, {0.0f, 0.11f, 0.02f}, {-70, 100, 20}, {-0.8f, 1, 1});
  add(tail, {0.0f, 0.05f, -0.09f}, {0, 12, 80});
  dead.Register("crow_dead");

  // One loose feather, a unit long along +y: a tapered vane either side of
  // a thin shaft, seen from both sides as it tumbles.
  MeshBuilder feather;
  feather.TwoSided({-0.08f, 0.15f, 0}, {0, 0, 0}, {0, 1, 0}, {-0.12f, 0.7f, 0});
  feather.TwoSided({0, 0, 0}, {0.1f, 0.2f, 0}, {0.14f, 0.65f, 0}, {0, 1, 0});
  feather.Register("feather");
}

// ---- Terrain ---------------------------------------------------------------

// An environment's ground: 320 m square about its origin (the field's middle
// is 20 m ahead of it), flat wherever props, perches and crows stand, so the
// flat box collider under it matches, and rising into hills towards the
// edges so each field has its own skyline.
struct TerrainShape {
  const char* name;
  uint32_t seed;
  float hills;     // metres at the highest
  float flatX;     // half width of the flat middle
  float flatZ;     // half depth of the flat middle, about z = 15 (local)
};

constexpr float kTerrainSide = 320;
// Cells a side: under the triangle count of a prop, the hills still smooth.
constexpr int kTerrainCells = 31;
// The ground texture repeats every so many metres, the blend layer's at a
// length that never lines up with it, so neither pattern shows.
constexpr float kGroundTile = 9;
constexpr float kBlendTile = 41;
// The blend layer floats this far above the ground: enough to stay clear of
// it in the depth buffer out to the fog.
constexpr float kBlendLift = 0.06f;

float TerrainHeight(const TerrainShape& t, float x, float z) {
  const float d = std::max(std::fabs(x) / t.flatX, std::fabs(z - 15) / t.flatZ);
  const float rise = SmoothStep(1.0f, 1.7f, d);
  if (rise <= 0) return 0;
  const float ridge = Fbm(x / 55 + 40, z / 55 + 40, t.seed, 4);
  return t.hills * rise * (0.35f + 0.65f * ridge);
}

void Terrain(const TerrainShape& t) {
  MeshBuilder ground;
  MeshBuilder blend;
  constexpr int kSide = kTerrainCells + 1;
  constexpr float kCell = kTerrainSide / kTerrainCells;
  constexpr float kHalf = kTerrainSide / 2;
  constexpr size_t kPoints = static_cast<size_t>(kSide) * kSide;
  std::vector<uint32_t> g, b;
  g.reserve(kPoints);
  b.reserve(kPoints);
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const float x = static_cast<float>(i) * kCell - kHalf;
      const float z = static_cast<float>(j) * kCell - kHalf;
      const float y = TerrainHeight(t, x, z);
      // Slope from the neighbours' heights, for a smooth normal.
      const float dx = TerrainHeight(t, x + kCell, z) - TerrainHeight(t, x - kCell, z);
      const float dz = TerrainHeight(t, x, z + kCell) - TerrainHeight(t, x, z - kCell);
      const Vector3 normal = Vector3{-dx, 2 * kCell, -dz}.Normalized();
      g.push_back(ground.Vertex({x, y, z}, normal, {x / kGroundTile, z / kGroundTile}));
      b.push_back(blend.Vertex({x, y + kBlendLift, z}, normal, {x / kBlendTile, z / kBlendTile}));
    }
  }
  for (int j = 0; j < kTerrainCells; ++j) {
    for (int i = 0; i < kTerrainCells; ++i) {
      const int k = j * kSide + i;
      const float x = (static_cast<float>(i) + 0.5f) * kCell - kHalf;
      const float z = (static_cast<float>(j) + 0.5f) * kCell - kHalf;
      // Faces up: away from a point well under the cell.
      const Vector3 under{x, TerrainHeight(t, x, z) - 50, z};
      const auto cell = [&](MeshBuilder& m, const std::vector<uint32_t>& v) {
        m.Triangle(v[k], v[k + 1], v[k + kSide + 1], under);
        m.Triangle(v[k], v[k + kSide + 1], v[k + kSide], under);
      };
      cell(ground, g);
      cell(blend, b);
    }
  }
  const std::string name = std::string("terrain_") + t.name;
  ground.Register(name);
  blend.Register(name + "_blend");
}

void Terrains() {
  Terrain({"farm", 201, 16, 90, 95});
  Terrain({"wood", 202, 26, 95, 100});
  Terrain({"village", 203, 10, 70, 80});
}

// ---- Vegetation ------------------------------------------------------------

void Pine() {
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kBark));
  b.Cylinder({}, 7.5f, 0.24f, 0.05f, 7, false, false);
  b.SetUv(TileUv(Tile::kPineNeedles));
  for (int k = 0; k < 5; ++k) {
    const float kf = static_cast<float>(k);
    b.SetPlace(At({0, 1.5f + kf * 1.25f, 0}, {0, kf * 23.0f, 0}));
    b.Cylinder({}, 2.5f - kf * 0.22f, 2.0f - kf * 0.34f, 0.0f, 8, false);
  }
  b.Register("tree_pine");
}

void Oak() {
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kBark));
  // The trunk runs on up into the crown, so no view (nor a coarse level of
  // detail that pulls the crown's underside up) shows leaves over a gap.
  b.Cylinder({}, 4.8f, 0.36f, 0.16f, 8, false, false);
  const std::array<Vector3, 4> branchEnds{
      {{1.6f, 4.6f, 0.4f}, {-1.4f, 4.8f, -0.6f}, {0.2f, 5.2f, 1.5f}, {-0.3f, 5.0f, -1.5f}}};
  for (const Vector3& end : branchEnds) Beam(b, {0, 3.0f, 0}, end, 0.18f, 0.18f);
  b.SetUv(TileUv(Tile::kLeaves));
  struct Blob {
    Vector3 centre;
    Vector3 radii;
  };
  const std::array<Blob, 6> canopy{{
      {{0, 5.0f, 0}, {2.2f, 1.5f, 2.1f}},
      {{1.5f, 4.6f, 0.5f}, {1.3f, 1.1f, 1.3f}},
      {{-1.4f, 4.8f, -0.5f}, {1.4f, 1.2f, 1.3f}},
      {{0.3f, 5.9f, -0.7f}, {1.3f, 1.0f, 1.2f}},
      {{-0.4f, 4.5f, 1.4f}, {1.3f, 1.0f, 1.2f}},
      {{0.5f, 4.4f, -1.5f}, {1.1f, 0.9f, 1.1f}},
  }};
  uint32_t seed = 10;
  for (const Blob& blob : canopy) b.Ellipsoid(blob.centre, blob.radii, 5, 8, false, 0.14f, seed++);
  b.Register("tree_oak");
}

void Bush() {
  MeshBuilder b;
  b.Ellipsoid({0, 0.45f, 0}, {0.7f, 0.5f, 0.6f}, 5, 7, false, 0.15f, 21);
  b.Ellipsoid({0.45f, 0.35f, 0.2f}, {0.45f, 0.38f, 0.42f}, 4, 6, false, 0.15f, 22);
  b.Ellipsoid({-0.4f, 0.32f, -0.15f}, {0.45f, 0.35f, 0.4f}, 4, 6, false, 0.15f, 23);
  b.Ellipsoid({0.05f, 0.3f, -0.45f}, {0.4f, 0.3f, 0.35f}, 4, 6, false, 0.15f, 24);
  b.Register("bush");
}

void GrassPatch() {
  // Blades leaning every way over a disc half a metre across.
  MeshBuilder b;
  Rng rng(31);
  for (int i = 0; i < 36; ++i) {
    const float angle = rng.Range(0, 2 * Mathf::kPi);
    const float radius = 0.5f * std::sqrt(rng.Unit());
    const Vector3 root{radius * std::cos(angle), 0, radius * std::sin(angle)};
    const float height = rng.Range(0.22f, 0.45f);
    const float facing = rng.Range(0, 180);
    const float lean = rng.Range(-25, 25);
    b.SetPlace(At(root, {lean, facing, 0}));
    b.SetUv({rng.Range(0, 0.7f), 0, 0.3f, 1});
    b.TwoSided({-0.018f, 0, 0}, {0.018f, 0, 0}, {0.002f, height, 0}, {-0.002f, height, 0});
  }
  b.Register("grass_patch");
}

void RockMesh() {
  MeshBuilder b;
  b.SetUv({0, 0, 2, 2});
  b.Ellipsoid({0, 0.28f, 0}, {0.8f, 0.5f, 0.65f}, 5, 8, false, 0.2f, 41);
  b.Register("rock");
}

// ---- Props -----------------------------------------------------------------

void Fence() {
  // Three metres along x, posts at both ends and the middle.
  MeshBuilder b;
  for (float x : {-1.5f, 0.0f, 1.5f}) b.Box({x, 0.6f, 0}, {0.12f, 1.2f, 0.12f});
  b.SetUv({0, 0, 1, 0.25f});
  for (float y : {0.45f, 0.95f}) b.Box({0, y, 0.085f}, {3.1f, 0.11f, 0.05f});
  b.Register("fence");
}

void Barn() {
  // 8 wide (x), 10 deep (z), walls 5 high, ridge at 7.5; doors on both gables.
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kBarnRed));
  b.Box({0, 2.5f, 0}, {8, 5, 10});
  for (float z : {-5.0f, 5.0f}) b.Face({-4, 5, z}, {4, 5, z}, {0, 7.5f, z}, {0, 1}, {1, 1}, {0.5f, 0}, {0, 5, 0});
  b.SetUv(TileUv(Tile::kRoof));
  const float slope = std::atan2(2.7f, 4.4f) * Mathf::kRad2Deg;
  for (float side : {-1.0f, 1.0f}) {
    b.SetPlace(At({side * 2.2f, 6.3f, 0}, {0, 0, -side * slope}));
    b.Box({}, {5.25f, 0.14f, 10.8f});
  }
  b.SetPlace({});
  b.SetUv(TileUv(Tile::kTrim));
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * 5.04f;
    // Door frame with its cross brace, and the hayloft window's frame.
    b.Box({-1.6f, 1.8f, z}, {0.18f, 3.6f, 0.1f});
    b.Box({1.6f, 1.8f, z}, {0.18f, 3.6f, 0.1f});
    b.Box({0, 3.6f, z}, {3.38f, 0.18f, 0.1f});
    Beam(b, {-1.5f, 0.1f, z}, {1.5f, 3.5f, z}, 0.16f, 0.08f);
    Beam(b, {1.5f, 0.1f, z}, {-1.5f, 3.5f, z}, 0.16f, 0.08f);
    for (float x : {-0.8f, 0.8f}) b.Box({x, 5.4f, z}, {0.14f, 1.4f, 0.1f});
    for (float y : {4.7f, 6.1f}) b.Box({0, y, z}, {1.74f, 0.14f, 0.1f});
    b.Box({0, 0.05f, z}, {8.1f, 0.1f, 0.12f});
  }
  b.SetUv(TileUv(Tile::kGunMetal));
  for (float side : {-1.0f, 1.0f}) b.Box({0, 5.4f, side * 5.01f}, {1.46f, 1.26f, 0.06f});
  b.Register("barn");
}

void RuinWall() {
  // Six metres along x, 0.6 thick, coursed blocks under a broken top line,
  // a window gap, and fallen blocks at its foot.
  MeshBuilder b;
  b.SetUv({0, 0, 0.5f, 0.5f});
  Rng rng(51);
  constexpr float kRow = 0.42f;
  for (int row = 0; row < 8; ++row) {
    const float y = (static_cast<float>(row) + 0.5f) * kRow;
    float x = -3.0f + (row % 2 == 0 ? 0.0f : -0.35f);
    while (x < 3.0f) {
      const float width = rng.Range(0.55f, 0.95f);
      const float x0 = std::max(x, -3.0f);
      const float x1 = std::min(x + width, 3.0f);
      x += width;
      const float centre = (x0 + x1) * 0.5f;
      const float top = 3.3f - 0.25f * std::fabs(centre + 0.8f) - 0.9f * ValueNoise(centre * 1.3f, 0, 52);
      const bool window = std::fabs(centre - 0.3f) < 0.55f && y > 1.1f && y < 2.3f;
      if (y + kRow * 0.5f > top || window || x1 - x0 < 0.1f) continue;
      b.Box({centre, y, rng.Range(-0.03f, 0.03f)}, {x1 - x0 - 0.03f, kRow - 0.03f, 0.6f});
    }
  }
  for (int i = 0; i < 4; ++i) {
    b.SetPlace(At({rng.Range(-2.5f, 2.5f), 0.15f, rng.Range(0.6f, 1.3f)}, {0, rng.Range(0, 90), rng.Range(-8, 8)}));
    b.Box({}, {rng.Range(0.5f, 0.8f), 0.38f, 0.5f});
  }
  b.Register("ruin_wall");
}

void Windmill() {
  // A farm windmill: a steel lattice tower nine metres high, the gearbox on
  // top, its vane pointing back. The rotor is its own mesh, so it can turn:
  // it goes at (0, 9.5, -0.75), facing -z.
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kMetal));
  constexpr float kTop = 9.0f;
  const std::array<Vector2, 4> corners{{{-1.2f, -1.2f}, {1.2f, -1.2f}, {1.2f, 1.2f}, {-1.2f, 1.2f}}};
  auto leg = [&](int i, float y) {
    const float t = y / kTop;
    const Vector2 c = corners[static_cast<size_t>(i)] * (1.0f - 0.78f * t);
    return Vector3{c.x, y, c.y};
  };
  for (int i = 0; i < 4; ++i) Beam(b, leg(i, 0), leg(i, kTop), 0.09f, 0.09f);
  const std::array<float, 4> levels{0.4f, 2.8f, 5.2f, 7.4f};
  for (size_t l = 0; l < levels.size(); ++l) {
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      Beam(b, leg(i, levels[l]), leg(j, levels[l]), 0.06f, 0.06f);
      if (l + 1 < levels.size()) Beam(b, leg(i, levels[l]), leg(j, levels[l + 1]), 0.04f, 0.04f);
    }
  }
  b.Box({0, kTop, 0}, {0.9f, 0.08f, 0.9f});
  b.SetUv(TileUv(Tile::kGunMetal));
  b.Box({0, kTop + 0.5f, -0.1f}, {0.42f, 0.42f, 1.1f});
  b.SetPlace(At({0, kTop + 0.5f, -0.65f}, {90, 0, 0}));
  b.Cylinder({}, 0.12f, 0.12f, 0.12f, 8, false);
  b.SetPlace({});
  b.SetUv(TileUv(Tile::kMetal));
  Beam(b, {0, kTop + 0.5f, 0.3f}, {0, kTop + 0.6f, 2.4f}, 0.06f, 0.06f);
  b.SetPlace(At({0, kTop + 0.65f, 2.6f}, {0, 0, 90}));
  const std::array<Vector2, 4> vane{{{-0.5f, -0.4f}, {0.6f, -0.25f}, {0.6f, 0.55f}, {-0.5f, 0.5f}}};
  b.Slab(vane, 0.03f);
  b.Register("windmill");

  MeshBuilder rotor;
  rotor.SetUv(TileUv(Tile::kGunMetal));
  rotor.SetPlace(At({}, {90, 0, 0}));
  rotor.Cylinder({0, -0.05f, 0}, 0.15f, 0.22f, 0.22f, 8, false);
  rotor.SetUv(TileUv(Tile::kMetal));
  for (int i = 0; i < 12; ++i) {
    // Each blade twisted into the wind about its own radius.
    const float angle = 30.0f * static_cast<float>(i);
    rotor.SetPlace({{}, Quaternion::Euler(0, 0, angle) * Quaternion::Euler(90 + 22, 0, 0), Vector3::One()});
    const std::array<Vector2, 4> blade{{{0.25f, -0.06f}, {1.85f, -0.24f}, {1.85f, 0.24f}, {0.25f, 0.06f}}};
    rotor.Slab(blade, 0.02f);
  }
  // Two steel rings tie the blades into one wheel: far off it reads as a
  // wheel of sails, not as loose sticks that come and go.
  rotor.SetPlace({});
  rotor.SetUv(TileUv(Tile::kGunMetal));
  for (const float radius : {1.0f, 1.8f}) {
    for (int i = 0; i < 12; ++i) {
      const float a = Mathf::kPi / 6.0f * static_cast<float>(i);
      const float b = Mathf::kPi / 6.0f * static_cast<float>(i + 1);
      Beam(rotor, {radius * std::cos(a), radius * std::sin(a), 0}, {radius * std::cos(b), radius * std::sin(b), 0},
           0.05f, 0.05f);
    }
  }
  rotor.Register("windmill_rotor");
}

void PowerPole() {
  // Eight metres, a cross-arm at 7.4 with three insulators; wires hang
  // from (x, 7.66, 0) for x = -1, 0.35, 1.
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kPoleWood));
  b.Cylinder({}, 8, 0.15f, 0.11f, 7, false);
  b.Box({0, 7.4f, 0}, {2.4f, 0.12f, 0.12f});
  Beam(b, {0, 6.7f, 0.02f}, {-0.8f, 7.35f, 0.02f}, 0.06f, 0.06f);
  Beam(b, {0, 6.7f, 0.02f}, {0.8f, 7.35f, 0.02f}, 0.06f, 0.06f);
  b.SetUv(TileUv(Tile::kTrim));
  for (float x : {-1.0f, 0.35f, 1.0f}) b.Cylinder({x, 7.46f, 0}, 0.2f, 0.05f, 0.035f, 6, false);
  b.Register("power_pole");

  // One metre along +z: scale z to the span between two poles.
  MeshBuilder line;
  line.SetPlace(At({}, {90, 0, 0}));
  line.Cylinder({}, 1, 0.012f, 0.012f, 4, false, false);
  line.Register("power_line");
}

// ---- Rifle -----------------------------------------------------------------
// Muzzle along +z, origin at the trigger. The bolt and the magazine are
// their own meshes for the "bolt" and "reload" clips (content/clips.h).

// A round part along +z from `z0` to `z1` on the axis through (x, y).
void Tube(MeshBuilder& b, float x, float y, float z0, float z1, float r0, float r1, int sides) {
  const Place saved = b.place();
  b.SetPlace(At({x, y, z0}, {90, 0, 0}));
  b.Cylinder({}, z1 - z0, r0, r1, sides, true);
  b.SetPlace(saved);
}

void Rifle() {
  MeshBuilder b;
  b.SetUv(TileUv(Tile::kWood));
  // Stock: butt, wrist and forend.
  b.Box({0, -0.03f, -0.36f}, {0.042f, 0.13f, 0.2f});
  Beam(b, {0, -0.02f, -0.26f}, {0, 0.0f, -0.06f}, 0.038f, 0.06f);
  b.Box({0, -0.005f, 0.18f}, {0.044f, 0.05f, 0.42f});
  b.SetUv(TileUv(Tile::kGunMetal));
  b.Box({0, 0.022f, 0.05f}, {0.036f, 0.036f, 0.24f});
  b.Box({0, 0.0f, -0.4575f}, {0.046f, 0.135f, 0.015f});
  Tube(b, 0, 0.025f, 0.17f, 0.72f, 0.013f, 0.01f, 10);
  // Trigger and guard.
  b.Box({0, -0.035f, 0.0f}, {0.006f, 0.03f, 0.008f});
  b.Box({0, -0.055f, 0.005f}, {0.01f, 0.006f, 0.07f});
  // Scope on two rings.
  Tube(b, 0, 0.085f, -0.04f, 0.22f, 0.019f, 0.019f, 12);
  Tube(b, 0, 0.085f, 0.22f, 0.3f, 0.019f, 0.03f, 12);
  Tube(b, 0, 0.085f, 0.3f, 0.34f, 0.03f, 0.03f, 12);
  Tube(b, 0, 0.085f, -0.1f, -0.04f, 0.026f, 0.019f, 12);
  Tube(b, 0, 0.085f, -0.13f, -0.1f, 0.026f, 0.026f, 12);
  b.Box({0, 0.09f, 0.07f}, {0.008f, 0.05f, 0.012f});
  for (float z : {0.0f, 0.15f}) b.Box({0, 0.055f, z}, {0.03f, 0.03f, 0.02f});
  b.SetUv(TileUv(Tile::kLens));
  Tube(b, 0, 0.085f, 0.341f, 0.343f, 0.026f, 0.026f, 12);
  Tube(b, 0, 0.085f, -0.133f, -0.131f, 0.022f, 0.022f, 12);
  b.Register("rifle");

  // The bolt: along +z from its origin, the handle out to the right.
  MeshBuilder bolt;
  bolt.SetUv(TileUv(Tile::kMetal));
  Tube(bolt, 0, 0, 0, 0.11f, 0.009f, 0.009f, 8);
  Beam(bolt, {0, 0, 0.015f}, {0.05f, -0.015f, 0.01f}, 0.007f, 0.007f);
  bolt.Ellipsoid({0.052f, -0.016f, 0.01f}, {0.011f, 0.011f, 0.011f}, 4, 6, true);
  bolt.Register("rifle_bolt");

  // The magazine: hangs down from its origin.
  MeshBuilder magazine;
  magazine.SetUv(TileUv(Tile::kGunMetal));
  magazine.Box({0, -0.035f, 0}, {0.03f, 0.07f, 0.075f});
  magazine.Box({0, -0.073f, 0.002f}, {0.034f, 0.008f, 0.082f});
  magazine.Register("rifle_magazine");

  // The bullet, nose along +z.
  MeshBuilder bullet;
  Tube(bullet, 0, 0, -0.02f, 0.01f, 0.0055f, 0.0055f, 8);
  Tube(bullet, 0, 0, 0.01f, 0.028f, 0.0055f, 0.0008f, 8);
  bullet.Register("bullet");
}

}  // namespace

std::span<const MeshLook> MeshLooks() { return kLooks; }

void RegisterMeshes() {
  Primitives();
  RegisterEffectMeshes();
  Terrains();
  Crow();
  Pine();
  Oak();
  Bush();
  GrassPatch();
  RockMesh();
  Fence();
  Barn();
  RuinWall();
  Windmill();
  PowerPole();
  Rifle();
}

}  // namespace rookshot::content
