// The gun table against the store's stars, and the figures against the stars.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "gameplay/gun_figures.h"

namespace rookshot {
namespace {

// The store shows the stars its scene holds; play takes them from the
// table. The two must say the same.
TEST(GunFigures, StoreStarsAreTheTable) {
  std::ifstream file(std::string(ROOKSHOT_SHIPPED_ASSETS) + "/scenes/Store.yaml");
  ASSERT_TRUE(file) << "Store.yaml";
  std::stringstream text;
  text << file.rdbuf();
  const std::string scene = text.str();
  for (size_t i = 0; i < kGunRatings.size(); ++i) {
    const std::regex row("Gun" + std::to_string(i) + R"(SpecStars: \[(\d), (\d), (\d), (\d), (\d)\])");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(scene, m, row)) << "gun " << i;
    for (size_t r = 0; r < 5; ++r) EXPECT_EQ(std::stoi(m[r + 1].str()), kGunRatings[i].stars[r]) << "gun " << i << " row " << r;
  }
}

// A star more in a row never makes that row's figures worse, whichever gun.
TEST(GunFigures, MoreStarsNeverWorse) {
  for (size_t a = 0; a < kGunRatings.size(); ++a) {
    for (size_t b = 0; b < kGunRatings.size(); ++b) {
      const auto& sa = kGunRatings[a].stars;
      const auto& sb = kGunRatings[b].stars;
      const GunFigures fa = GunFigures::Of(static_cast<int>(a));
      const GunFigures fb = GunFigures::Of(static_cast<int>(b));
      if (sa[0] > sb[0]) {
        EXPECT_GT(fa.bulletRadius, fb.bulletRadius) << a << " " << b;
      }
      if (sa[1] > sb[1]) {
        EXPECT_GT(fa.muzzleSpeed, fb.muzzleSpeed) << a << " " << b;
        EXPECT_LT(fa.gravityScale, fb.gravityScale) << a << " " << b;
      }
      if (sa[2] > sb[2]) {
        EXPECT_LT(fa.sway, fb.sway) << a << " " << b;
      }
      if (sa[3] > sb[3]) {
        EXPECT_GT(fa.zoomFov.size(), fb.zoomFov.size()) << a << " " << b;
        EXPECT_LT(fa.zoomFov.back(), fb.zoomFov.back()) << a << " " << b;
      }
      if (sa[4] > sb[4]) {
        EXPECT_LT(fa.reloadSeconds, fb.reloadSeconds) << a << " " << b;
        EXPECT_LT(fa.boltSeconds, fb.boltSeconds) << a << " " << b;
      }
    }
  }
}

// Every gun's scope steps narrow one after another from the same widest.
TEST(GunFigures, ZoomStepsNarrow) {
  for (size_t g = 0; g < kGunRatings.size(); ++g) {
    const GunFigures f = GunFigures::Of(static_cast<int>(g));
    ASSERT_GE(f.zoomFov.size(), 3u);
    EXPECT_FLOAT_EQ(f.zoomFov.front(), 24);
    for (size_t i = 1; i < f.zoomFov.size(); ++i) EXPECT_LT(f.zoomFov[i], f.zoomFov[i - 1]) << "gun " << g;
  }
}

}  // namespace
}  // namespace rookshot
