// The store's own art: six rifle models, four vests, three medical kits,
// three ammunition crates, four coin purses, the tinted materials they
// wear, the backing cards of the item planes, two currency icons and the
// clip that swings a plane in when the carousel moves.
//
// Index
//   - Materials: flat tints over "white"
//   - Rifles: one builder, six designs
//   - Armour, health kits, ammunition, coins
//   - Cards and icons
//   - The carousel clip
#include "content/store_art.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/canvas.h"
#include "content/mesh_builder.h"
#include "content/textures.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

// ---- Materials ---------------------------------------------------------------

struct Tint {
  const char* name;
  Color color;
};

constexpr std::array kTints{
    Tint{"store_olive", {0.36f, 0.4f, 0.24f, 1}},  Tint{"store_tan", {0.72f, 0.6f, 0.42f, 1}},
    Tint{"store_charcoal", {0.16f, 0.17f, 0.19f, 1}}, Tint{"store_steel", {0.5f, 0.56f, 0.62f, 1}},
    Tint{"store_red", {0.78f, 0.16f, 0.14f, 1}},   Tint{"store_cream", {0.95f, 0.93f, 0.86f, 1}},
    Tint{"store_gold", {0.96f, 0.76f, 0.22f, 1}},  Tint{"store_leather", {0.45f, 0.28f, 0.16f, 1}},
    Tint{"store_crate", {0.52f, 0.45f, 0.3f, 1}},  Tint{"store_card", {1, 1, 1, 1}},
};

void Materials() {
  const Texture* white = Assets::Find<Texture>("white");
  for (const Tint& tint : kTints) {
    auto material = std::make_unique<Material>(tint.name);
    material->texture = white;
    material->color = tint.color;
    Assets::Add(std::move(material));
  }
}

// ---- Rifles ------------------------------------------------------------------
// Muzzle along +x so the model lies across the card; origin at the trigger.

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

constexpr std::array kRifles{
    RifleSpec{Tile::kWood, 0.5f, 0.03f, 0, 0, 0, false, false, false},               // field carbine
    RifleSpec{Tile::kWood, 0.6f, 0.04f, 0.3f, 0.026f, 1, false, false, false},      // hunter
    RifleSpec{Tile::kGunMetal, 0.62f, 0.02f, 0.34f, 0.03f, 1, true, false, false},  // marksman
    RifleSpec{Tile::kTrim, 0.7f, 0.05f, 0.38f, 0.034f, 2, true, true, true},        // long-range
    RifleSpec{Tile::kPoleWood, 0.56f, 0.035f, 0.28f, 0.028f, 1, false, true, false},  // brush gun
    RifleSpec{Tile::kBarnRed, 0.78f, 0.045f, 0.44f, 0.04f, 2, true, true, true},    // heavy
};

// A round part along +x.
void TubeX(MeshBuilder& b, float x0, float x1, float y, float r0, float r1, int sides) {
  const Place saved = b.place();
  b.SetPlace(At({x0, y, 0}, {0, 0, -90}));
  b.Cylinder({}, x1 - x0, r0, r1, sides, true);
  b.SetPlace(saved);
}

void Rifle(int index, const RifleSpec& spec) {
  MeshBuilder b;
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
  if (spec.magazine > 0) {
    const float depth = spec.magazine == 2 ? 0.11f : 0.07f;
    b.Box({0.07f, -0.02f - depth * 0.5f, 0}, {0.075f, depth, 0.03f});
  }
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
  } else {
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
  b.Register("store_rifle_" + std::to_string(index));
}

// ---- Armour, health kits, ammunition, coins ------------------------------------

// A vest facing the camera (-z): plates, straps, pouches.
void Vest(int index) {
  MeshBuilder b;
  const float bulk = 0.04f + 0.012f * static_cast<float>(index);
  b.Box({0, 0, 0}, {0.42f, 0.5f, bulk});
  // Shoulder straps and the neck cut-out's edges.
  for (float x : {-0.15f, 0.15f}) b.Box({x, 0.3f, 0}, {0.09f, 0.12f, bulk * 0.8f});
  // Rows of pouches grow with the class.
  for (int row = 0; row < 1 + index / 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      b.Box({-0.13f + 0.13f * static_cast<float>(col), -0.14f + 0.13f * static_cast<float>(row), -bulk * 0.5f - 0.02f},
            {0.1f, 0.1f, 0.04f});
    }
  }
  if (index >= 2) b.Box({0, 0.08f, -bulk * 0.5f - 0.012f}, {0.3f, 0.14f, 0.024f});
  if (index == 3) {
    // Collar and shoulder guards.
    b.Box({0, 0.37f, 0.01f}, {0.3f, 0.06f, bulk + 0.03f});
    for (float x : {-0.25f, 0.25f}) b.Ellipsoid({x, 0.28f, 0}, {0.07f, 0.05f, 0.09f}, 4, 6, false);
  }
  b.Register("store_vest_" + std::to_string(index));
}

void HealthKits() {
  const std::array<Vector3, 3> sizes{Vector3{0.28f, 0.2f, 0.1f}, {0.38f, 0.26f, 0.14f}, {0.48f, 0.32f, 0.18f}};
  for (int i = 0; i < 3; ++i) {
    const Vector3 size = sizes[static_cast<size_t>(i)];
    MeshBuilder box;
    box.Box({}, size);
    box.Box({0, size.y * 0.5f + 0.02f, 0}, {size.x * 0.35f, 0.03f, 0.03f});  // handle
    box.Register("store_medkit_" + std::to_string(i));
    // The cross on the front.
    MeshBuilder cross;
    const float s = size.y * 0.55f;
    cross.Box({0, 0, -size.z * 0.5f - 0.004f}, {s, s * 0.32f, 0.01f});
    cross.Box({0, 0, -size.z * 0.5f - 0.004f}, {s * 0.32f, s, 0.01f});
    cross.Register("store_medkit_cross_" + std::to_string(i));
  }
}

void Ammunition() {
  for (int i = 0; i < 3; ++i) {
    const int columns = 3 + i * 2;
    MeshBuilder crate;
    crate.Box({0, -0.06f, 0}, {0.07f * static_cast<float>(columns) + 0.06f, 0.12f, 0.2f});
    crate.Box({0, 0.0f, -0.105f}, {0.07f * static_cast<float>(columns) + 0.07f, 0.02f, 0.012f});
    crate.Register("store_ammo_crate_" + std::to_string(i));
    // Rounds standing in the open crate.
    MeshBuilder rounds;
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < 2; ++r) {
        const float x = (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * 0.07f;
        const float z = r == 0 ? -0.04f : 0.04f;
        rounds.Cylinder({x, 0, z}, 0.1f, 0.018f, 0.018f, 8, true);
        rounds.Cylinder({x, 0.1f, z}, 0.05f, 0.018f, 0.004f, 8, true);
      }
    }
    rounds.Register("store_ammo_rounds_" + std::to_string(i));
  }
}

void Coins() {
  for (int i = 0; i < 4; ++i) {
    MeshBuilder b;
    const int stacks = 1 + i;
    for (int s = 0; s < stacks; ++s) {
      const int height = 3 + 2 * i + (s % 2);
      const float x = (static_cast<float>(s) - static_cast<float>(stacks - 1) * 0.5f) * 0.13f;
      const float z = (s % 2 == 0) ? 0 : 0.06f;
      for (int c = 0; c < height; ++c) {
        // A slight stagger reads as a stack of separate coins.
        const float wobble = 0.006f * std::sin(static_cast<float>(c * 7 + s));
        b.Cylinder({x + wobble, -0.2f + 0.022f * static_cast<float>(c), z}, 0.018f, 0.055f, 0.055f, 16, false);
      }
    }
    b.Register("store_coins_" + std::to_string(i));
  }
}

// ---- Cards and icons -----------------------------------------------------------

struct CardLook {
  const char* name;
  Color top;
  Color bottom;
  Color glow;
};

// Tiers from plain to precious; a category's items climb through them.
constexpr std::array kCards{
    CardLook{"store_card_field", {0.36f, 0.44f, 0.36f, 1}, {0.13f, 0.17f, 0.15f, 1}, {0.7f, 0.85f, 0.6f, 1}},
    CardLook{"store_card_blue", {0.26f, 0.42f, 0.62f, 1}, {0.09f, 0.13f, 0.22f, 1}, {0.55f, 0.8f, 1, 1}},
    CardLook{"store_card_violet", {0.46f, 0.3f, 0.62f, 1}, {0.14f, 0.09f, 0.22f, 1}, {0.85f, 0.65f, 1, 1}},
    CardLook{"store_card_gold", {0.7f, 0.52f, 0.2f, 1}, {0.24f, 0.15f, 0.06f, 1}, {1, 0.86f, 0.45f, 1}},
    CardLook{"store_card_red", {0.66f, 0.24f, 0.2f, 1}, {0.2f, 0.07f, 0.07f, 1}, {1, 0.6f, 0.5f, 1}},
};

void Card(Batch& batch, const CardLook& look) {
  constexpr int kSize = 256;
  Canvas canvas(kSize, kSize);
  canvas.Shade([&look](float x, float y) {
    Color c = Mix(look.top, look.bottom, y);
    // A soft spotlight behind the model.
    const float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.45f) * (y - 0.45f));
    c = Mix(c, look.glow, std::max(0.0f, 0.45f - d) * 0.9f);
    // Faint diagonal lines.
    const float stripe = std::fmod((x + y) * 24.0f, 1.0f) < 0.08f ? 0.06f : 0.0f;
    return Color{std::min(1.0f, c.r + stripe), std::min(1.0f, c.g + stripe), std::min(1.0f, c.b + stripe), 1};
  });
  const float half = kSize * 0.5f;
  canvas.Fill([half](Vector2 p) { return sdf::Outline(sdf::RoundBox(p, {half, half}, {half - 6, half - 6}, 18), 5); },
              WithAlpha(look.glow, 0.9f));
  canvas.AddTo(batch, look.name);
}

void Icons(Batch& batch) {
  constexpr int kSize = 64;
  const Vector2 centre{kSize * 0.5f, kSize * 0.5f};
  // A gold coin: rim, face, a raised star.
  Canvas coin(kSize, kSize);
  coin.Fill([centre](Vector2 p) { return sdf::Circle(p, centre, 29); }, Color{0.55f, 0.36f, 0.06f, 1});
  coin.Fill([centre](Vector2 p) { return sdf::Circle(p, centre, 25); }, Color{0.98f, 0.78f, 0.2f, 1});
  const std::vector<Vector2> star = Star(centre, 14, 6);
  coin.Fill([&star](Vector2 p) { return sdf::Polygon(p, star); }, Color{1, 0.93f, 0.6f, 1});
  coin.AddWithSprite(batch, "icon_coin");
  // A banknote for prices paid with real money.
  Canvas note(kSize, kSize);
  note.Fill([centre](Vector2 p) { return sdf::RoundBox(p, centre, {29, 18}, 4); }, Color{0.16f, 0.45f, 0.26f, 1});
  note.Fill([centre](Vector2 p) { return sdf::RoundBox(p, centre, {24, 13}, 3); }, Color{0.55f, 0.82f, 0.55f, 1});
  note.Fill([centre](Vector2 p) { return sdf::Circle(p, centre, 8); }, Color{0.16f, 0.45f, 0.26f, 1});
  note.AddWithSprite(batch, "icon_cash");
}

// ---- The carousel clip -----------------------------------------------------------

void CarouselClip() {
  // The plane swings in from the right and settles; 0.4 s, played at speed 2.
  auto clip = std::make_unique<AnimationClip>("StoreGunSelectionAnimation", 0.4f);
  clip->wrapMode = AnimationClip::WrapMode::kClamp;
  clip->AddPositionKey("", 0, {0.9f, 0, 0.3f});
  clip->AddPositionKey("", 0.25f, {-0.05f, 0, 0});
  clip->AddPositionKey("", 0.4f, {0, 0, 0});
  clip->AddEulerKey("", 0, {0, -35, 0});
  clip->AddEulerKey("", 0.4f, {0, 0, 0});
  clip->AddScaleKey("", 0, {0.7f, 0.7f, 0.7f});
  clip->AddScaleKey("", 0.4f, {1, 1, 1});
  Assets::Add(std::move(clip));
}

}  // namespace

void RegisterStoreArt() {
  Materials();
  for (size_t i = 0; i < kRifles.size(); ++i) Rifle(static_cast<int>(i), kRifles[i]);
  for (int i = 0; i < 4; ++i) Vest(i);
  HealthKits();
  Ammunition();
  Coins();
  Batch pictures;
  for (const CardLook& look : kCards) pictures.Repaintable([&look](Batch& b) { Card(b, look); });
  pictures.Repaintable(Icons);
  pictures.Register();
  CarouselClip();
}

}  // namespace rookshot::content
