/*
 * Draws ints and floats from one generator shared by the whole process, seeded from the system
 * until InitState sets a seed. Each draw moves that shared sequence on.
 */
#include "platform/random.h"

#include <algorithm>
#include <limits>
#include <random>

namespace rookshot {
namespace {

std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, because a range such as -2000000000 to 2000000000 overflows int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
  uint64_t draw;
  // With span 10, limit ends in 610 and the top six draws, 610 to 615, are redrawn.
  do {
    draw = Engine()();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) {
  if (min == max) return min;
  // 24 bits fit a float exactly, so both 0 and 1 can come out.
  constexpr uint64_t kSteps = (uint64_t{1} << 24) - 1;
  const uint64_t draw = Engine()() >> 40;
  if (draw == kSteps) return max;
  const float t = static_cast<float>(draw) / static_cast<float>(kSteps);
  const float value = min + (max - min) * t;
  // Rounding can overshoot, and min may exceed max.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace rookshot
