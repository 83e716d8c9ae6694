/*
 * Checks the geometry of enemy attacks in exact fixed-point numbers. Shape turns an attack's kind,
 * origin, direction and aim point into a capsule, and Hits tests a target circle against it,
 * except for a swing, which InSwing treats as a sector. DashHits tests a strip that grows with the
 * dash, and LandingPoint moves a landing spot out of walls. Aim and AimUp prepare the enemy for
 * most tests, and many cases lie exactly on a border or one raw past it, so a change in rounding
 * shows.
 */
#include "sim/enemies/EnemyAttacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {
namespace {

// The raw value of 1.0, with 32 fraction bits. Quarters stay exact: 11 * kOne / 4 is 2.75.
constexpr std::int64_t kOne = std::int64_t{1} << 32;

SimScalar R(std::int64_t raw) { return SimScalar::FromRaw(raw); }
Vec2 At(SimScalar x, SimScalar y) { return Vec2(x, y); }

// Compares raws without a tolerance. Two equal end points describe a plain circle.
void ExpectCapsule(const Capsule& c, std::int64_t ax, std::int64_t ay, std::int64_t bx,
                   std::int64_t by, std::int64_t radius) {
  EXPECT_EQ(c.A.X.Raw, ax);
  EXPECT_EQ(c.A.Y.Raw, ay);
  EXPECT_EQ(c.B.X.Raw, bx);
  EXPECT_EQ(c.B.Y.Raw, by);
  EXPECT_EQ(c.Radius.Raw, radius);
}

// Radius 0.75 at (3, -2) aiming about (0.6, 0.8), aim point (7, 5).
void Aim(EnemyState& e, AttackKind kind) {
  e.Attack = kind;
  e.Radius = SimScalar::Decimal("0.75");
  e.AttackOrigin = At(3, -2);
  // The raws nearest to 0.6 and 0.8, a direction of length 1 up to rounding. That rounding reaches
  // the expected values: 16 units along it end a few raws off the exact point.
  e.AttackDirection = At(R(2576980378), R(3435973837));
  e.AttackPoint = At(7, 5);
}

// Radius 0.5 at the origin facing +Y: a swing reaches 2.5.
void AimUp(EnemyState& e, AttackKind kind) {
  e.Attack = kind;
  e.Radius = SimScalar::Decimal("0.5");
  e.AttackOrigin = Vec2::Zero;
  e.AttackDirection = At(0, 1);
}

TEST(EnemyAttacks, ShapeOfEachAttackKind) {
  struct Case {
    int kind;
    std::int64_t ax, ay, bx, by, radius;
  };
  // The strip starts at the body's edge and its round ends lie inside it. The centres are thus
  // 0.75 + 0.45 = 1.2 and 0.75 + 2.5 - 0.45 = 2.8 along the aim, which gives about (3.72, -1.04)
  // and (4.68, 0.24).
  const std::int64_t lungeA[] = {15977278310, -4466766029};
  const std::int64_t lungeB[] = {20100446977, 1030792192};
  // A spit runs 16 units along the aim to about (12.6, 10.8), while a charge ends at the aim point
  // and is as wide as the body. Kinds without a shape of their own fall back to the lunge strip.
  const Case cases[] = {
      {1, 3 * kOne, -2 * kOne, 3 * kOne, -2 * kOne, 3 * kOne},       // Slam
      {2, 3 * kOne, -2 * kOne, 54116587936, 46385646800, kOne / 4},  // Spit
      {3, 3 * kOne, -2 * kOne, 3 * kOne, -2 * kOne, 11 * kOne / 4},  // Swing
      {4, 7 * kOne, 5 * kOne, 7 * kOne, 5 * kOne, 2 * kOne},         // Leap
      {5, 3 * kOne, -2 * kOne, 7 * kOne, 5 * kOne, 3 * kOne / 4},    // Charge
      {6, 7 * kOne, 5 * kOne, 7 * kOne, 5 * kOne, 2 * kOne},         // Bombard
      {0, lungeA[0], lungeA[1], lungeB[0], lungeB[1], 1932735232},   // Lunge
      {7, lungeA[0], lungeA[1], lungeB[0], lungeB[1], 1932735232},   // Mend
      {42, lungeA[0], lungeA[1], lungeB[0], lungeB[1], 1932735232},  // unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EnemyState e;
    Aim(e, static_cast<AttackKind>(c.kind));
    ExpectCapsule(EnemyAttacks::Shape(e, 123), c.ax, c.ay, c.bx, c.by, c.radius);
  }
}

TEST(EnemyAttacks, LineKeepsItsRoundEndsInsideTheReach) {
  EnemyState e;
  // With length 1 and width 3 the half width of 1.5 is cut to 0.5. Both ends then meet 0.75 + 0.5
  // = 1.25 along the aim, at (3.75, -1).
  Aim(e, AttackKind::Lunge);
  // Wider than long: the strike shrinks to a circle of half its length.
  ExpectCapsule(EnemyAttacks::Line(e, 1, 3), 16106127360, -kOne, 16106127360, -kOne, kOne / 2);

  AimUp(e, AttackKind::Lunge);
  // From the body's edge (0.5) to 2.5 beyond it, 0.9 wide.
  ExpectCapsule(EnemyAttacks::Line(e, Tuning::LungeLength, Tuning::LungeWidth), 0,
                kOne / 2 + 1932735232, 0, 3 * kOne - 1932735232, 1932735232);
}

TEST(EnemyAttacks, SwingReachAndChargeLock) {
  EnemyState e;
  Aim(e, AttackKind::Charge);
  // The reach is the body radius plus 2, here 0.75 + 2 = 2.75, and does not depend on the attack
  // being a swing.
  EXPECT_EQ(EnemyAttacks::SwingReach(e).Raw, 11 * kOne / 4);

  e.Ai = AiState{StateId(AiAttack::Charge, AiStage::WindUp), 100, 130};
  // The lock never outlasts the wind-up: of 30 ticks it takes 9, but of 5 ticks only 5.
  EXPECT_EQ(EnemyAttacks::ChargeLockTicks(e), 9);
  e.Ai.StateEndTick = 105;  // a wind-up shorter than the lock
  EXPECT_EQ(EnemyAttacks::ChargeLockTicks(e), 5);
}

TEST(EnemyAttacks, InSwingCoversTheSectorWidenedByTheTarget) {
  struct Case {
    const char* what;
    Vec2 at;
    SimScalar radius;
    bool hit;
  };
  const SimScalar half = SimScalar::Decimal("0.5");
  // The sector opens 60 degrees to each side of the aim. At (-2, 0.5) the centre is outside it,
  // 0.567 from its edge, so a radius of 0.625 reaches in and 0.5 does not. A target behind still
  // counts if it covers the origin: 0.3 away with radius 0.5.
  const Case cases[] = {
      {"ahead", At(0, 2), half, true},
      {"ahead at exactly reach plus radius", At(0, 3), half, true},
      {"ahead one raw too far", At(0, R(3 * kOne + 1)), half, false},
      {"far to the side, whatever the angle", At(3, 0), half, false},
      {"on the origin, behind", At(0, R(-kOne * 3 / 10)), half, true},
      {"behind, off the origin", At(0, -1), half, false},
      // Centre about 76 degrees off the aim, 0.567 from the left edge.
      {"touching the left edge", At(-2, half), SimScalar::Decimal("0.625"), true},
      {"short of the left edge", At(-2, half), half, false},
      {"touching the right edge", At(2, half), SimScalar::Decimal("0.625"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyState e;
    AimUp(e, AttackKind::Swing);
    EXPECT_EQ(EnemyAttacks::InSwing(e, c.at, c.radius), c.hit);
    EXPECT_EQ(EnemyAttacks::Hits(e, 0, c.at, c.radius), c.hit);
  }
}

TEST(EnemyAttacks, EdgeDistanceClampsToTheSegment) {
  const Vec2 u = At(1, 0);
  // The point's position along the unit direction is clamped to 0..5 before measuring. At -4 it
  // becomes 0, and the offsets 4 and 3 give 5; at 9 it becomes 5, leaving 4.
  EXPECT_EQ(EnemyAttacks::EdgeDistance(At(2, 3), u, 5).Raw, 3 * kOne);
  EXPECT_EQ(EnemyAttacks::EdgeDistance(At(-4, 3), u, 5).Raw, 5 * kOne);  // before the start
  EXPECT_EQ(EnemyAttacks::EdgeDistance(At(9, 0), u, 5).Raw, 4 * kOne);   // past the end
}

TEST(EnemyAttacks, HitsTestsTheShapeExceptForASwing) {
  struct Case {
    const char* what;
    int kind;
    Vec2 at;
    SimScalar radius;
    bool hit;
  };
  const SimScalar half = SimScalar::Decimal("0.5");
  // Touching counts as a hit. The lunge's half width is taken off its end and added back as the
  // radius, so its rounding cancels and the tip lies at exactly 3; a target of radius 0.5 touches
  // at 3.5.
  const Case cases[] = {
      // The lunge strip ends at 2.55; 0.95 further is exactly touching.
      {"lunge tip touching", 0, At(0, R(7 * kOne / 2)), half, true},
      {"lunge tip one raw beyond", 0, At(0, R(7 * kOne / 2 + 1)), half, false},
      {"mend uses the lunge strip", 7, At(0, R(7 * kOne / 2)), half, true},
      {"mend short of it", 7, At(0, R(7 * kOne / 2)), SimScalar::Decimal("0.25"), false},
      {"slam rim touching", 1, At(R(7 * kOne / 2), 0), half, true},
      {"slam rim one raw beyond", 1, At(R(7 * kOne / 2 + 1), 0), half, false},
      // Inside the swing's circle but behind the attacker.
      {"swing circle behind", 3, At(0, R(-3 * kOne / 2)), half, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyState e;
    AimUp(e, static_cast<AttackKind>(c.kind));
    EXPECT_EQ(EnemyAttacks::Hits(e, 0, c.at, c.radius), c.hit);
  }
}

TEST(EnemyAttacks, DashHitsGrowsWithTheFront) {
  EnemyState e;
  AimUp(e, AttackKind::Lunge);
  e.AttackDirection = At(1, 0);
  const SimScalar half = SimScalar::Decimal("0.5");
  // Level with the centre of the front-0 circle and 0.95 to the side, which is exactly 0.45 + 0.5.
  // One raw further out misses.
  const Vec2 beside = At(R(kOne / 2 + 1932735232), R(kOne / 2 + 1932735232));  // (0.95, 0.95)
  const Vec2 ahead = At(R(7 * kOne / 2), 0);
  // Front 0: a circle of 0.45 centred 0.95 ahead.
  EXPECT_TRUE(EnemyAttacks::DashHits(e, 0, beside, half));
  EXPECT_FALSE(EnemyAttacks::DashHits(e, 0, beside + At(0, R(1)), half));
  EXPECT_FALSE(EnemyAttacks::DashHits(e, 0, ahead, half));
  // A front within its own margin keeps the circle.
  EXPECT_FALSE(EnemyAttacks::DashHits(e, 1, At(2, 0), half));
  // Front 3: the strip runs to 2.55, exactly touching a circle at 3.5.
  EXPECT_TRUE(EnemyAttacks::DashHits(e, 3, ahead, half));
  // The far centre is the front less 0.45, but no nearer than 0.95. Front 1 would give 0.55 and
  // stays at 0.95; front 3 gives 2.55.
  EXPECT_FALSE(EnemyAttacks::DashHits(e, 3, ahead + At(R(1), 0), half));
}

TEST(EnemyAttacks, LandingPointLeavesTheWalls) {
  const auto room = std::make_shared<const RoomShape>(std::vector<Box>{Box(At(0, 0), At(10, 2))},
                                                      std::nullopt, std::vector<Box>{}, -1);
  const SimScalar half = SimScalar::Decimal("0.5");
  // Clear of the wall: unchanged.
  const Vec2 clear = At(5, 4);
  EXPECT_EQ(EnemyAttacks::LandingPoint(*room, clear, half), clear);
  // Overlapping the wall's top: pushed to touch it from above.
  const Vec2 landed = EnemyAttacks::LandingPoint(*room, At(5, R(9 * kOne / 4)), half);
  EXPECT_EQ(landed.X.Raw, 5 * kOne);
  EXPECT_EQ(landed.Y.Raw, 5 * kOne / 2);
  // Pushing the result out again must change nothing, so resting exactly against a wall does not
  // count as overlapping it.
  EXPECT_EQ(Collision::PushOutOfWalls(*room, landed, half), landed);
}

}  // namespace
}  // namespace sim
