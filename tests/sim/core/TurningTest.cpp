/*
 * Holds the turning functions to bit-exact results on fixed-point scalars. TurnByAngle is the
 * reference: it takes the angle by arctangent, clamps it and rotates, and TurnToward must return
 * the same vector for hand-picked edge cases and for seeded random ones. The overloads that take a
 * TurnCache are then compared with those that take none, and a negative limit must throw.
 */
#include "sim/core/Turning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"

namespace sim {
namespace {

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }

// The turn as first written: the angle, held to the limit, in degrees, then
// the rotation by it.
Vec2 TurnByAngle(Vec2 from, Vec2 to, SimScalar maxDegrees) {
  // Cross gives the side and dot the facing, so Atan2 yields a signed angle: from (1, 0) to (0, 1)
  // it is Atan2(1, 0), 90 degrees, which a limit of 10 cuts to 10.
  const SimScalar cross = from.X * to.Y - from.Y * to.X;
  const SimScalar radians = SimMath::Atan2(cross, Vec2::Dot(from, to));
  // Multiplying by 180 before dividing by Pi fixes where truncation falls; another order could
  // move the last raw bits and break the exact comparison.
  const SimScalar degrees = SimMath::Clamp(radians * 180 / SimMath::Pi, -maxDegrees, maxDegrees);
  return Turning::Rotate(from, degrees).Normalized();
}

TEST(Turning, AFacedDirectionTurnsByZero) {
  for (const SimScalar x : {SimScalar::Zero, Raw(1), SimScalar::One, SimScalar(30000)})
    EXPECT_EQ(SimMath::Atan2(SimScalar::Zero, x), SimScalar::Zero) << x.Raw;
  // Doubling a vector leaves a cross product of exactly zero: 3 * -8 - (-4 * 6) = 0.
  for (const Vec2 v : {Vec2(3, -4), Vec2(Raw(-1), Raw(7)), Vec2(SimScalar(-20000), Raw(5))})
    EXPECT_EQ(Turning::TurnToward(v, v * SimScalar(2), SimScalar::One),
              Turning::Rotate(v, SimScalar::Zero).Normalized());
}

TEST(Turning, TurnTowardMatchesTheTurnByItsAngle) {
  struct Case {
    Vec2 from;
    Vec2 to;
    SimScalar limit;
  };
  // A zero cross product alone does not mean facing: the reversal has cross 0 but dot -1.
  std::vector<Case> cases = {
      {Vec2(1, 0), Vec2(1, 0), SimScalar(12)},
      {Vec2(3, 4), Vec2(6, 8), SimScalar::Zero},
      {Vec2(-3, 4), Vec2(-3, 4), SimScalar(5)},
      {Vec2::Zero, Vec2(1, 1), SimScalar(5)},
      {Vec2(2, -2), Vec2::Zero, SimScalar(5)},
      {Vec2(Raw(1), Raw(1)), Vec2(Raw(1), Raw(1)), SimScalar(5)},
      {Vec2(1, 0), Vec2(-1, 0), SimScalar(10)},  // an exact reversal turns
      {Vec2(1, 0), Vec2(0, 1), SimScalar(10)},
      {Vec2(1, 0), Vec2(1, Raw(1)), SimScalar(10)},
  };
  SimRandom random(7);
  const auto unit = [&random] {
    const SimScalar angle = random.NextFloat() * SimMath::Pi * 2;
    return Vec2(SimMath::Cos(angle), SimMath::Sin(angle));
  };
  for (int i = 0; i < 400; ++i) {
    const Vec2 from = unit();
    const SimScalar limit = random.NextFloat() * 30;
    cases.push_back({from, from, limit});
    cases.push_back({from, from * SimScalar(3), limit});
    cases.push_back({from, unit(), limit});
    // One raw step, 2^-32, away from facing.
    cases.push_back({from, Vec2(from.X + Raw(1), from.Y), limit});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.X.Raw << "," << c.from.Y.Raw << " to " << c.to.X.Raw
                                    << "," << c.to.Y.Raw << " by " << c.limit.Raw);
    EXPECT_EQ(Turning::TurnToward(c.from, c.to, c.limit), TurnByAngle(c.from, c.to, c.limit));
  }
}

// A world's cache gives exactly what a turn without one gives, whatever it
// held before: angles that share a slot, come back, or were asked by another
// world's cache in between.
TEST(Turning, ACachedTurnIsTheTurnWithoutACache) {
  Turning::TurnCache mine;
  Turning::TurnCache other;
  SimRandom random(11);
  std::vector<SimScalar> angles = {SimScalar::Zero, SimScalar(90), SimScalar(-90), SimScalar(180),
                                   Raw(1),          Raw(-1),       SimScalar(45),  SimScalar(16)};
  for (int i = 0; i < 200; ++i) angles.push_back(random.NextFloat() * 720 - SimScalar(360));
  const Vec2 v(3, -4);
  // The first round fills the caches; the later rounds ask for the same angles after others may
  // have taken their slots.
  for (int round = 0; round < 3; ++round)
    for (const SimScalar degrees : angles) {
      SCOPED_TRACE(degrees.Raw);
      EXPECT_EQ(Turning::Rotate(mine, v, degrees), Turning::Rotate(v, degrees));
      EXPECT_EQ(Turning::Rotate(other, v, -degrees), Turning::Rotate(v, -degrees));
      const Vec2 to = Turning::Rotate(Vec2(1, 0), degrees);
      EXPECT_EQ(Turning::TurnToward(mine, v, to, SimScalar(20)),
                Turning::TurnToward(v, to, SimScalar(20)));
    }
}

TEST(Turning, ANegativeLimitFailsEvenWhenFacing) {
  // A facing pair has no angle to clamp, so the limit must be checked even when there is nothing
  // to turn.
  EXPECT_ANY_THROW(Turning::TurnToward(Vec2(1, 0), Vec2(1, 0), SimScalar(-1)));
  EXPECT_ANY_THROW(Turning::TurnToward(Vec2(1, 0), Vec2(0, 1), SimScalar(-1)));
}

}  // namespace
}  // namespace sim
