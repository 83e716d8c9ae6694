/*
 * Checks the Hound's pure rule functions: reaches and tells, tick counts by floor, positions along
 * a charge, the storm step's sweep, the arena edge and the rack footprints. No world is built; the
 * tests pass plain numbers and compare results, often through tables whose rows sit on the limits
 * of a range. Exact equality is used where a function must return an endpoint unchanged, and
 * ExpectNear where trigonometry or division may round.
 */
#include "sim/bosses/hound/HoundRules.h"

#include <gtest/gtest.h>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using sim::BossAttack;
using sim::SimScalar;
using sim::Vec2;
namespace HoundRules = sim::HoundRules;

// Within a few raw units: the trigonometry is a table with interpolation.
void ExpectNear(Vec2 actual, Vec2 expected, std::int64_t raw) {
  EXPECT_LE(std::llabs(actual.X.Raw - expected.X.Raw), raw)
      << actual.X.Raw << " vs " << expected.X.Raw;
  EXPECT_LE(std::llabs(actual.Y.Raw - expected.Y.Raw), raw)
      << actual.Y.Raw << " vs " << expected.Y.Raw;
}

TEST(HoundRules, ReachAndTellByAttack) {
  const struct {
    BossAttack Attack;
    int Reach;
  } cases[] = {{BossAttack::ChainLash, 6}, {BossAttack::ChargedSwipe, 6},
               {BossAttack::HoundBite, 8}, {BossAttack::ThunderCharge, 12},
               {BossAttack::Cutoff, 12},   {BossAttack::StormCircuit, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Attack));
    EXPECT_EQ(HoundRules::Reach(c.Attack), SimScalar(c.Reach));
    EXPECT_EQ(HoundRules::Tell(c.Attack, 1), SimScalar(1));
  }
  // The bite lunges 8 although the Hound stops 2.4 short of its target.
  EXPECT_NE(HoundRules::Reach(BossAttack::HoundBite), sim::Tuning::HoundBiteReach);
}

TEST(HoundRules, DashAndCircuitTicksFollowTheLadder) {
  // A dash takes 15 ticks on floor 1 and shortens with the floor, but it must stay at least 1
  // however high the floor, since leg arithmetic divides by it.
  EXPECT_EQ(HoundRules::DashTicks(1), 15);
  EXPECT_EQ(HoundRules::DashTicks(2), 14);
  EXPECT_GE(HoundRules::DashTicks(400), 1);
  // The burst is twelve legs of 15 ticks, hence 180. Leg 3 therefore starts at 3 * 15 = 45.
  EXPECT_EQ(HoundRules::FrenzyBurstTicks(1), 180);
  EXPECT_EQ(HoundRules::FrenzyTellTicks(1), 60);
  EXPECT_EQ(HoundRules::FrenzyTell(1), SimScalar(2));
  EXPECT_EQ(HoundRules::FrenzyDashStart(3, 1), 45);
}

TEST(HoundRules, FrenzyLegIsClampedAndPartCountsWithinTheLeg) {
  // The leg is elapsed / 15 held between 0 and 11, and the part is what remains after leg * 15.
  // Only the leg is clamped: 400 gives leg 11 and part 400 - 165 = 235, and -5 stays -5 in leg 0.
  const struct {
    int Elapsed;
    int Leg;
    int Part;
  } cases[] = {{-5, 0, -5}, {0, 0, 0},     {14, 0, 14},   {15, 1, 0},
               {29, 1, 14}, {179, 11, 14}, {180, 11, 15}, {400, 11, 235}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Elapsed);
    EXPECT_EQ(HoundRules::FrenzyLeg(SimScalar(c.Elapsed), 1), c.Leg);
    EXPECT_EQ(HoundRules::FrenzyPart(SimScalar(c.Elapsed), 1), SimScalar(c.Part));
  }
}

TEST(HoundRules, ChargePositionClampsToThePath) {
  const Vec2 from(SimScalar(1), SimScalar(2));
  const Vec2 to(SimScalar(16), SimScalar(2));
  EXPECT_EQ(HoundRules::ChargePosition(from, to, SimScalar(-3), 1), from);
  EXPECT_EQ(HoundRules::ChargePosition(from, to, SimScalar(0), 1), from);
  EXPECT_EQ(HoundRules::ChargePosition(from, to, SimScalar(15), 1), to);
  EXPECT_EQ(HoundRules::ChargePosition(from, to, SimScalar(40), 1), to);
  // The path is 15 long and takes 15 ticks, so tick 5 lies at x = 1 + 5 = 6. Points inside the
  // path may be a few raw units off, whereas both ends above are exact.
  ExpectNear(HoundRules::ChargePosition(from, to, SimScalar(5), 1),
             Vec2(SimScalar(6), SimScalar(2)), 8);
}

TEST(HoundRules, SweepProgressDividesByAtLeastOne) {
  // Progress is elapsed / (duration - 1), held between 0 and 1, so the last tick of a sweep
  // reaches its end: 29 of 30 gives 29 / 29 = 1. The divisor is at least 1, which keeps a duration
  // of 1 from dividing by zero.
  const struct {
    int Elapsed;
    int Duration;
    SimScalar Expected;
  } cases[] = {{0, 1, SimScalar(0)}, {1, 1, SimScalar(1)},   {1, 2, SimScalar(1)},
               {5, 2, SimScalar(1)}, {-1, 30, SimScalar(0)}, {29, 30, SimScalar(1)},
               {0, 30, SimScalar(0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Elapsed * 100 + c.Duration);
    EXPECT_EQ(HoundRules::StormStepSweepProgress(SimScalar(c.Elapsed), c.Duration), c.Expected);
  }
}

TEST(HoundRules, SweepTurnsFromClockwiseToCounterClockwise) {
  const Vec2 aim(SimScalar(1), SimScalar(0));
  const Vec2 start = sim::BossGeometry::Rotate(aim, -HoundRules::StormStepHalfArc);
  const Vec2 end = sim::BossGeometry::Rotate(aim, HoundRules::StormStepHalfArc);
  EXPECT_EQ(HoundRules::StormStepSweepDirection(aim, SimScalar(0)), start);
  // Progress outside 0 to 1 is held at the nearer end, so the beam cannot swing past its arc.
  EXPECT_EQ(HoundRules::StormStepSweepDirection(aim, SimScalar(-2)), start);
  EXPECT_EQ(HoundRules::StormStepSweepDirection(aim, SimScalar(1)), end);
  EXPECT_EQ(HoundRules::StormStepSweepDirection(aim, SimScalar(3)), end);
  EXPECT_LT(start.Y, SimScalar(0));
  EXPECT_GT(end.Y, SimScalar(0));
}

TEST(HoundRules, ArenaEdgeFromTheSeatAndFromOutside) {
  const Vec2 seat(SimScalar(3), SimScalar(-2));
  const SimScalar body = SimScalar::Decimal("1.5");
  const Vec2 edge = HoundRules::ArenaEdge(seat, seat, Vec2(SimScalar(0), SimScalar(1)), body);
  // Moving from the seat along +Y, the body's centre must stop one body radius short of the
  // circle.
  ExpectNear(edge, seat + Vec2(SimScalar(0), sim::Tuning::BossArenaRadius - body), 2);
  // Beyond the circle and pointing away: the start itself.
  const Vec2 outside = seat + Vec2(SimScalar(20), SimScalar(0));
  EXPECT_EQ(HoundRules::ArenaEdge(seat, outside, Vec2(SimScalar(1), SimScalar(0)), SimScalar(0)),
            outside);
  // Pointing back in: the far crossing.
  const Vec2 far =
      HoundRules::ArenaEdge(seat, outside, Vec2(SimScalar(-1), SimScalar(0)), SimScalar(0));
  // The ray enters the circle and leaves it again. The exit on the far side is wanted, not the
  // entry nearest the start.
  ExpectNear(far, seat - Vec2(sim::Tuning::BossArenaRadius, SimScalar(0)), 2);
}

TEST(HoundRules, RackFootprintsSitOnTheDiagonals) {
  const Vec2 seat(SimScalar(10), SimScalar(4));
  const SimScalar d = SimScalar::FromRaw(0x6028F5C29);  // 6.01, as near as the table gives
  const SimScalar h = SimScalar::FromRaw(0xB504F334);   // 0.7071
  const struct {
    int Index;
    int Sx;
    int Sy;
  } cases[] = {{0, 1, 1}, {1, -1, 1}, {2, -1, -1}, {3, 1, -1}};
  // The racks run counter-clockwise from the +X, +Y quarter, with signs giving the quarter of
  // each. Every footprint is twice as long as it is wide.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    const sim::Obb rack = HoundRules::RackFootprint(seat, c.Index);
    ExpectNear(rack.Centre, seat + Vec2(d * SimScalar(c.Sx), d * SimScalar(c.Sy)), 1 << 22);
    EXPECT_EQ(rack.HalfLength, SimScalar::FromRaw(0xBD70A400));
    EXPECT_EQ(rack.HalfWidth, SimScalar::FromRaw(0x5EB85200));
  }
  // Tangential: rack 0's long axis runs along the ring.
  ExpectNear(HoundRules::RackFootprint(seat, 0).Axis, Vec2(-h, h), 1 << 16);
}

}  // namespace
