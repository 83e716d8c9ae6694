/*
 * Checks the value types that describe an enemy attack to the hit test: how each factory fills a
 * declaration, which bodies it covers now and which it covered a tick earlier, and the labels that
 * record a strike or burst. Expected declarations start from a default one, so untouched fields
 * are compared as well. The cover tests sit on exact borders, often one raw fixed-point unit
 * apart, because touching counts as covered. Covers also writes a contact point, even when it
 * returns false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

// One in raw form, with 32 fractional bits, so adding 1 to a raw value is the smallest possible
// step.
constexpr std::int64_t kOne = std::int64_t{1} << 32;

SimScalar R(std::int64_t raw) { return SimScalar::FromRaw(raw); }
Vec2 At(SimScalar x, SimScalar y) { return Vec2(x, y); }

// The ends are compared in order, so a capsule with A and B swapped does not match.
void ExpectCapsule(const Capsule& actual, const Capsule& expected) {
  EXPECT_EQ(actual.A, expected.A);
  EXPECT_EQ(actual.B, expected.B);
  EXPECT_EQ(actual.Radius, expected.Radius);
}

// Compares field by field, so a failure names the field. A field added to EnemyAttackDecl goes
// unchecked until it is added here too.
void ExpectDecl(const EnemyAttackDecl& a, const EnemyAttackDecl& e) {
  EXPECT_EQ(a.SourceKey, e.SourceKey);
  EXPECT_EQ(a.Element, e.Element);
  ExpectCapsule(a.Shape, e.Shape);
  EXPECT_EQ(a.Value, e.Value);
  EXPECT_EQ(a.Rate, e.Rate);
  EXPECT_EQ(a.Burst, e.Burst);
  EXPECT_EQ(a.Cover, e.Cover);
  EXPECT_EQ(a.Origin, e.Origin);
  EXPECT_EQ(a.Facing, e.Facing);
  EXPECT_EQ(a.Radius, e.Radius);
  EXPECT_EQ(a.HalfWidth, e.HalfWidth);
  EXPECT_EQ(a.Gap, e.Gap);
  EXPECT_EQ(a.Flag, e.Flag);
  EXPECT_EQ(a.Light, e.Light);
  EXPECT_EQ(a.HasPrior, e.HasPrior);
  EXPECT_EQ(a.PriorRadius, e.PriorRadius);
  EXPECT_EQ(a.HasPriorShape, e.HasPriorShape);
  ExpectCapsule(a.PriorShape, e.PriorShape);
}

// For cases where the contact point does not matter.
bool Covers(const EnemyAttackDecl& decl, const Capsule& body) {
  Vec2 contact;
  return decl.Covers(body, contact);
}

TEST(EnemyAttackDecl, ConstructorsFillOnlyTheirFields) {
  const SimScalar half = SimScalar::Decimal("0.5");
  {
    SCOPED_TRACE("Circle");
    EnemyAttackDecl e;
    e.SourceKey = 7;
    e.Element = Element::Fire;
    e.Shape = Capsule::Circle(At(1, 2), 3);
    e.Value = 10;
    e.Burst = true;
    e.Rate = 4;
    ExpectDecl(EnemyAttackDecl::Circle(7, Element::Fire, At(1, 2), 3, 10, true, 4), e);
    // Leaving out the last argument must give a rate of 0.
    e.Rate = 0;
    ExpectDecl(EnemyAttackDecl::Circle(7, Element::Fire, At(1, 2), 3, 10, true), e);
  }
  {
    SCOPED_TRACE("Segment");
    EnemyAttackDecl e;
    e.SourceKey = -5;
    e.Element = Element::Storm;
    e.Shape = Capsule(At(1, 2), At(4, -6), half);
    e.Value = 3;
    e.Rate = 6;
    ExpectDecl(EnemyAttackDecl::Segment(-5, Element::Storm, At(1, 2), At(4, -6), half, 3, false, 6),
               e);
  }
  {
    SCOPED_TRACE("Ring");
    EnemyAttackDecl e;
    e.SourceKey = 9;
    e.Element = Element::Frost;
    // The shape encloses the whole band: ring radius 5 plus half width 0.5. The precise test uses
    // Radius and HalfWidth.
    e.Shape = Capsule::Circle(At(2, 2), SimScalar::Decimal("5.5"));
    e.Cover = CoverKind::Annulus;
    e.Origin = At(2, 2);
    e.Radius = 5;
    e.HalfWidth = half;
    e.Value = 12;
    ExpectDecl(EnemyAttackDecl::Ring(9, Element::Frost, At(2, 2), 5, half, 12), e);
  }
  {
    SCOPED_TRACE("FlameSweep");
    EnemyAttackDecl e;
    e.SourceKey = 3;
    e.Element = Element::Fire;
    e.Shape = Capsule::Circle(At(0, 1), Tuning::FlameSweepReach);
    e.Cover = CoverKind::FlameSweep;
    e.Origin = At(0, 1);
    e.Facing = At(1, 0);
    e.Gap = 2;
    e.Value = 8;
    // The factory sets Burst by itself; the call passes no such argument.
    e.Burst = true;
    ExpectDecl(EnemyAttackDecl::FlameSweep(3, Element::Fire, At(0, 1), At(1, 0), 2, 8), e);
  }
  {
    SCOPED_TRACE("Lane");
    EnemyAttackDecl e;
    e.SourceKey = 4;
    e.Element = Element::Storm;
    // The far end is the origin plus facing times length: (1, 1) + 6 x (0, 1) = (1, 7). The length
    // is kept in Radius.
    e.Shape = Capsule(At(1, 1), At(1, 7), half);
    e.Cover = CoverKind::Lane;
    e.Origin = At(1, 1);
    e.Facing = At(0, 1);
    e.Radius = 6;
    e.HalfWidth = half;
    e.Value = 2;
    ExpectDecl(EnemyAttackDecl::Lane(4, Element::Storm, At(1, 1), At(0, 1), 6, half, 2), e);
  }
  {
    SCOPED_TRACE("Winter");
    EnemyAttackDecl e;
    e.SourceKey = 11;
    e.Element = Element::Frost;
    // The shape is the full arena circle; what the shadows leave out is decided by the cover kind,
    // not by the shape.
    e.Shape = Capsule::Circle(At(0, 0), Tuning::BossArenaRadius);
    e.Cover = CoverKind::ArenaMinusShadows;
    e.Origin = At(0, 0);
    e.Light = At(3, 9);
    e.Flag = true;
    e.Value = 40;
    e.Rate = 5;
    ExpectDecl(EnemyAttackDecl::Winter(11, Element::Frost, At(0, 0), At(3, 9), true, 40, 5), e);
  }
}

// WithPrior and WithPriorShape return changed copies. WithPrior keeps a shape set earlier, but
// WithPriorShape resets the radius to zero, so a declaration that needs both must set the shape
// first.
TEST(EnemyAttackDecl, PriorCopiesKeepWhatTheyDoNotSet) {
  const EnemyAttackDecl ring = EnemyAttackDecl::Ring(1, Element::Frost, At(0, 0), 5, 1, 3);
  const Capsule before = Capsule::Circle(At(-1, 0), 2);

  const EnemyAttackDecl shaped = ring.WithPriorShape(before);
  EXPECT_TRUE(shaped.HasPrior);
  EXPECT_EQ(shaped.PriorRadius, SimScalar::Zero);
  EXPECT_TRUE(shaped.HasPriorShape);
  ExpectCapsule(shaped.PriorShape, before);

  const EnemyAttackDecl both = shaped.WithPrior(4);
  EXPECT_TRUE(both.HasPrior);
  EXPECT_EQ(both.PriorRadius, SimScalar(4));
  EXPECT_TRUE(both.HasPriorShape);
  ExpectCapsule(both.PriorShape, before);
  ExpectCapsule(both.Shape, ring.Shape);
  EXPECT_EQ(both.Radius, SimScalar(5));

  // A later shape copy forgets the radius.
  EXPECT_EQ(both.WithPriorShape(before).PriorRadius, SimScalar::Zero);
}

// Radii 2 and 1 touch at distance 3, which counts, and one raw unit more does not. Halving 3 x
// 2^32 + 1 drops the odd unit, so the contact is 1.5 both times.
TEST(EnemyAttackDecl, CapsuleCoverOverlapsWithTheMidpointContact) {
  const EnemyAttackDecl circle = EnemyAttackDecl::Circle(1, Element::Fire, At(0, 0), 2, 5, true);
  Vec2 contact;
  EXPECT_TRUE(circle.Covers(Capsule::Circle(At(3, 0), 1), contact));  // touching
  EXPECT_EQ(contact, At(R(3 * kOne / 2), 0));
  EXPECT_FALSE(circle.Covers(Capsule::Circle(At(R(3 * kOne + 1), 0), 1), contact));
  EXPECT_EQ(contact, At(R((3 * kOne + 1) / 2), 0));
}

TEST(EnemyAttackDecl, AnnulusCoversTheBandOnly) {
  // Ring of radius 5 with half width 1: the band 4..6, widened by the body.
  const EnemyAttackDecl ring = EnemyAttackDecl::Ring(1, Element::Frost, At(0, 0), 5, 1, 3);
  const SimScalar half = SimScalar::Decimal("0.5");
  struct Case {
    const char* what;
    Capsule body;
    bool covered;
  };
  // With a body radius of 0.5, a round body is covered when its centre is 3.5 to 6.5 from the
  // middle. A long body needs both its nearest and farthest points checked: the one from 0 to 10
  // starts in the hole and ends outside, yet crosses the band.
  const Case cases[] = {
      {"on the band", Capsule::Circle(At(0, R(11 * kOne / 2)), half), true},
      {"touching the outer edge", Capsule::Circle(At(0, R(13 * kOne / 2)), half), true},
      {"beyond the outer edge", Capsule::Circle(At(0, 7), half), false},
      {"touching the inner edge", Capsule::Circle(At(R(7 * kOne / 2), 0), half), true},
      {"in the hole", Capsule::Circle(At(0, 2), half), false},
      {"a body across the band", Capsule(At(0, 0), At(0, 10), 0), true},
      {"a body across the hole", Capsule(At(-2, 0), At(2, 0), half), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Covers(ring, c.body), c.covered);
  }
  Vec2 contact;
  // The result is ignored here; just the contact is of interest.
  ring.Covers(Capsule(At(-3, 5), At(3, 5), half), contact);
  EXPECT_EQ(contact, At(0, 5));  // the body's point nearest the centre
}

TEST(EnemyAttackDecl, LaneCoversFromItsOriginToItsFront) {
  // From (0, 0) along +X for 10, half width 1.
  const EnemyAttackDecl lane =
      EnemyAttackDecl::Lane(1, Element::Storm, At(0, 0), At(1, 0), 10, 1, 3);
  const SimScalar half = SimScalar::Decimal("0.5");
  // Half width 1 plus body radius 0.5: the farthest a body's centre may be from the axis and still
  // touch.
  const SimScalar edge = SimScalar::Decimal("1.5");
  struct Case {
    const char* what;
    Capsule body;
    bool covered;
  };
  // The body radius widens the sides to 1.5 and the front to 10.5, but not the back. The diagonal
  // through the front meets the side at (9, -1) and is inside, while the one past the corner is at
  // x = 11 by the time it reaches y = -1.
  const Case cases[] = {
      {"inside", Capsule::Circle(At(5, 0), half), true},
      {"touching the side", Capsule::Circle(At(5, edge), half), true},
      {"beside", Capsule::Circle(At(5, 2), half), false},
      {"touching the front", Capsule::Circle(At(R(21 * kOne / 2), 0), half), true},
      {"past the front", Capsule::Circle(At(11, 0), half), false},
      // Nothing of the lane lies behind its origin, whatever the body radius.
      {"just behind the origin", Capsule::Circle(At(R(-kOne / 4), 0), half), false},
      {"a body crossing it", Capsule(At(5, -5), At(5, 5), 0), true},
      {"a body crossing past the front", Capsule(At(11, -5), At(11, 5), 0), false},
      {"a diagonal body through the front", Capsule(At(7, -3), At(11, 1), 0), true},
      {"a diagonal body outside the corner", Capsule(At(9, -3), At(12, 0), 0), false},
      // Running along the side within 4 raw of parallel: only the start counts.
      {"along the side, starting inside", Capsule(At(2, -edge), At(8, R(-edge.Raw - 3)), half),
       true},
      {"along the side, starting outside", Capsule(At(2, R(-edge.Raw - 3)), At(8, -edge), half),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 contact;
    EXPECT_EQ(lane.Covers(c.body, contact), c.covered);
    // For a lane the contact is the body's start, whether it was hit or not.
    EXPECT_EQ(contact, c.body.A);
  }
}

TEST(EnemyAttackDecl, LaneCoverSurvivesANearlyParallelBody) {
  // A slope just above the parallel limit makes quotients far outside any
  // range; the clip must still decide without failing.
  const EnemyAttackDecl lane =
      EnemyAttackDecl::Lane(1, Element::Storm, At(0, 0), At(1, 0), 10, 1, 3);
  const SimScalar half = SimScalar::Decimal("0.5");
  // The body falls 4 raw units, or 2^-30, along its length. Dividing its 3.5 distance from the
  // lane's edge by that gives about 3.76 billion, beyond the 2^31 that a 64-bit value with 32
  // fractional bits can hold.
  EXPECT_FALSE(Covers(lane, Capsule(At(2, 5), At(8, R(5 * kOne - 4)), half)));
  EXPECT_TRUE(Covers(lane, Capsule(At(2, 0), At(8, R(-4)), half)));
  // The same for the lane's ends: this body is almost at right angles to the lane and stays near x
  // = -20, far behind the origin.
  EXPECT_FALSE(Covers(lane, Capsule(At(-20, 0), At(R(-20 * kOne + 4), 6), half)));
}

// CoversPrior asks whether the body was already covered a tick ago, which lets a caller tell a
// body newly reached from one that was inside before. Without a prior it is false even at the
// centre.
TEST(EnemyAttackDecl, CoversPriorTestsLastTicksFootprint) {
  const SimScalar half = SimScalar::Decimal("0.5");
  const SimScalar quarter = SimScalar::Decimal("0.25");
  {
    SCOPED_TRACE("no prior");
    // In the second check the body at 2.5 touches the current radius of 2. A prior radius of 1
    // would reach just 1.5, so the result shows that it is not used for a capsule.
    const EnemyAttackDecl circle = EnemyAttackDecl::Circle(1, Element::Fire, At(0, 0), 2, 5, true);
    EXPECT_FALSE(circle.CoversPrior(Capsule::Circle(At(0, 0), half)));
    // A prior radius means nothing to a plain capsule: last tick is now.
    EXPECT_TRUE(circle.WithPrior(1).CoversPrior(Capsule::Circle(At(R(5 * kOne / 2), 0), half)));
  }
  {
    SCOPED_TRACE("growing ring");
    // The band was 2.5 to 3.5 and is now 4.5 to 5.5, so the ring has left one body behind and just
    // arrived at the other.
    const EnemyAttackDecl ring =
        EnemyAttackDecl::Ring(1, Element::Frost, At(0, 0), 5, half, 3).WithPrior(3);
    const Capsule reached = Capsule::Circle(At(0, 5), quarter);
    const Capsule passed = Capsule::Circle(At(0, 3), quarter);
    EXPECT_TRUE(Covers(ring, reached));
    EXPECT_FALSE(ring.CoversPrior(reached));
    EXPECT_FALSE(Covers(ring, passed));
    EXPECT_TRUE(ring.CoversPrior(passed));
  }
  {
    SCOPED_TRACE("lengthening lane");
    // For a lane the prior radius is the earlier length: its front reached 5.5 for this body
    // radius, short of the one at 8.
    const EnemyAttackDecl lane =
        EnemyAttackDecl::Lane(1, Element::Storm, At(0, 0), At(1, 0), 10, 1, 3).WithPrior(5);
    const Capsule far = Capsule::Circle(At(8, 0), half);
    EXPECT_TRUE(Covers(lane, far));
    EXPECT_FALSE(lane.CoversPrior(far));
    EXPECT_TRUE(lane.CoversPrior(Capsule::Circle(At(5, 0), half)));
  }
  {
    SCOPED_TRACE("moving footprint");
    // A prior shape replaces the footprint as a whole, so an attack that moved from 0 to 5 has its
    // old place tested on its own.
    const EnemyAttackDecl moved = EnemyAttackDecl::Circle(1, Element::Fire, At(5, 0), 1, 5, false)
                                      .WithPriorShape(Capsule::Circle(At(0, 0), 1));
    EXPECT_TRUE(Covers(moved, Capsule::Circle(At(5, 0), half)));
    EXPECT_FALSE(moved.CoversPrior(Capsule::Circle(At(5, 0), half)));
    EXPECT_TRUE(moved.CoversPrior(Capsule::Circle(At(0, 0), half)));
  }
}

// The label shares ownership of its hazard, so it can still be read after the world has let go of
// it.
TEST(StrikeLabel, StartsEmptyAndKeepsItsHazardAlive) {
  const StrikeLabel blank;
  EXPECT_EQ(blank.Tick, 0);
  EXPECT_EQ(blank.Reaction, ReactedState::None);
  EXPECT_EQ(blank.Grate, nullptr);
  EXPECT_FALSE(blank.HasThird);
  EXPECT_FALSE(blank.Frost.has_value());

  std::vector<std::shared_ptr<HazardState>> hazards{std::make_shared<HazardState>()};
  hazards[0]->Id = 31;
  StrikeLabel label;
  label.Tick = 12;
  label.Reaction = ReactedState::Steam;
  label.Grate = hazards[0];
  label.Frost = FrostPatch{};
  hazards.clear();  // the hazard leaves the room in the same tick
  // Copying the label shares the same hazard. By now the labels are its only owners, because the
  // vector has been emptied.
  const StrikeLabel copy = label;
  ASSERT_NE(copy.Grate, nullptr);
  EXPECT_EQ(copy.Grate->Id, 31);
  EXPECT_TRUE(copy.Frost.has_value());
}

// The embedded attack starts as a plain capsule without source or element, and an unset hazard is
// null, so readers have to check it before use.
TEST(BurstLabel, StartsEmpty) {
  const BurstLabel blank;
  EXPECT_EQ(blank.Tick, 0);
  EXPECT_EQ(blank.Attack.SourceKey, 0);
  EXPECT_EQ(blank.Attack.Element, Element::None);
  EXPECT_EQ(blank.Attack.Cover, CoverKind::Capsule);
  EXPECT_EQ(blank.Hazard, nullptr);
  EXPECT_EQ(blank.Reaction, ReactedState::None);
  EXPECT_FALSE(blank.HasThird);
  EXPECT_FALSE(blank.Frost.has_value());
}

}  // namespace
}  // namespace sim
