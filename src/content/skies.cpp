// Each sky is a function of the view direction: a zenith-to-horizon
// gradient, the sun's disc and glow, a warm band round the sun at the
// horizon, and clouds on a plane overhead (fBm thresholded by coverage and
// lit from the sun's side). The ground half fades into a hazy floor colour,
// mostly hidden by terrain.
#include "content/skies.h"

#include <array>
#include <cmath>
#include <vector>

#include "content/canvas.h"
#include "content/noise.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

struct SkyPaint {
  const char* name;
  Vector3 sun;  // towards the sun (normalised when used)
  Color zenith;
  Color horizon;
  Color floor;
  Color sunDisc;
  Color sunGlow;
  float glow;       // strength of the wide glow
  Color bandColor;  // round the sun at the horizon
  float band;
  float coverage;  // 0 clear .. 1 closed
  Color cloudLit;
  Color cloudShade;
  float cloudScale;
  float stretch;  // > 1 draws clouds out into streaks along x
  uint32_t seed;
  // The light this sky stands for.
  Color light;
  float intensity;
  Color ambient;
};

Vector3 Dir(float azimuthDeg, float elevationDeg) {
  const float az = azimuthDeg * Mathf::kDeg2Rad;
  const float el = elevationDeg * Mathf::kDeg2Rad;
  return {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
}

const std::array<SkyPaint, 4>& Paints() {
  static const std::array<SkyPaint, 4> paints{{
      {"sky_dawn", Dir(70, 7), Rgb(0x4f78b0), Rgb(0xf0c29a), Rgb(0x8a7f78), Rgb(0xfff1d6), Rgb(0xffc98a), 0.55f,
       Rgb(0xf5a27a), 0.5f, 0.32f, Rgb(0xf7c0a8), Rgb(0x7c6d8c), 1.4f, 2.2f, 301, Rgb(0xffd2a8), 0.9f,
       Color{0.36f, 0.34f, 0.4f}},
      {"sky_noon", Dir(200, 62), Rgb(0x2a64c0), Rgb(0xb8d3ec), Rgb(0x8d949a), Rgb(0xffffff), Rgb(0xfff6dc), 0.35f,
       Rgb(0xffffff), 0.0f, 0.38f, Rgb(0xffffff), Rgb(0xa9b6c6), 1.1f, 1.0f, 302, Rgb(0xfff6e8), 1.15f,
       Color{0.42f, 0.46f, 0.52f}},
      {"sky_overcast", Dir(160, 35), Rgb(0x7f8a96), Rgb(0xc4c9cd), Rgb(0x7d8084), Rgb(0xe8e8e4), Rgb(0xd8d8d4), 0.15f,
       Rgb(0xffffff), 0.0f, 0.9f, Rgb(0xb4b9be), Rgb(0x656c74), 0.9f, 1.3f, 303, Rgb(0xd9dde0), 0.55f,
       Color{0.55f, 0.57f, 0.6f}},
      {"sky_dusk", Dir(-95, 3), Rgb(0x23275a), Rgb(0xff8a4c), Rgb(0x5a4048), Rgb(0xffe0a0), Rgb(0xff9a50), 0.8f,
       Rgb(0xff6a3a), 0.8f, 0.42f, Rgb(0xff9868), Rgb(0x4a3452), 1.3f, 3.0f, 304, Rgb(0xff9c60), 0.75f,
       Color{0.32f, 0.26f, 0.34f}},
  }};
  return paints;
}

Color Add(const Color& a, const Color& b, float k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, 1}; }

Color SkyColour(const SkyPaint& p, const Vector3& d) {
  const Vector3 sun = p.sun.Normalized();
  const float h = d.y;
  Color c;
  if (h >= 0) {
    c = Mix(p.zenith, p.horizon, std::pow(1.0f - h, 4.0f));
  } else {
    c = Mix(p.horizon, p.floor, SmoothStep(0.0f, 0.2f, -h));
  }
  const float facing = std::max(Vector3::Dot(d, sun), 0.0f);
  // The warm band hugs the horizon on the sun's side.
  const Vector2 flat = Vector2{d.x, d.z}.Normalized();
  const Vector2 sunFlat = Vector2{sun.x, sun.z}.Normalized();
  const float side = std::max(Vector2::Dot(flat, sunFlat), 0.0f);
  c = Mix(c, p.bandColor, p.band * std::pow(1.0f - std::fabs(h), 6.0f) * side * side);

  if (h > 0) {
    const float lift = h + 0.08f;
    const float x = d.x / lift * p.cloudScale;
    const float z = d.z / lift * p.cloudScale;
    const float n = Fbm(x / p.stretch, z, p.seed, 5);
    const float threshold = 1.0f - p.coverage;
    const float density = SmoothStep(threshold - 0.12f, threshold + 0.22f, n) * SmoothStep(0.0f, 0.18f, h);
    if (density > 0) {
      // Thicker toward the sun means a shaded cloud underside.
      const float toward = Fbm((x + sun.x * 0.25f) / p.stretch, z + sun.z * 0.25f, p.seed, 4);
      const float lit = Mathf::Clamp01(0.55f + (n - toward) * 3.0f + 0.35f * facing);
      Color cloud = Mix(p.cloudShade, p.cloudLit, lit);
      cloud = Mix(cloud, p.horizon, std::pow(1.0f - h, 8.0f) * 0.6f);
      c = Mix(c, cloud, Mathf::Clamp01(density * 1.15f));
    }
  }
  // Sun glow and disc over the clouds, dimmed by cover.
  const float veil = 1.0f - 0.95f * p.coverage * p.coverage;
  c = Add(c, p.sunGlow, p.glow * (std::pow(facing, 8.0f) * 0.5f + std::pow(facing, 90.0f)) * veil);
  const float disc = SmoothStep(0.99955f, 0.99975f, facing);
  c = Mix(c, p.sunDisc, disc * veil);
  return {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), 1};
}

}  // namespace

std::span<const SkyLook> SkyLooks() {
  static const std::array<SkyLook, 4> looks = [] {
    std::array<SkyLook, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) {
      const SkyPaint& p = Paints()[i];
      out[i] = {p.name, p.sun.Normalized(), p.light, p.intensity, p.horizon, p.ambient};
    }
    return out;
  }();
  return looks;
}

Vector3 CubeDirection(int face, float s, float t) {
  const float sc = 2 * s - 1;
  const float tc = 2 * t - 1;
  Vector3 d;
  switch (face) {
    case 0:
      d = {1, -tc, -sc};
      break;
    case 1:
      d = {-1, -tc, sc};
      break;
    case 2:
      d = {sc, 1, tc};
      break;
    case 3:
      d = {sc, -1, -tc};
      break;
    case 4:
      d = {sc, -tc, 1};
      break;
    default:
      d = {-sc, -tc, -1};
      break;
  }
  return d.Normalized();
}

namespace {

void Sky(Batch& b, const SkyPaint& paint) {
  Canvas cube(kSkyFace, kSkyFace * 6);
  cube.Rows([&](int row) {
    const int face = row / kSkyFace;
    const float t = (static_cast<float>(row % kSkyFace) + 0.5f) / kSkyFace;
    for (int x = 0; x < kSkyFace; ++x) {
      const float s = (static_cast<float>(x) + 0.5f) / kSkyFace;
      cube.At(x, row) = SkyColour(paint, CubeDirection(face, s, t));
    }
  });
  const Texture& texture = cube.AddTo(b, paint.name);
  auto material = std::make_unique<Material>(paint.name);
  material->shader = "skybox/cubemap";
  material->texture = &texture;
  b.Add(std::move(material));
}

}  // namespace

Batch MakeSkies() {
  Batch batch;
  for (const SkyPaint& paint : Paints()) batch.Repaintable([&paint](Batch& b) { Sky(b, paint); });
  return batch;
}

}  // namespace rookshot::content
