// Deterministic randomness for generated content: an integer hash, a small
// seeded generator and value noise (plain and tiling). Every asset draws from
// fixed seeds, so each run makes the same pictures and sounds.
#pragma once

#include <cmath>
#include <cstdint>

namespace rookshot::content {

// A well-mixed 32-bit hash (lowbias32).
constexpr uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// One mixing round over the combined lattice point: plenty for pictures.
constexpr uint32_t Hash(int x, int y, uint32_t seed) {
  return Hash(static_cast<uint32_t>(x) * 0x8da6b343U + static_cast<uint32_t>(y) * 0xd8163841U + seed * 0x9e3779b9U);
}

// In [0, 1).
constexpr float HashUnit(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

class Rng {
 public:
  explicit constexpr Rng(uint32_t seed) : state_(Hash(seed ^ 0x9e3779b9U)) {}
  constexpr uint32_t Next() {
    state_ += 0x6d2b79f5U;
    return Hash(state_);
  }
  // In [0, 1).
  constexpr float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  constexpr float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // In [-1, 1).
  constexpr float Signed() { return Unit() * 2.0f - 1.0f; }

 private:
  uint32_t state_;
};

inline float SmoothStep(float edge0, float edge1, float x) {
  float t = (x - edge0) / (edge1 - edge0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

// Value noise in [0, 1). With periods > 0 the lattice wraps every
// `periodX` / `periodY` cells, so a texture sampled over [0, period) tiles
// without a seam.
inline float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = -1) {
  if (periodY < 0) periodY = periodX;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  int x0 = static_cast<int>(fx);
  int y0 = static_cast<int>(fy);
  if (periodX > 0) x0 = ((x0 % periodX) + periodX) % periodX;
  if (periodY > 0) y0 = ((y0 % periodY) + periodY) % periodY;
  const int x1 = periodX > 0 && x0 + 1 == periodX ? 0 : x0 + 1;
  const int y1 = periodY > 0 && y0 + 1 == periodY ? 0 : y0 + 1;
  float tx = x - fx;
  float ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = HashUnit(x0, y0, seed);
  const float b = HashUnit(x1, y0, seed);
  const float c = HashUnit(x0, y1, seed);
  const float d = HashUnit(x1, y1, seed);
  return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

// Octaves of value noise, each twice the frequency and `gain` the amplitude
// of the one before; in [0, 1). The period doubles with the frequency.
inline float Fbm(float x, float y, uint32_t seed, int octaves, int periodX = 0, int periodY = -1, float gain = 0.5f) {
  if (periodY < 0) periodY = periodX;
  float sum = 0;
  float amplitude = 1;
  float total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101U, periodX, periodY);
    total += amplitude;
    amplitude *= gain;
    x *= 2;
    y *= 2;
    periodX *= 2;
    periodY *= 2;
  }
  return sum / total;
}

}  // namespace rookshot::content
