/*
 * Steps SmoothDamp towards fixed targets and checks that it closes in without passing them, for
 * single values and vectors, at several frame rates. The caller keeps the velocity and hands it
 * back on each call, so the tests carry one variable through their loops.
 */
#include "platform/core/Smoothing.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace platform {
namespace {

TEST(SmoothDamp, ReachesItsTargetWithoutOvershootAtTheRatesTheViewsUse) {
  struct Case {
    const char* Name;
    float SmoothTime;
    float Step;
    float Start;
    float Target;
  };
  const Case cases[] = {
      {"floor lift up a step at 60 fps", 0.05f, 1.0f / 60.0f, 0.0f, 1.5f},
      {"floor lift down at 144 fps", 0.05f, 1.0f / 144.0f, 1.5f, 0.0f},
      {"camera follow at 30 fps", 0.18f, 1.0f / 30.0f, -25.0f, 4.0f},
      {"a stalled half-second frame", 0.05f, 0.5f, 0.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    float value = c.Start;
    float velocity = 0.0f;
    // The sign lets rising and falling cases share the checks: going from 1.5 down to 0, a value
    // of 1 gives (1 - 0) * -1 = -1, still short of the target.
    const float direction = c.Target > c.Start ? 1.0f : -1.0f;
    float previous = value;
    // The extra step gives long frames a second call: the stalled case runs while elapsed is below
    // 0.9, so at 0 and 0.5.
    for (float elapsed = 0.0f; elapsed < 8.0f * c.SmoothTime + c.Step; elapsed += c.Step) {
      value = SmoothDamp(value, c.Target, velocity, c.SmoothTime, c.Step);
      EXPECT_LE((value - c.Target) * direction, 0.0f) << "past the target";
      EXPECT_GE((value - previous) * direction, 0.0f) << "moving away";
      previous = value;
    }
    EXPECT_NEAR(value, c.Target, 1e-3f * std::abs(c.Target - c.Start));
  }
}

TEST(SmoothDamp, TheVectorFormFollowsWithoutOvershoot) {
  Vector3 position(0.0f, 20.0f, -25.0f);
  Vector3 velocity(0.0f);
  const Vector3 target(6.0f, 20.0f, -19.0f);
  const float start = glm::length(target - position);
  float remaining = start;
  // 90 frames make 1.5 seconds, a little over eight smoothing times of 0.18.
  for (int frame = 0; frame < 90; ++frame) {
    position = SmoothDamp(position, target, velocity, 0.18f, 1.0f / 60.0f);
    const float now = glm::length(target - position);
    EXPECT_LE(now, remaining + 1e-5f);
    remaining = now;
  }
  EXPECT_LT(remaining, 1e-3f * start);
  // A frame that takes far longer than the smoothing lands on the target.
  position = SmoothDamp(Vector3(0.0f), target, velocity, 0.18f, 2.0f);
  EXPECT_LE(glm::length(position), glm::length(target) + 1e-4f);
}

TEST(SmoothDamp, NoTimeMeansNoChange) {
  float velocity = 3.0f;
  EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.1f, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
  Vector3 vectorVelocity(0.0f);
  // A negative step is treated like a zero one.
  EXPECT_EQ(SmoothDamp(Vector3(1.0f), Vector3(5.0f), vectorVelocity, 0.1f, -1.0f), Vector3(1.0f));
}

TEST(SmoothDamp, ASpeedLimitCapsTheStep) {
  float velocity = 0.0f;
  float value = 0.0f;
  for (int frame = 0; frame < 10; ++frame) {
    const float before = value;
    // With a speed limit of 2 and a step of 0.1, a call may move the value by 0.2 at most, however
    // far off the target is.
    value = SmoothDamp(value, 100.0f, velocity, 0.1f, 0.1f, 2.0f);
    EXPECT_LE(value - before, 2.0f * 0.1f + 1e-4f);
  }
}

}  // namespace
}  // namespace platform
