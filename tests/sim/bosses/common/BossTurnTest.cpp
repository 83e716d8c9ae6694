#include "sim/bosses/common/BossTurn.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace sim {
namespace {

const Vec2 South(SimScalar(0), SimScalar(-1));

TEST(BossTurn, TicksForATurn) {
  EXPECT_EQ(BossTurn::Ticks(South, Vec2(SimScalar(0), SimScalar(5))), 15);  // straight behind
  EXPECT_EQ(BossTurn::Ticks(South, Vec2(SimScalar(3), SimScalar(0))),
            8);  // a quarter turn, 7.5 rounded up
  EXPECT_EQ(BossTurn::Ticks(South, South), 0);
  // Closer than about 0.0001 there is nothing to turn to.
  EXPECT_EQ(BossTurn::Ticks(South, Vec2(SimScalar::FromRaw(400000), SimScalar::FromRaw(0))), 0);
  EXPECT_EQ(BossTurn::Degrees(South, Vec2(SimScalar::FromRaw(6), SimScalar::FromRaw(0))),
            SimScalar::Zero);
}

TEST(BossTurn, DegreesAreCounterClockwisePositive) {
  const SimScalar left =
      BossTurn::Degrees(South, Vec2(SimScalar(1), SimScalar(0)));  // east of south: CCW
  EXPECT_LE(std::llabs(left.Raw - SimScalar(90).Raw), 1 << 16);
  const SimScalar right = BossTurn::Degrees(South, Vec2(SimScalar(-1), SimScalar(0)));
  EXPECT_LE(std::llabs(right.Raw + SimScalar(90).Raw), 1 << 16);
}

TEST(BossTurn, StepSnapsWithinTwelveDegreesElseTurnsTwelve) {
  const Vec2 near(SimScalar::Decimal("0.125"), SimScalar(-1));
  EXPECT_EQ(BossTurn::Step(South, near), near.Normalized());
  const Vec2 turned = BossTurn::Step(South, Vec2(SimScalar(1), SimScalar(0)));
  // The trigonometry is a table with interpolation: within 0.001 degrees.
  const SimScalar moved = BossTurn::Degrees(South, turned);
  EXPECT_LE(std::llabs(moved.Raw - SimScalar(12).Raw), 1 << 22);
  const Vec2 other = BossTurn::Step(South, Vec2(SimScalar(-1), SimScalar(0)));
  EXPECT_LE(std::llabs(BossTurn::Degrees(South, other).Raw + SimScalar(12).Raw), 1 << 22);
  // A tiny toward leaves the facing as it was, even unnormalised.
  const Vec2 odd(SimScalar(2), SimScalar(0));
  EXPECT_EQ(BossTurn::Step(odd, Vec2(SimScalar::FromRaw(1), SimScalar::FromRaw(1))), odd);
}

}  // namespace
}  // namespace sim
