#include "content/rifles.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/mesh_builder.h"
#include "content/textures.h"

namespace rookshot::content {
namespace {

// Built with the muzzle along +x, origin at the trigger; play turns it.
struct RifleSpec {
  Tile stock;        // atlas tile of the furniture
  float barrel;      // length ahead of the action
  float stockDrop;   // how far the butt sits below the bore
  float scope;       // scope length (0: iron sights)
  float scopeWidth;  // objective radius
  int magazine;      // 0 none (internal), 1 box, 2 long box
  bool bipod;
  bool brake;        // muzzle brake
  bool thumbhole;    // skeleton stock
};

constexpr std::array<RifleSpec, kRifleDesigns> kRifles{{
    {Tile::kWood, 0.5f, 0.03f, 0.24f, 0.024f, 0, false, false, false},        // field carbine
    {Tile::kWood, 0.6f, 0.04f, 0.3f, 0.026f, 1, false, false, false},         // hunter
    {Tile::kGunMetal, 0.62f, 0.02f, 0.34f, 0.03f, 1, true, false, false},     // marksman
    {Tile::kTrim, 0.7f, 0.05f, 0.38f, 0.034f, 2, true, true, true},           // long-range
    {Tile::kPoleWood, 0.4f, 0.035f, 0.16f, 0.032f, 1, false, true, false},    // brush gun: stubby scope
    {Tile::kBarnRed, 0.78f, 0.045f, 0.44f, 0.04f, 2, true, true, true},       // heavy
}};

// Where the magazine hangs, in the build frame.
constexpr Vector3 kMagazineAt{0.07f, -0.02f, 0};

// A round part along +x.
void TubeX(MeshBuilder& b, float x0, float x1, float y, float r0, float r1, int sides) {
  const Place saved = b.place();
  b.SetPlace(At({x0, y, 0}, {0, 0, -90}));
  b.Cylinder({}, x1 - x0, r0, r1, sides, true);
  b.SetPlace(saved);
}

void Body(MeshBuilder& b, const RifleSpec& spec) {
  b.SetUv(TileUv(spec.stock));
  // Butt, wrist, forend.
  b.Box({-0.36f, -0.02f - spec.stockDrop, 0}, {0.2f, 0.12f + spec.stockDrop, 0.044f});
  if (spec.thumbhole) {
    b.Box({-0.22f, 0.03f, 0}, {0.14f, 0.03f, 0.04f});
    b.Box({-0.22f, -0.07f - spec.stockDrop, 0}, {0.14f, 0.03f, 0.04f});
  } else {
    b.Box({-0.2f, -0.02f - spec.stockDrop * 0.5f, 0}, {0.16f, 0.07f, 0.04f});
  }
  b.Box({0.14f, -0.005f, 0}, {0.34f, 0.05f, 0.046f});
  b.SetUv(TileUv(Tile::kGunMetal));
  b.Box({0.02f, 0.024f, 0}, {0.26f, 0.038f, 0.036f});
  b.Box({-0.465f, -0.02f - spec.stockDrop, 0}, {0.014f, 0.13f + spec.stockDrop, 0.048f});
  TubeX(b, 0.15f, 0.15f + spec.barrel, 0.026f, 0.014f, 0.011f, 10);
  if (spec.brake) TubeX(b, 0.15f + spec.barrel, 0.2f + spec.barrel, 0.026f, 0.019f, 0.019f, 8);
  // Trigger and guard.
  b.Box({0, -0.036f, 0}, {0.008f, 0.03f, 0.006f});
  b.Box({0.005f, -0.056f, 0}, {0.07f, 0.006f, 0.01f});
  if (spec.scope > 0) {
    const float y = 0.09f;
    const float x0 = -0.06f;
    const float x1 = x0 + spec.scope;
    TubeX(b, x0, x1, y, 0.019f, 0.019f, 12);
    TubeX(b, x1, x1 + 0.07f, y, 0.019f, spec.scopeWidth, 12);
    TubeX(b, x0 - 0.06f, x0, y, spec.scopeWidth * 0.85f, 0.019f, 12);
    b.Box({x0 + spec.scope * 0.45f, y + 0.025f, 0}, {0.014f, 0.02f, 0.014f});
    for (float x : {x0 + 0.04f, x1 - 0.04f}) b.Box({x, 0.058f, 0}, {0.02f, 0.03f, 0.03f});
    b.SetUv(TileUv(Tile::kLens));
    TubeX(b, x1 + 0.07f, x1 + 0.072f, y, spec.scopeWidth * 0.9f, spec.scopeWidth * 0.9f, 12);
    TubeX(b, x0 - 0.062f, x0 - 0.06f, y, spec.scopeWidth * 0.75f, spec.scopeWidth * 0.75f, 12);
  } else {
    // Iron sights: a post at the muzzle, a notch over the action.
    b.Box({0.12f + spec.barrel, 0.05f, 0}, {0.01f, 0.022f, 0.006f});
    b.Box({-0.04f, 0.052f, 0}, {0.012f, 0.018f, 0.02f});
  }
  if (spec.bipod) {
    b.SetUv(TileUv(Tile::kMetal));
    for (float z : {-0.03f, 0.03f}) {
      const Place saved = b.place();
      b.SetPlace(At({0.26f, -0.02f, z}, {z * 400, 0, -160}));
      b.Cylinder({}, 0.16f, 0.006f, 0.005f, 6, false);
      b.SetPlace(saved);
    }
  }
}

// From its own origin down; an internal magazine shows only its floorplate.
void Magazine(MeshBuilder& b, const RifleSpec& spec) {
  b.SetUv(TileUv(Tile::kGunMetal));
  if (spec.magazine == 0) {
    b.Box({0, -0.006f, 0}, {0.07f, 0.012f, 0.034f});
    return;
  }
  const float depth = spec.magazine == 2 ? 0.11f : 0.07f;
  b.Box({0, -depth * 0.5f, 0}, {0.075f, depth, 0.03f});
  b.Box({0, -depth - 0.004f, 0}, {0.082f, 0.008f, 0.034f});
}

// The bolt handle, for the store's whole rifle (play has its moving bolt).
void BoltHandle(MeshBuilder& b) {
  b.SetUv(TileUv(Tile::kMetal));
  b.Box({-0.05f, 0.03f, -0.035f}, {0.012f, 0.01f, 0.04f});
  b.Ellipsoid({-0.05f, 0.028f, -0.058f}, {0.011f, 0.011f, 0.011f}, 4, 6, true);
}

// Halfway between butt plate and muzzle (or the scope's front, if further).
float MidLength(const RifleSpec& spec) {
  const float butt = -0.472f;
  const float muzzle = 0.15f + spec.barrel + (spec.brake ? 0.05f : 0.0f);
  const float scopeFront = spec.scope - 0.06f + 0.072f;
  return (butt + std::max(muzzle, scopeFront)) * 0.5f;
}

}  // namespace

void RegisterRifles() {
  // +x of the build frame onto +z, the way the player holds it.
  const Place held = At({}, {0, -90, 0});
  for (int i = 0; i < kRifleDesigns; ++i) {
    const RifleSpec& spec = kRifles[static_cast<size_t>(i)];
    const std::string name = "rifle_model_" + std::to_string(i);
    MeshBuilder body;
    Body(body, spec);
    MeshBuilder magazine;
    Magazine(magazine, spec);

    MeshBuilder play;
    play.SetPlace(held);
    play.Append(body);
    play.Register(name);
    MeshBuilder playMagazine;
    playMagazine.SetPlace(held);
    playMagazine.Append(magazine);
    playMagazine.Register(name + "_magazine");

    // Centred on its length, so one scale fits every rifle to its card.
    MeshBuilder whole;
    whole.Append(body);
    whole.SetPlace(At(kMagazineAt));
    whole.Append(magazine);
    whole.SetPlace({});
    BoltHandle(whole);
    MeshBuilder centred;
    centred.SetPlace(At({-MidLength(spec), 0, 0}));
    centred.Append(whole);
    centred.Register("store_rifle_" + std::to_string(i));
  }
}

}  // namespace rookshot::content
