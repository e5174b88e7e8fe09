#include "platform/host/frame_clock.h"

#include <gtest/gtest.h>

namespace rookshot {
namespace {

TEST(FrameClockTest, FixedStepsAndCappedRealFrames) {
  FrameClock fixed = FrameClock::Fixed();
  EXPECT_DOUBLE_EQ(fixed.NextFrame(), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(fixed.NextFrame(), 1.0 / 60.0);

  std::chrono::steady_clock::time_point t{};
  FrameClock real = FrameClock::Real([&] { return t; });
  EXPECT_DOUBLE_EQ(real.NextFrame(), 1.0 / 60.0) << "the first frame has nothing to measure";
  t += std::chrono::milliseconds(20);
  EXPECT_NEAR(real.NextFrame(), 0.020, 1e-9);
  t += std::chrono::seconds(5);  // a stall
  EXPECT_DOUBLE_EQ(real.NextFrame(), 0.1);

  // A sleep the clock was told to skip counts for nothing; time after it does.
  t += std::chrono::seconds(3);
  FrameClock::SkipUntil(t);
  t += std::chrono::milliseconds(4);
  EXPECT_NEAR(real.NextFrame(), 0.004, 1e-9);
  FrameClock::SkipUntil(t - std::chrono::seconds(1));  // already past: no effect
  t += std::chrono::milliseconds(16);
  EXPECT_NEAR(real.NextFrame(), 0.016, 1e-9);
}

}  // namespace
}  // namespace rookshot
