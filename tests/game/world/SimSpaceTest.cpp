/*
 * Pins down how platform floats become fixed-point simulation vectors and come back. Move and
 * ToAim tolerate bad input: Move answers zero for a nonfinite stick, and ToAim clamps large values
 * and turns NaN into 0. ToSim throws in such cases, so it cannot stand in for ToAim. The tests
 * call the conversions directly with literals and share no state.
 */
#include "game/world/SimSpace.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/support/SimMatchers.h"

namespace game {
namespace {

using sim::SimScalar;
using sim::Vec2;

Vec2 Floats(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

TEST(SimSpace, MoveKeepsShortSticksAndShortensLongOnes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y;
    Vec2 expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f, Floats(0.70710677f, 0.70710677f)},
      {0.5f, 0.0f, Vec2(SimScalar::Decimal("0.5"), SimScalar(0))},
      {0.0f, -1.0f, Vec2(SimScalar(0), SimScalar(-1))},
      {-3.0f, 4.0f, Floats(-0.6f, 0.8f)},
      // Squares that overflow a float still give the direction.
      {1e30f, 0.0f, Vec2(SimScalar(1), SimScalar(0))},
      {nan, 0.5f, Vec2::Zero},
      {0.5f, inf, Vec2::Zero},
      {-inf, -inf, Vec2::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const Vec2 move = SimSpace::Move(c.x, c.y);
    // Raw values are compared, so a direction must equal the expected float converted to fixed
    // point, bit for bit.
    EXPECT_EQ(move.X.Raw, c.expected.X.Raw);
    EXPECT_EQ(move.Y.Raw, c.expected.Y.Raw);
  }
  // Floats in [0.5, 1) are 2^-24 apart, which is 256 raw units with 32 fraction bits: 11863283 *
  // 256 = 3037000448.
  EXPECT_EQ(SimSpace::Move(1.0f, 1.0f).X.Raw, 3037000448);  // 0.70710677f exactly
}

TEST(SimSpace, AimIsClampedToTheConvertibleRange) {
  const Vec2 far = SimSpace::ToAim({10000.0f, 3.0f, -9000.0f});
  EXPECT_EQ(far.X, SimScalar(8192));
  EXPECT_EQ(far.Y, SimScalar(-8192));
  const Vec2 near = SimSpace::ToAim({1.5f, 99.0f, -2.25f});
  EXPECT_EQ(near.X, SimScalar::Decimal("1.5"));
  EXPECT_EQ(near.Y, SimScalar::Decimal("-2.25"));
  // Infinity clamps like any large value; NaN has no side to clamp to and becomes 0.
  const Vec2 grazing = SimSpace::ToAim(
      {std::numeric_limits<float>::infinity(), 0.0f, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(grazing.X, SimScalar(8192));
  EXPECT_EQ(grazing.Y, SimScalar(0));
}

TEST(SimSpace, WorldAndSimAgreeOnAxes) {
  const Vec2 point(SimScalar::Decimal("12.25"), SimScalar::Decimal("-3.5"));
  const platform::Vector3 world = SimSpace::ToWorld(point, 0.75f);
  EXPECT_EQ(world.x, 12.25f);
  EXPECT_EQ(world.y, 0.75f);
  EXPECT_EQ(world.z, -3.5f);
  EXPECT_EQ(SimSpace::ToSim(world), point);
  // A point with more bits than a float holds comes back to float precision.
  const Vec2 fine(SimScalar::FromRaw(0x123456789ABLL), SimScalar::FromRaw(-0x0FEDCBA9876LL));
  const Vec2 back = SimSpace::ToSim(SimSpace::ToWorld(fine, 0.0f));
  // fine.X is about 291.27, where floats lie 2^-15 (about 0.00003) apart, so rounding stays within
  // 1e-4.
  EXPECT_NEAR(sim::ToDouble(back.X), sim::ToDouble(fine.X), 1e-4);
  EXPECT_NEAR(sim::ToDouble(back.Y), sim::ToDouble(fine.Y), 1e-4);
}

TEST(SimSpace, ToSimRefusesPointsOutsideTheSimulation) {
  EXPECT_THAT(
      [] {
        SimSpace::ToSim({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
      },
      ThrowsSim<sim::ArithmeticException>("Nonfinite simulation input"));
  EXPECT_THAT(
      [] {
        // 3e9 is above 2^31 = 2147483648, where the integer part of Q31.32 ends.
        SimSpace::ToSim({0.0f, 0.0f, 3e9f});
      },
      ThrowsSim<sim::OverflowException>("Q31.32 input out of range"));
}

}  // namespace
}  // namespace game
