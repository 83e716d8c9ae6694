/*
 * Pins how boss timings shorten with the floor and how intensity grows with meetings and phases. M
 * gives the floor's factor, which Ticks and UltimateWindUp apply to a base duration.
 */
#include "sim/core/tuning/BossLadder.h"

#include <gtest/gtest.h>

#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

TEST(BossLadder, FactorAndTimingsByFloor) {
  const struct {
    int Floor;
    std::int64_t M;
    int GapTicks;
    int WindUpTicks;
    // The factors fit 0.25 + 0.75 x 0.9^(floor - 1): floor 3 gives 0.8575, so the gap of 90
    // becomes 77.175, or 77 ticks. Ticks round to nearest with halves up, as 22.5 gives 23 at
    // floor 195.
    std::int64_t Ultimate;
  } cases[] = {
      {0, 0x100000000, 90, 30, 21474836480},   {1, 0x100000000, 90, 30, 21474836480},
      {2, 0xECCCCCCC, 83, 28, 19864223740},    {3, 0xDB851EB7, 77, 26, 18414672275},
      {5, 0xBDF8A08E, 67, 22, 15935939270},    {10, 0x8A627DE8, 49, 16, 11608552840},
      {20, 0x59EFB4D0, 32, 11, 7544408080},    {50, 0x411976FB, 23, 8, 5460939495},
      {195, 0x40000000, 23, 8, 5368709120},    {400, 0x40000000, 23, 8, 5368709120},
      {100000, 0x40000000, 23, 8, 5368709120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(BossLadder::M(c.Floor).Raw, c.M);
    EXPECT_EQ(BossLadder::Ticks(Tuning::BossAttackGap, c.Floor), c.GapTicks);
    EXPECT_EQ(BossLadder::Ticks(Tuning::BossWindUp, c.Floor), c.WindUpTicks);
    EXPECT_EQ(BossLadder::UltimateWindUp(c.Floor).Raw, c.Ultimate);
  }
}

TEST(BossLadder, TicksNeverDropBelowOne) {
  // Even a zero duration takes one tick.
  EXPECT_EQ(BossLadder::Ticks(SimScalar::Zero, 1), 1);
  EXPECT_EQ(BossLadder::Ticks(SimScalar::FromRaw(1), 400), 1);
}

TEST(BossLadder, IntensityClampsMeetingAndPhase) {
  const struct {
    int Encounter;
    int Phase;
    int Links;
  } cases[] = {{1, 0, 1}, {1, 2, 2}, {2, 1, 2},  {3, 0, 2}, {4, 0, 3},
               {0, 2, 2}, {9, 0, 3}, {2, -1, 1}, {2, 7, 3}};
  // Meetings clamp to 1 to 4 and phases to 0 to 2, so 9/0 reads as 4/0 and 2/7 as 2/2.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Encounter << "/" << c.Phase);
    EXPECT_EQ(BossLadder::Intensity(c.Encounter, c.Phase), c.Links);
  }
  EXPECT_EQ(BossLadder::Meeting(-5), 1);
  EXPECT_EQ(BossLadder::Meeting(7), 4);
}

TEST(BossLadder, WinterWindUpAddsTheFloorsUltimateWindUp) {
  EXPECT_EQ(Tuning::AbsoluteWinterWindUpSeconds(1).Raw, 0x5CCCCCD00);  // 0.4 + 0.4 + 5
  // Only the ultimate's 5 seconds shrink with the floor, to 5 x 0.925 = 4.625; the other 0.8
  // stays.
  EXPECT_EQ(Tuning::AbsoluteWinterWindUpSeconds(2).Raw, 0x56CCCCCFC);  // 0.4 + 0.4 + 4.625
}

}  // namespace
}  // namespace sim
