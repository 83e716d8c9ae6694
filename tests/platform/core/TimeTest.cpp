/*
 * Feeds chosen frame times to a headless platform and checks what each clock makes of them: the
 * scaled, unscaled and real clocks, the frame count, and the limits on the settings.
 */
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"

namespace platform {
namespace {

TEST(Time, ScaledAndUnscaledClocksFollowTheFrames) {
  Platform platform;
  EXPECT_EQ(Time::FrameCount(), 0);
  platform.Step(0.02);
  EXPECT_EQ(Time::FrameCount(), 1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);

  Time::SetTimeScale(0.5f);
  platform.Step(0.02);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
  // The scale applies to new frames alone: 0.02 at full speed plus 0.02 * 0.5 gives 0.03, and the
  // time already counted stays.
  EXPECT_FLOAT_EQ(Time::ScaledTime(), 0.03f);
  EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.04f);
  EXPECT_DOUBLE_EQ(Time::UnscaledTimeAsDouble(), 0.02 + 0.02);

  Time::SetTimeScale(0.0f);  // paused game time, real time goes on
  platform.Step(0.5);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::ScaledTime(), 0.03f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(Time::RealTime(), 0.02 + 0.02 + 0.5);
  EXPECT_EQ(Time::FrameCount(), 3);

  EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentError);
  EXPECT_THROW(Time::SetTimeScale(std::numeric_limits<float>::infinity()), ArgumentError);
}

TEST(Time, TheDoubleClocksKeepSmallStepsOverLongSessions) {
  Platform platform;
  // Ten hours in: a float clock would have lost a millisecond step.
  platform.Step(36000.0);
  const double before = Time::RealTime();
  const double unscaledBefore = Time::UnscaledTimeAsDouble();
  // Near 36000 neighbouring floats lie about 0.004 apart, so adding 0.001 to one would change
  // nothing.
  platform.Step(0.001);
  EXPECT_NEAR(Time::RealTime() - before, 0.001, 1e-9);
  EXPECT_NEAR(Time::UnscaledTimeAsDouble() - unscaledBefore, 0.001, 1e-9);
}

TEST(Time, ACaptureRateFixesTheFrameStepWhateverTheRealTime) {
  Platform platform;
  Time::SetCaptureRate(30);
  platform.Step(0.1);
  // Both frames count as 1/30 second on the unscaled clock, while the real clock adds up the 0.1
  // and 0.001 passed in.
  platform.Step(0.001);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledTime(), 2.0f / 30.0f);
  EXPECT_DOUBLE_EQ(Time::RealTime(), 0.1 + 0.001);
  // Zero turns the fixed step off again; a negative rate is refused.
  Time::SetCaptureRate(0);
  platform.Step(0.25f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
  EXPECT_THROW(Time::SetCaptureRate(-5), ArgumentError);
}

TEST(Time, ANegativeOrMissingFrameTimeCountsAsNone) {
  Platform platform;
  platform.Step(-0.5f);
  // NaN fails every ordered comparison, so a plain "below zero" test would let it through and
  // spoil the clocks' sums. Both frames still raise the frame count.
  platform.Step(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Time::FrameCount(), 2);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_EQ(Time::RealTime(), 0.0);
}

}  // namespace
}  // namespace platform
