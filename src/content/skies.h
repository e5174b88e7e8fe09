// Skybox materials: a painted sky (gradient, sun, haze, a cloud layer) on
// the six faces of a cube map, and the light each sky stands for, so a
// scene can match its sun, fog and ambient to it.
#pragma once

#include <span>
#include <string_view>

#include "content/batch.h"
#include "platform/math.h"

namespace rookshot::content {

struct SkyLook {
  std::string_view material;  // and the texture of the same name
  Vector3 sunDirection;       // unit, towards the sun
  Color sunColor;
  float sunIntensity;
  Color fogColor;  // the sky at the horizon
  Color ambient;
};

// "sky_dawn", "sky_noon", "sky_overcast", "sky_dusk".
std::span<const SkyLook> SkyLooks();

// The cube-map texture layout the renderer reads: six square faces stacked
// top to bottom in the order +x, -x, +y, -y, +z, -z. The view direction of
// a face's pixel (column s, row t, both in [0, 1)).
Vector3 CubeDirection(int face, float s, float t);
inline constexpr int kSkyFace = 160;

Batch MakeSkies();

}  // namespace rookshot::content
