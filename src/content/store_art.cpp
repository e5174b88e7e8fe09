// The store's own art (the rifles are in rifles.cpp): four vests, three medical kits,
// three ammunition crates, four coin purses, the tinted materials they
// wear, the backing cards of the item planes, two currency icons and the
// clip that swings a plane in when the carousel moves.
//
// Index
//   - Materials: flat tints over "white"
//   - Armour, health kits, ammunition, coins
//   - Cards and icons
//   - The carousel clip
#include "content/store_art.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>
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

// ---- Armour, health kits, ammunition, coins ------------------------------------

// A vest facing the camera (-z): two front panels over a back panel (the
// back shows through the V of the neck), a raised chest plate from the
// second class up; the trim (straps, belt, pouches, buckles) is its own
// mesh for a darker material.
void Vest(int index) {
  const float bulk = 0.035f + 0.01f * static_cast<float>(index);
  // Outlines in (x, y), drawn as slabs turned to face -z.
  const auto slab = [](MeshBuilder& b, std::span<const Vector2> outline, float thickness, float z) {
    const Place saved = b.place();
    b.SetPlace(At({0, 0, z}, {-90, 0, 0}));
    b.Slab(outline, thickness);
    b.SetPlace(saved);
  };
  MeshBuilder shell;
  // The left front panel: hem, side, armhole, shoulder, the V of the neck.
  const std::array<Vector2, 9> left{Vector2{-0.2f, -0.26f}, {-0.012f, -0.26f}, {-0.012f, 0.02f}, {-0.06f, 0.17f},
                                    {-0.085f, 0.31f},      {-0.18f, 0.31f},   {-0.19f, 0.22f},  {-0.215f, 0.14f},
                                    {-0.215f, -0.2f}};
  std::array<Vector2, 9> right{};
  for (size_t i = 0; i < left.size(); ++i) right[left.size() - 1 - i] = {-left[i].x, left[i].y};
  slab(shell, left, bulk, 0);
  slab(shell, right, bulk, 0);
  if (index >= 1) {
    // A plate in a padded carrier over the chest.
    const std::array<Vector2, 8> plate{Vector2{-0.15f, -0.08f}, {0.15f, -0.08f}, {0.16f, 0.06f},  {0.12f, 0.14f},
                                       {0.05f, 0.16f},         {-0.05f, 0.16f}, {-0.12f, 0.14f}, {-0.16f, 0.06f}};
    slab(shell, plate, 0.02f + 0.006f * static_cast<float>(index), -bulk * 0.5f - 0.008f);
  }
  shell.Register("store_vest_" + std::to_string(index));

  MeshBuilder trim;
  const float front = -bulk * 0.5f;
  // The back panel in the lining's colour, seen through the V of the neck.
  const std::array<Vector2, 10> back{Vector2{-0.205f, -0.25f}, {0.205f, -0.25f}, {0.205f, 0.1f}, {0.17f, 0.19f},
                                     {0.16f, 0.3f},         {0.09f, 0.3f},    {-0.09f, 0.3f}, {-0.16f, 0.3f},
                                     {-0.17f, 0.19f},       {-0.205f, 0.1f}};
  slab(trim, back, bulk * 0.8f, bulk * 0.9f);
  if (index == 0) {
    // Quilted seams across the padded chest; the plate covers it from the
    // second class up.
    for (float y : {0.0f, 0.08f, 0.16f}) {
      for (float x : {-0.11f, 0.11f}) trim.Box({x, y, front - 0.002f}, {0.18f, 0.008f, 0.006f});
    }
  }
  // Shoulder straps over the top, and the belt round the waist.
  for (float x : {-0.132f, 0.132f}) trim.Box({x, 0.3f, bulk * 0.45f}, {0.1f, 0.035f, bulk * 2.2f});
  trim.Box({0, -0.2f, front - 0.006f}, {0.44f, 0.07f, 0.014f});
  for (float x : {-0.07f, 0.07f}) trim.Box({x, -0.2f, front - 0.016f}, {0.04f, 0.05f, 0.012f});  // buckles
  // Pouches on the belt, a row more from the third class, each with a flap.
  const int rows = index >= 2 ? 2 : 1;
  for (int row = 0; row < rows; ++row) {
    const float y = -0.13f + 0.1f * static_cast<float>(row);
    for (int col = 0; col < 3; ++col) {
      const float x = -0.12f + 0.12f * static_cast<float>(col);
      trim.Box({x, y, front - 0.03f}, {0.085f, 0.08f, 0.045f});
      trim.Box({x, y + 0.035f, front - 0.055f}, {0.09f, 0.025f, 0.01f});
    }
  }
  if (index == 3) {
    // Collar and shoulder guards.
    trim.Box({0, 0.33f, bulk * 0.6f}, {0.22f, 0.05f, bulk + 0.02f});
    for (float x : {-0.2f, 0.2f}) trim.Ellipsoid({x, 0.27f, bulk * 0.3f}, {0.06f, 0.05f, 0.08f}, 4, 8, true);
  }
  trim.Register("store_vest_" + std::to_string(index) + "_trim");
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
