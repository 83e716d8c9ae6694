/*
 * Checks two small helpers for cues: projecting a ray onto a horizontal plane, and a cooldown that
 * is asked about explicit moments.
 */
#include "game/cues/GroundAim.h"

#include <gtest/gtest.h>

#include "game/cues/CooldownTimer.h"

namespace game {
namespace {

TEST(GroundAim, ProjectsARayDownOntoTheGround) {
  platform::Vector3 point(9.0f);
  ASSERT_TRUE(
      GroundAim::TryProject({.Origin = {1, 10, 2}, .Direction = {0.5f, -1, 0.25f}}, 0.5f, point));
  // The ray falls 9.5 from y 10 to the plane at 0.5, so x is 1 + 4.75 = 5.75 and z is 2 + 2.375 =
  // 4.375.
  EXPECT_FLOAT_EQ(point.x, 1 + 0.5f * 9.5f);
  EXPECT_FLOAT_EQ(point.y, 0.5f);
  EXPECT_FLOAT_EQ(point.z, 2 + 0.25f * 9.5f);
}

TEST(GroundAim, HasNoPointForARayAwayFromOrAlongTheGround) {
  const platform::Ray rays[] = {
      {.Origin = {0, 5, 0}, .Direction = {0, 1, 0}},        // up from above
      {.Origin = {0, 5, 0}, .Direction = {1, 0, 1}},        // parallel
      {.Origin = {0, 5, 0}, .Direction = {1, 0.5e-6f, 0}},  // within the parallel band
      {.Origin = {0, 0, 0}, .Direction = {0, -1, 0}},       // starts on the ground
  };
  for (const platform::Ray& ray : rays) {
    // Starts at 9 so that the zero below proves a refused projection overwrites its output.
    platform::Vector3 point(9.0f);
    EXPECT_FALSE(GroundAim::TryProject(ray, 0.0f, point));
    EXPECT_EQ(point, platform::Vector3(0.0f));
  }
}

TEST(CooldownTimer, IsReadyAtItsMomentAndNeverOwesNegativeTime) {
  CooldownTimer timer;
  EXPECT_TRUE(timer.IsReady(0.0f));
  // The two values add up to the ready moment, 3.5.
  timer.Begin(2.0f, 1.5f);
  EXPECT_FALSE(timer.IsReady(3.4f));
  EXPECT_FLOAT_EQ(timer.Remaining(3.0f), 0.5f);
  EXPECT_TRUE(timer.IsReady(3.5f));
  EXPECT_EQ(timer.Remaining(3.5f), 0.0f);
  EXPECT_EQ(timer.Remaining(10.0f), 0.0f);
}

}  // namespace
}  // namespace game
