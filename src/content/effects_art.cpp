// Index
//   - Pictures: the muzzle flash, a soft puff
//   - Materials: dust of earth, wood and stone; clods
//   - Meshes: the puff card, a splinter, a stone chip
//   - Sounds: wood and stone impacts, the clock's tick, the field cleared
#include "content/effects_art.h"

#include <array>
#include <cmath>
#include <memory>

#include "content/canvas.h"
#include "content/mesh_builder.h"
#include "content/noise.h"
#include "content/synth.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

// ---- Pictures --------------------------------------------------------------

// A hot core with uneven spikes round it, fading to nothing at the edge.
void MuzzleFlash(Batch& batch) {
  constexpr int kSize = 128;
  Canvas c(kSize, kSize);
  c.Shade([](float u, float v) {
    const float x = u * 2 - 1;
    const float y = v * 2 - 1;
    const float r = std::sqrt(x * x + y * y);
    const float angle = std::atan2(y, x);
    // Seven spikes of different reach.
    const float spikes = 0.45f + 0.4f * std::pow(std::fabs(std::sin(angle * 3.5f + 0.4f)), 6.0f) +
                         0.15f * std::pow(std::fabs(std::sin(angle * 5.0f)), 8.0f);
    const float glow = std::clamp(1.0f - r / spikes, 0.0f, 1.0f);
    const float core = std::clamp(1.0f - r / 0.22f, 0.0f, 1.0f);
    const Color hot = Mix(Rgb(0xff9a2e), Rgb(0xfff6d0), core);
    return WithAlpha(hot, std::min(1.0f, glow * glow * 1.4f + core));
  });
  c.AddTo(batch, "muzzle_flash");
}

// A round cloud with a ragged, noisy edge; white, tinted by its material.
void Puff(Batch& batch) {
  constexpr int kSize = 64;
  Canvas c(kSize, kSize);
  c.Shade([](float u, float v) {
    const float x = u * 2 - 1;
    const float y = v * 2 - 1;
    const float r = std::sqrt(x * x + y * y);
    const float ragged = 0.75f + 0.25f * ValueNoise(u * 6, v * 6, 17);
    const float a = std::clamp(1.0f - r / ragged, 0.0f, 1.0f);
    const float shade = 0.8f + 0.2f * ValueNoise(u * 9, v * 9, 23);
    return Color{shade, shade, shade, std::min(1.0f, a * 1.8f)};
  });
  c.AddTo(batch, "impact_puff");
}

// ---- Materials -------------------------------------------------------------

struct EffectMaterial {
  const char* name = nullptr;
  const char* texture = nullptr;
  Color tint;
  const char* shader = nullptr;
};

// Alpha under 1 draws the puffs blended; unlit, so they read in shade too.
constexpr std::array kEffectMaterials{
    EffectMaterial{"impact_dust", "impact_puff", Color{0.88f, 0.8f, 0.64f, 0.95f}, "unlit"},
    EffectMaterial{"impact_wood_dust", "impact_puff", Color{0.86f, 0.74f, 0.55f, 0.9f}, "unlit"},
    EffectMaterial{"impact_stone_dust", "impact_puff", Color{0.8f, 0.8f, 0.78f, 0.9f}, "unlit"},
    EffectMaterial{"impact_clod", "white", Color{0.33f, 0.25f, 0.17f, 1}, "lit"},
    EffectMaterial{"impact_splinter", "white", Color{0.85f, 0.7f, 0.48f, 1}, "lit"},
    EffectMaterial{"impact_chip", "white", Color{0.62f, 0.62f, 0.6f, 1}, "lit"},
};

// ---- Sounds ----------------------------------------------------------------

constexpr float kPeak = 0.89f;

Samples Noise(float seconds, float tau, Biquad filter, uint32_t seed) {
  Samples out = Silence(seconds);
  Rng rng(seed);
  for (size_t i = 0; i < out.size(); ++i) out[i] = filter(rng.Signed()) * Decay(TimeOf(i), tau, 0.0005f);
  return out;
}

Samples Tone(float seconds, float hz, float tau, float attack = 0.002f) {
  Samples out = Silence(seconds);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    out[i] = (Sine(hz * t) + 0.3f * Sine(2 * hz * t) + 0.12f * Sine(3 * hz * t)) * Decay(t, tau, attack);
  }
  return out;
}

void Done(Batch& batch, const char* name, Samples samples, float peak = kPeak) {
  FadeEnds(samples, 0.0005f, 0.01f);
  Normalize(samples, peak);
  AddClip(batch, name, std::move(samples));
}

}  // namespace

Batch MakeEffectArt() {
  Batch batch;
  batch.Repaintable(MuzzleFlash);
  batch.Repaintable(Puff);
  return batch;
}

void RegisterEffectMaterials() {
  for (const EffectMaterial& spec : kEffectMaterials) {
    auto material = std::make_unique<Material>(spec.name);
    material->texture = Assets::Find<Texture>(spec.texture);
    material->color = spec.tint;
    material->shader = spec.shader;
    Assets::Add(std::move(material));
  }
}

void RegisterEffectMeshes() {
  // A card seen from both sides, a unit across, facing -z like the quad.
  MeshBuilder puff;
  puff.TwoSided({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
  puff.Register("puff");
  // A sliver of wood a unit long.
  MeshBuilder splinter;
  splinter.Box({}, {0.14f, 0.08f, 1});
  splinter.Register("splinter");
  // A lumpy flake of stone a unit across.
  MeshBuilder chip;
  chip.Ellipsoid({}, {0.5f, 0.3f, 0.45f}, 3, 5, false, 0.3f, 71);
  chip.Register("chip");
}

Batch MakeEffectSounds() {
  Batch batch;
  // Into wood: a hard knock with a hollow ring and a crackle of splinters.
  Samples wood = Silence(0.45f);
  MixInto(wood, Noise(0.06f, 0.008f, Biquad::BandPass(1800, 1.4f), 301), 0, 1.0f);
  MixInto(wood, Tone(0.3f, 210, 0.05f), 0, 0.7f);
  MixInto(wood, Tone(0.2f, 530, 0.025f), 0, 0.3f);
  Rng rng(302);
  for (int k = 0; k < 8; ++k) {
    const float t = 0.02f + 0.15f * rng.Unit();
    MixInto(wood, Noise(0.012f, 0.002f, Biquad::BandPass(rng.Range(2500, 5000), 2.0f), 303 + k), t, 0.3f);
  }
  Done(batch, "impact_wood", std::move(wood));

  // Off stone: a sharp crack, a bright ringing whine and a patter of chips.
  Samples stone = Silence(0.6f);
  MixInto(stone, Noise(0.04f, 0.004f, Biquad::HighPass(2500), 311), 0, 1.0f);
  Samples whine = Silence(0.45f);
  for (size_t i = 0; i < whine.size(); ++i) {
    const float t = TimeOf(i);
    whine[i] = Sine((2600 - 900 * t) * t) * Decay(t, 0.12f, 0.01f);
  }
  MixInto(stone, whine, 0.01f, 0.35f);
  for (int k = 0; k < 6; ++k) {
    MixInto(stone, Noise(0.01f, 0.0015f, Biquad::BandPass(rng.Range(3000, 6000), 2.5f), 313 + k),
            0.05f + 0.3f * rng.Unit(), 0.25f);
  }
  Done(batch, "impact_stone", std::move(stone));

  // The clock in its last seconds: a short dry tick.
  Samples tick = Silence(0.08f);
  MixInto(tick, Noise(0.03f, 0.003f, Biquad::BandPass(3200, 3.0f), 321), 0, 1.0f);
  MixInto(tick, Tone(0.06f, 1400, 0.01f, 0.0005f), 0, 0.5f);
  Done(batch, "clock_tick", std::move(tick), 0.6f);

  // The field is cleared: a bright rising call of four notes and a held chord.
  Samples call = Silence(1.6f);
  const int notes[] = {67, 72, 76, 79};
  for (int k = 0; k < 4; ++k)
    MixInto(call, Tone(0.5f, NoteHz(notes[k]), 0.18f, 0.005f), 0.11f * static_cast<float>(k), 0.6f);
  for (int n : {72, 76, 79, 84}) MixInto(call, Tone(1.1f, NoteHz(n), 0.45f, 0.01f), 0.44f, 0.35f);
  Done(batch, "field_cleared", std::move(call));
  return batch;
}

}  // namespace rookshot::content
