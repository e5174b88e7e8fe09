// Random numbers for the game. Deterministic for a given seed (--seed).
#pragma once

#include <cstdint>

namespace rookshot {

class Random {
 public:
  static void InitState(uint64_t seed);
  // An int in [minInclusive, maxExclusive); minInclusive when the range is
  // empty (max <= min).
  static int Range(int minInclusive, int maxExclusive);
  // A float in [min, max], both ends included; Range(a, a) is a.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
};

}  // namespace rookshot
