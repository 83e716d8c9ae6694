/*
 * Checks that the cheap box bounds in ReachBox never change an answer of the exact geometry tests.
 * The bound may only say that two shapes are surely apart; otherwise the exact test decides.
 * Hand-made cases pin the bound to the raw, and seeded random shapes then compare both ways for
 * capsules, orbits, nearly collinear segments and hazards. Counters for apart, near or touching
 * cases make sure that the random runs really exercise the paths they compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/ReachBox.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/tuning/TuningShop.h"
#include "tests/support/WorldPieces.h"

namespace {

using sim::Capsule;
using sim::SimScalar;
using sim::Vec2;
namespace ReachBox = sim::ReachBox;

// One unit in raws, as scalars carry 32 fractional bits. The slack below is 1/65536 of it, the
// margin the boxes must clear beyond the summed radii.
constexpr std::int64_t kMetre = std::int64_t{1} << 32;
constexpr std::int64_t kSlack = std::int64_t{1} << 16;

// A small seeded generator: the same seed yields the same sequence, so a failing index can be run
// again.
struct Draws {
  std::uint64_t State;
  // Returns a value from -span to span, both included: Next(3) takes the state modulo 7 and
  // subtracts 3. The state wraps as unsigned arithmetic, and the low 11 bits are dropped before
  // the modulo. The span must not be negative, and 2 * span + 1 must fit in 64 bits.
  std::int64_t Next(std::int64_t span) {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((State >> 11) % static_cast<std::uint64_t>(2 * span + 1)) -
           span;
  }
};

Vec2 Raw(std::int64_t x, std::int64_t y) {
  return Vec2(SimScalar::FromRaw(x), SimScalar::FromRaw(y));
}

// The former plain test, and the bound-first one, must agree on every pair;
// the contact only matters where they touch.
void ExpectSame(const Capsule& a, const Capsule& b, int& apart) {
  Vec2 plain{};
  const bool touches = sim::Geometry::Overlaps(a, b, plain);
  // The check runs one way only: apart must imply no touch, while a false answer claims nothing.
  // The caller's counter records how often the bound settled the matter. A failed ASSERT leaves
  // this helper but not the test that called it.
  if (ReachBox::Apart(a, b)) {
    ++apart;
    ASSERT_FALSE(touches) << a.A.X.Raw << " " << a.A.Y.Raw << " " << b.A.X.Raw << " " << b.A.Y.Raw;
  }
  // Boxes found before give Apart's very answer.
  ASSERT_EQ(ReachBox::Apart(a, sim::SegmentBox::Of(a), b, sim::SegmentBox::Of(b)),
            ReachBox::Apart(a, b));
  // Touch must give the exact test's answer and, where the shapes meet, the same contact to the
  // last raw.
  Vec2 fast{};
  ASSERT_EQ(ReachBox::Touch(a, b, fast), touches);
  if (touches) {
    EXPECT_EQ(fast.X.Raw, plain.X.Raw);
    EXPECT_EQ(fast.Y.Raw, plain.Y.Raw);
  }
}

TEST(ReachBox, BoxesApartFromTheReachPlusTheSlackOnEitherAxis) {
  const SimScalar r = SimScalar::FromRaw(3 * kMetre / 4);
  const Capsule circle = Capsule::Circle(Vec2::Zero, r);
  const Capsule segment(Raw(0, 0), Raw(2 * kMetre, 0), r);
  // The smallest distance that counts as apart: two radii of 0.75 plus the slack, 1.5 units and
  // 65536 raws. The cases step one raw below it to show that the limit itself is included.
  const std::int64_t far = 2 * r.Raw + kSlack;
  struct Case {
    Capsule A;
    Capsule B;
    bool Apart;
  };
  // The diagonal case has centres about 2.12 units apart, so the circles do not touch, yet neither
  // axis alone reaches the limit and the boxes must answer false. The segment's box runs from x =
  // 0 to 2, so its limit in x is counted from the nearer end.
  const Case cases[] = {
      {circle, Capsule::Circle(Raw(far, 0), r), true},
      {circle, Capsule::Circle(Raw(far - 1, 0), r), false},
      {circle, Capsule::Circle(Raw(0, -far), r), true},
      {circle, Capsule::Circle(Raw(-far + 1, -far + 1), r), false},
      {segment, Capsule::Circle(Raw(2 * kMetre + far, kMetre), r), true},
      {segment, Capsule::Circle(Raw(kMetre, far - 1), r), false},
      {segment, Capsule::Circle(Raw(kMetre, -far), r), true},
      // A negative reach is left to the exact test.
      {Capsule::Circle(Vec2::Zero, -r), Capsule::Circle(Raw(10 * kMetre, 0), -r), false},
  };
  // Each pair is tried in both orders, since the answer must not depend on which shape comes
  // first.
  for (const Case& c : cases) {
    EXPECT_EQ(ReachBox::BoxesApart(c.A, c.B), c.Apart);
    EXPECT_EQ(ReachBox::BoxesApart(c.B, c.A), c.Apart);
    int apart = 0;
    ExpectSame(c.A, c.B, apart);
    ExpectSame(c.B, c.A, apart);
  }
}

// Coordinates and radii within 2^60 of zero are measured in 64 bits, the
// rest in 128: the answer is the same on either side of that edge, and
// differences and reaches past 64 bits are measured whole.
TEST(ReachBox, BoxesApartAlikeWithinAndBeyondSixtyFourBitSums) {
  constexpr std::int64_t kEdge = std::int64_t{1} << 60;
  constexpr std::int64_t kMost = INT64_MAX;
  constexpr std::int64_t kLeast = INT64_MIN;
  const SimScalar r = SimScalar::FromRaw(kMetre);
  // Two radii of one unit plus the slack, again the first distance that counts as apart.
  const std::int64_t far = 2 * kMetre + kSlack;
  const auto circle = [](std::int64_t x, std::int64_t y, SimScalar radius) {
    return Capsule::Circle(Raw(x, y), radius);
  };
  struct Case {
    const char* Name;
    Capsule A;
    Capsule B;
    bool Apart;
  };
  // The case of the reach past 64 bits shows why sums must be measured whole: the centres are 2^64
  // - 1 apart and the radii add up to 2^64 - 2, leaving a gap of one raw, far less than the slack.
  // A wrapped sum could turn that into any answer.
  const Case cases[] = {
      {"last within, apart", circle(kEdge - 1, 0, r), circle(kEdge - 1 - far, 0, r), true},
      {"last within, near", circle(kEdge - 1, 0, r), circle(kEdge - far, 0, r), false},
      {"first beyond, apart", circle(kEdge, 0, r), circle(kEdge - far, 0, r), true},
      {"first beyond, near", circle(kEdge, 0, r), circle(kEdge - far + 1, 0, r), false},
      {"least within on y", circle(0, -kEdge, r), circle(0, -kEdge + far, r), true},
      {"one past least on y", circle(0, -kEdge - 1, r), circle(0, -kEdge - 1 + far - 1, r), false},
      {"ends of the range", circle(kLeast, 0, r), circle(kMost, 0, r), true},
      {"both at the least", circle(kLeast, kLeast, r), circle(kLeast, kLeast, r), false},
      {"a segment across the range", Capsule(Raw(kLeast, 0), Raw(kMost, 0), r), circle(0, far, r),
       true},
      {"reach past 64 bits", circle(kLeast, 0, SimScalar::FromRaw(kMost)),
       circle(kMost, 0, SimScalar::FromRaw(kMost)), false},
      {"radius at the edge, near", circle(0, 0, SimScalar::FromRaw(kEdge - 1)),
       circle(kEdge - 1, 0, SimScalar::Zero), false},
      {"radius at the edge, apart", circle(-kEdge / 2, 0, SimScalar::FromRaw(kEdge - 1)),
       circle(kEdge / 2 + kSlack, 0, SimScalar::Zero), true},
      {"radius beyond the edge, apart", circle(0, 0, SimScalar::FromRaw(kEdge)),
       circle(kEdge + kSlack, 0, SimScalar::Zero), true},
      {"radius beyond the edge, near", circle(0, 0, SimScalar::FromRaw(kEdge)),
       circle(kEdge + kSlack - 1, 0, SimScalar::Zero), false},
      {"negative reach", circle(0, 0, SimScalar::FromRaw(-kEdge)),
       circle(kEdge - 1, 0, SimScalar::Zero), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReachBox::BoxesApart(c.A, c.B), c.Apart) << c.Name;
    EXPECT_EQ(ReachBox::BoxesApart(c.B, c.A), c.Apart) << c.Name;
    // Boxes worked out beforehand must lead to the same answer as letting Apart find them itself,
    // at these extremes too.
    const sim::SegmentBox a = sim::SegmentBox::Of(c.A);
    const sim::SegmentBox b = sim::SegmentBox::Of(c.B);
    EXPECT_EQ(ReachBox::Apart(c.A, a, c.B, b), ReachBox::Apart(c.A, c.B)) << c.Name;
    EXPECT_EQ(ReachBox::Apart(c.B, b, c.A, a), ReachBox::Apart(c.B, c.A)) << c.Name;
  }
}

TEST(ReachBox, AgreesWithTheExactTestOnGeneratedCapsules) {
  Draws draws{0x5eed};
  int apart = 0;
  int near = 0;
  for (int i = 0; i < 40000; ++i) {
    // Radii run from -1 to 1 unit, so negative reaches, which the bound leaves to the exact test,
    // turn up among the draws.
    const SimScalar ra = SimScalar::FromRaw(draws.Next(kMetre));
    const SimScalar rb = SimScalar::FromRaw(draws.Next(kMetre));
    const Vec2 a = Raw(draws.Next(6 * kMetre), draws.Next(6 * kMetre));
    // Every third first shape and every second second shape is a plain circle, so the mix covers
    // circles and segments against each other.
    const Vec2 aEnd = i % 3 == 0 ? a : a + Raw(draws.Next(4 * kMetre), draws.Next(4 * kMetre));
    Vec2 b = Raw(draws.Next(6 * kMetre), draws.Next(6 * kMetre));
    Vec2 bEnd = i % 2 == 0 ? b : b + Raw(draws.Next(4 * kMetre), draws.Next(4 * kMetre));
    if (i % 5 == 0) {
      // A circle on the edge of the bound: reach + slack off the box, give
      // or take a few raws.
      const std::int64_t reach = ra.Raw + rb.Raw;
      // Starts from the first shape's right-hand side. When the reach is not negative, a draw of 0
      // lands exactly on the limit and counts as apart in x, while -1 falls just inside it.
      const std::int64_t edge = std::max(a.X.Raw, aEnd.X.Raw) + reach + kSlack + draws.Next(3);
      b = Raw(edge, draws.Next(6 * kMetre));
      bEnd = b;
      ++near;
    }
    ExpectSame(Capsule(a, aEnd, ra), Capsule(b, bEnd, rb), apart);
  }
  // Without enough apart cases the comparison would prove little about the bound. Every fifth of
  // the 40000 rounds is an edge case, hence exactly 8000.
  EXPECT_GT(apart, 10000);
  EXPECT_EQ(near, 8000);
}

// An orbit called apart has every orb apart, over whole turns and orb
// counts; centres just past the bound (give or take a few raws) are where
// a slip would show, and most of those are within it.
TEST(ReachBox, AnOrbitApartHasEveryOrbApart) {
  Draws draws{0x0b17};
  int apart = 0;
  int touching = 0;
  sim::OrbitState orbit{};
  for (int i = 0; i < 4000; ++i) {
    const SimScalar radius = SimScalar::FromRaw(draws.Next(kMetre) + kMetre);
    // The hit radius runs from 0 to 1 unit and the shape's radius from 0 to 2, so no reach is
    // negative here.
    const SimScalar hit = SimScalar::FromRaw(draws.Next(kMetre / 2) + kMetre / 2);
    const SimScalar orbitRadius = sim::Tuning::CinderOrbitRadius;
    const Vec2 a = Raw(draws.Next(6 * kMetre), draws.Next(6 * kMetre));
    const Vec2 aEnd = i % 3 == 0 ? a : a + Raw(draws.Next(4 * kMetre), draws.Next(4 * kMetre));
    const Capsule shape(a, aEnd, radius);
    // On the bound's edge along x, either way from the shape.
    const std::int64_t far = radius.Raw + hit.Raw + kSlack + orbitRadius.Raw + 1;
    // Even rounds place the centre to the right of the shape and odd rounds to the left. The draw
    // shifts it by up to three raws either way.
    const std::int64_t x = i % 2 == 0 ? std::max(a.X.Raw, aEnd.X.Raw) + far + draws.Next(3)
                                      : std::min(a.X.Raw, aEnd.X.Raw) - far - draws.Next(3);
    // Two rounds in four use the edge position; the others scatter the centre over a wider field.
    const Vec2 centre = i % 4 < 2 ? Raw(x, draws.Next(6 * kMetre))
                                  : Raw(draws.Next(12 * kMetre), draws.Next(12 * kMetre));
    // The bound promises something only when it says apart, so the other rounds have nothing to
    // check.
    if (!ReachBox::OrbitApart(shape, centre, orbitRadius, hit)) continue;
    ++apart;
    // One to seven orbs, never none, so the loop below always has an orb to test.
    orbit.OrbCount = 1 + i % 7;
    orbit.StartTick = static_cast<int>(draws.Next(1000) + 1000);
    // Samples 29 ticks, seven apart, for each orbit.
    for (int tick = orbit.StartTick; tick < orbit.StartTick + 200; tick += 7)
      for (int orb = 0; orb < orbit.OrbCount; ++orb) {
        const Vec2 p = sim::OrbitSystem::OrbPosition(orbit, orb, SimScalar(tick), centre);
        const Capsule circle = Capsule::Circle(p, hit);
        // Asks for more than no contact: the pairwise bound must call each orb apart as well. The
        // exact overlap is counted separately and must stay at zero.
        ASSERT_TRUE(ReachBox::Apart(shape, circle)) << i << " " << tick << " " << orb;
        Vec2 contact{};
        touching += sim::Geometry::Overlaps(shape, circle, contact) ? 1 : 0;
      }
  }
  EXPECT_GT(apart, 1000);
  EXPECT_EQ(touching, 0);
  // Within the bound the answer is left to each orb.
  EXPECT_FALSE(ReachBox::OrbitApart(Capsule::Circle(Vec2(0, 0), SimScalar(1)), Vec2(4, 0),
                                    sim::Tuning::CinderOrbitRadius, SimScalar(1)));
}

// Segments on nearly one line, a gap apart along it: their cross products
// are a few raws, so the crossing test can claim they cross. The bound must
// then leave the answer to it.
TEST(ReachBox, NearlyCollinearSegmentsKeepTheCrossingAnswer) {
  Draws draws{77};
  int apart = 0;
  int crossedApart = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec2 p = Raw(draws.Next(4 * kMetre), draws.Next(4 * kMetre));
    // The direction's x lies between 0.5 and 1.5 units, so it never vanishes and the segments
    // always run to the right.
    const Vec2 d = Raw(kMetre + draws.Next(kMetre / 2), draws.Next(kMetre / 2));
    // The second segment starts three lengths along, while the first ends after one. That leaves a
    // gap of two lengths, at least about one unit in x and well beyond the largest reach of 0.25;
    // the draws bend the line by a few raws only.
    const Vec2 q = p + d * SimScalar(3) + Raw(draws.Next(4), draws.Next(4));
    const Vec2 e = d + Raw(draws.Next(2), draws.Next(2));
    const Capsule a(p, p + d, SimScalar::FromRaw(draws.Next(kMetre / 8)));
    const Capsule b(q, q + e, SimScalar::FromRaw(draws.Next(kMetre / 8)));
    Vec2 crossing{};
    // Counts the pairs whose boxes are clear of each other while the crossing test still claims a
    // crossing.
    if (ReachBox::BoxesApart(a, b) && sim::Geometry::SegmentsCross(a.A, a.B, b.A, b.B, crossing))
      ++crossedApart;
    ExpectSame(a, b, apart);
    ExpectSame(b, a, apart);
  }
  EXPECT_GT(apart, 1000);
  // The count goes into the test report without being asserted, so a run with no such pair still
  // passes.
  RecordProperty("crossedApart", crossedApart);
}

// Reaches answers as Touches does for every kind of hazard, lava included
// (which keeps its own test), with the same contact wherever they touch.
TEST(ReachBox, PartnerReachesAsTouchesForHazards) {
  sim::SimWorld world{nullptr, 1};
  world.Tick = 10;
  Draws draws{2024};
  const sim::HazardKind kinds[] = {sim::HazardKind::Static, sim::HazardKind::IceTrail,
                                   sim::HazardKind::Lava, sim::HazardKind::FrostCreep};
  int touched[4] = {};
  int missed[4] = {};
  for (int i = 0; i < 8000; ++i) {
    // The kind repeats every four rounds and so gets 2000 rounds; the same index picks its
    // counters below.
    const sim::HazardKind kind = kinds[i % 4];
    sim::HazardState& hazard =
        sim_testing::AddHazard(world, kind, Raw(draws.Next(3 * kMetre), draws.Next(3 * kMetre)),
                               SimScalar::FromRaw(kMetre / 2 + draws.Next(kMetre / 4)), 0, 50, 2);
    // Set for each kind alike, so the ones that use a segment get a random one.
    hazard.SegmentEnd = hazard.Position + Raw(draws.Next(3 * kMetre), draws.Next(3 * kMetre));
    const Vec2 at = Raw(draws.Next(3 * kMetre), draws.Next(3 * kMetre));
    // Circles and capsules alternate in blocks of four, so each kind meets both shapes.
    const Capsule shape(at, i % 8 < 4 ? at : at + Raw(draws.Next(kMetre), draws.Next(kMetre)),
                        SimScalar::FromRaw(draws.Next(kMetre / 4) + kMetre / 4));
    const sim::Partner partner = sim::Partner::Of(hazard);
    Vec2 plain{};
    Vec2 fast{};
    const bool touches = sim::Partners::Touches(world, partner, shape, plain);
    ASSERT_EQ(sim::Partners::Reaches(world, partner, shape, fast), touches) << i;
    // Without a touch there is no contact worth comparing; the round only counts as a miss.
    if (!touches) {
      ++missed[i % 4];
      continue;
    }
    ++touched[i % 4];
    EXPECT_EQ(fast.X.Raw, plain.X.Raw);
    EXPECT_EQ(fast.Y.Raw, plain.Y.Raw);
  }
  // Each kind must both touch and miss often enough, or the agreement above could rest on one
  // answer alone.
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(touched[k], 50) << k;
    EXPECT_GT(missed[k], 50) << k;
  }
}

}  // namespace
