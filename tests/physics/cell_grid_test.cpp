// The broadphase's grid against reading every box, over boxes that are
// added, moved (within a cell, across cells, between small and large) and
// removed at random.
#include "platform/physics/cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace rookshot::detail {
namespace {

struct Scene {
  const char* name;
  float cell;
  float spread;   // boxes lie within ±spread
  float maxSize;  // up to this size on an axis; past 0.9 cells they are large
  float farShare;  // share of boxes beyond the grid's range
};

struct Boxes {
  Boxes(const Scene& s, unsigned seed) : scene(s), rng(seed), grid(s.cell) {}

  GridBox Random() {
    std::uniform_real_distribution<float> at(-scene.spread, scene.spread), size(0, scene.maxSize), unit(0, 1);
    const float far = unit(rng) < scene.farShare ? 1e8f : 0;
    GridBox b{};
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = at(rng) + far;
      b.hi[a] = b.lo[a] + size(rng);
    }
    return b;
  }
  // A short hop, as most movers make, or a jump anywhere.
  GridBox Moved(const GridBox& was) {
    std::uniform_real_distribution<float> unit(0, 1), hop(-1.5f, 1.5f);
    if (unit(rng) < 0.2f) return Random();
    GridBox b = was;
    for (int a = 0; a < 3; ++a) {
      const float d = hop(rng);
      b.lo[a] += d;
      b.hi[a] += d;
    }
    return b;
  }

  void Churn(int rounds) {
    std::uniform_int_distribution<int> op(0, 9);
    for (int i = 0; i < rounds; ++i) {
      const int what = op(rng);
      if (live.empty() || what < 3) {
        const GridBox b = Random();
        const int h = grid.Add(b, nullptr);
        live[h] = b;
      } else if (what < 9) {
        auto it = Pick();
        it->second = Moved(it->second);
        grid.Move(it->first, it->second);
      } else {
        auto it = Pick();
        grid.Remove(it->first);
        live.erase(it);
      }
    }
  }

  std::map<int, GridBox>::iterator Pick() {
    std::uniform_int_distribution<size_t> pick(0, live.size() - 1);
    return std::next(live.begin(), static_cast<long>(pick(rng)));
  }

  const Scene& scene;
  std::mt19937 rng;
  CellGrid grid;
  std::map<int, GridBox> live;
};

// Whether a box from `from + lo` to `from + hi` touches `b` anywhere on its
// way to `to`: the segment against b grown by the moving box.
bool PathMeets(const float from[3], const float to[3], const float lo[3], const float hi[3], const GridBox& b) {
  double t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    const double low = static_cast<double>(b.lo[a]) - hi[a], high = static_cast<double>(b.hi[a]) - lo[a];
    const double d = static_cast<double>(to[a]) - from[a];
    if (d == 0) {
      if (from[a] < low || from[a] > high) return false;
      continue;
    }
    double ta = (low - from[a]) / d, tb = (high - from[a]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return t0 <= t1;
}

constexpr Scene kScenes[] = {
    {"crows in a field", 8, 300, 5, 0},
    {"a crowd in few cells", 8, 10, 3, 0},
    {"small and large mixed", 4, 60, 12, 0},
    {"some beyond range", 8, 100, 6, 0.05f},
};

TEST(CellGridTest, BoxQueriesFindExactlyTheOverlappingBoxesOnce) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    Boxes boxes(scene, 7);
    for (int round = 0; round < 40; ++round) {
      boxes.Churn(60);
      for (int q = 0; q < 20; ++q) {
        GridBox query = boxes.Random();
        if (q == 0) query = {{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}};  // more cells than boxes
        std::vector<int> found;
        boxes.grid.Overlapping(query, [&](int h) { found.push_back(h); });
        std::vector<int> expected;
        for (const auto& [h, b] : boxes.live) {
          if (Overlap(b, query)) expected.push_back(h);
        }
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "round " << round << " query " << q;
      }
    }
  }
}

TEST(CellGridTest, SegmentQueriesMissNoBoxThePathMeetsAndNameEachOnce) {
  struct Path {
    const char* name;
    float reach;   // length of the path
    float extent;  // half size of the moving box
  };
  const Path paths[] = {
      {"a ray across the field", 2000, 0},
      {"a bullet's step", 6, 0},
      {"a small sphere's step", 3, 0.02f},
      {"a wide sweep", 40, 5},
  };
  for (const Scene& scene : kScenes) {
    for (const Path& path : paths) {
      SCOPED_TRACE(::testing::Message() << scene.name << ", " << path.name);
      Boxes boxes(scene, 11);
      std::uniform_real_distribution<float> dir(-1, 1);
      for (int round = 0; round < 20; ++round) {
        boxes.Churn(80);
        for (int q = 0; q < 20; ++q) {
          const GridBox start = boxes.Random();
          const float from[3] = {start.lo[0], start.lo[1], start.lo[2]};
          float to[3];
          for (int a = 0; a < 3; ++a) to[a] = from[a] + dir(boxes.rng) * path.reach;
          if (q == 0) to[1] = from[1];  // level with the ground
          const float lo[3] = {-path.extent, -path.extent, -path.extent};
          const float hi[3] = {path.extent, path.extent, path.extent};
          std::vector<int> found;
          boxes.grid.AlongSegment(from, to, lo, hi, [&](int h) { found.push_back(h); });
          std::set<int> once(found.begin(), found.end());
          ASSERT_EQ(once.size(), found.size()) << "a box named twice, round " << round;
          for (const auto& [h, b] : boxes.live) {
            if (PathMeets(from, to, lo, hi, b)) {
              ASSERT_TRUE(once.count(h)) << "box " << h << " missed, round " << round;
            }
          }
          for (int h : found) ASSERT_TRUE(boxes.live.count(h)) << "a removed box named";
        }
      }
    }
  }
}

}  // namespace
}  // namespace rookshot::detail
