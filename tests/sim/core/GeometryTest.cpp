#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "tests/support/RawLcg.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using namespace Geometry;

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
constexpr std::int64_t kOne = SimScalar::Scale;
constexpr std::int64_t kHalf = kOne / 2;
constexpr SimScalar Half = SimScalar::Decimal("0.5");

MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

// (1, 1) normalised: raw 3037000500 on each axis.
const Vec2 kDiagonal = Vec2(1, 1).Normalized();

// ---- segments ----

TEST(Geometry, ClosestPointOnSegmentClampsToTheEnds) {
  struct Case {
    Vec2 a, b, point, expected;
  };
  const Case cases[] = {
      {Vec2(2, 3), Vec2(2, 3), Vec2(9, 9), Vec2(2, 3)},   // zero length
      {Vec2(0, 0), Vec2(4, 0), Vec2(-3, 2), Vec2(0, 0)},  // before the start
      {Vec2(0, 0), Vec2(4, 0), Vec2(7, -2), Vec2(4, 0)},  // past the end
      {Vec2(0, 0), Vec2(4, 0), Vec2(1, 3), Vec2(1, 0)},
      // The squares of a raw-1 segment truncate to 0, so it counts as a point.
      {Vec2(0, 0), Vec2(Raw(1), 0), Vec2(5, 0), Vec2(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.X.Raw);
    EXPECT_EQ(ClosestPointOnSegment(c.a, c.b, c.point), c.expected);
  }
  // t = 3 / 9 truncates, so the point lands one raw short of 1.
  EXPECT_THAT(ClosestPointOnSegment(Vec2(0, 0), Vec2(3, 0), Vec2(1, 5)), HasRaw(kOne - 1, 0));
}

// The nearest point as the plain clamped ratio gives it, quotient always taken.
Vec2 PlainClosest(Vec2 a, Vec2 b, Vec2 point) {
  const Vec2 d = b - a;
  const SimScalar lengthSquared = d.LengthSquared();
  if (lengthSquared < Raw(1)) return a;
  const SimScalar t =
      SimMath::Clamp(Vec2::Dot(point - a, d) / lengthSquared, SimScalar::Zero, SimScalar::One);
  return a + d * t;
}

// Ends taken without the quotient, and the quotient between them as a plain
// floor: the same raws as the signed quotient clamped, over points around
// both ends and the middle, short segments and long ones, and the same
// failure where the quotient cannot be held.
TEST(Geometry, ClosestPointOnSegmentEndsMatchTheClampedQuotient) {
  sim_testing::RawLcg lcg{0x9E3779B97F4A7C15ull};
  for (int i = 0; i < 40000; ++i) {
    const std::int64_t span = i % 4 == 0 ? (std::int64_t{1} << 18) : 16 * kOne;
    const Vec2 a = lcg.Point(-16 * kOne, 16 * kOne);
    const Vec2 b = a + lcg.Point(-span, span);
    // Around either end along the segment's own direction, or anywhere.
    const Vec2 base = i % 3 == 0 ? a : (i % 3 == 1 ? b : a + (b - a) * Half);
    const Vec2 point = base + lcg.Point(-span, span);
    SCOPED_TRACE(i);
    ASSERT_EQ(ClosestPointOnSegment(a, b, point), PlainClosest(a, b, point));
  }
  // Exact ends: along equal to zero and to the squared length.
  EXPECT_EQ(ClosestPointOnSegment(Vec2(0, 0), Vec2(4, 0), Vec2(0, 5)), Vec2(0, 0));
  EXPECT_EQ(ClosestPointOnSegment(Vec2(0, 0), Vec2(4, 0), Vec2(4, -5)), Vec2(4, 0));
  // A raw-1 squared length against a point 70000 away: the ratio overflows.
  const Vec2 shortEnd(Raw(std::int64_t{1} << 16), SimScalar::Zero);
  EXPECT_THROW(ClosestPointOnSegment(Vec2(0, 0), shortEnd, Vec2(70000, 0)), OverflowException);
  EXPECT_THROW(ClosestPointOnSegment(Vec2(0, 0), shortEnd, Vec2(-70000, 0)), OverflowException);
}

TEST(Geometry, SegmentsCrossWithInclusiveEnds) {
  struct Case {
    Vec2 p, pEnd, q, qEnd;
    bool cross;
    Vec2 point;
  };
  const Vec2 none = Vec2::Zero;
  const SimScalar h = Half;
  const Case cases[] = {
      {Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0), true, Vec2(1, 1)},  // den < 0
      {Vec2(0, 2), Vec2(2, 0), Vec2(0, 0), Vec2(2, 2), true, Vec2(1, 1)},  // den > 0
      {Vec2(0, 0), Vec2(3, 1), Vec2(1, 2), Vec2(2, -1), true, Vec2(1 + h, h)},
      {Vec2(0, 0), Vec2(1, 0), Vec2(1, 0), Vec2(1, 1), true, Vec2(1, 0)},  // shared end
      {Vec2(0, 0), Vec2(2, 0), Vec2(1, 1), Vec2(1, 0), true, Vec2(1, 0)},  // end on interior
      {Vec2(0, 0), Vec2(1, 1), Vec2(3, 0), Vec2(2, 1), false, none},       // lines meet beyond
      {Vec2(0, 0), Vec2(2, 0), Vec2(1, Raw(1)), Vec2(1, 1), false, none},  // passes above
      {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1), false, none},       // parallel
      {Vec2(0, 0), Vec2(2, 0), Vec2(1, 0), Vec2(3, 0), false, none},       // collinear overlap
      // |den| = raw 3 still counts as parallel; raw 4 does not.
      {Vec2(0, 0), Vec2(1, 0), Vec2(h, Raw(-1)), Vec2(h, Raw(2)), false, none},
      {Vec2(0, 0), Vec2(1, 0), Vec2(h, Raw(-2)), Vec2(h, Raw(2)), true, Vec2(h, 0)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    Vec2 point(7, 7);
    EXPECT_EQ(SegmentsCross(c.p, c.pEnd, c.q, c.qEnd, point), c.cross);
    EXPECT_EQ(point, c.point);
  }
}

TEST(Geometry, SegmentDistanceSquaredKeepsTheEarliestNearestPair) {
  struct Case {
    Vec2 p1, q1, p2, q2;
    SimScalar distance;
    Vec2 onFirst, onSecond;
  };
  const Case cases[] = {
      // Crossing: both points at the crossing.
      {Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0), 0, Vec2(1, 1), Vec2(1, 1)},
      // Parallel: all four candidates tie at 1, the first (p1) stays.
      {Vec2(0, 0), Vec2(2, 0), Vec2(0, 1), Vec2(2, 1), 1, Vec2(0, 0), Vec2(0, 1)},
      // Collinear overlap: q1 reaches 0 first; the later zero from p2 loses.
      {Vec2(0, 0), Vec2(2, 0), Vec2(1, 0), Vec2(3, 0), 0, Vec2(2, 0), Vec2(2, 0)},
      // Third candidate (nearest to p2) wins, then the fourth with q2 first.
      {Vec2(0, 0), Vec2(4, 0), Vec2(1, 1), Vec2(3, 3), 1, Vec2(1, 0), Vec2(1, 1)},
      {Vec2(0, 0), Vec2(4, 0), Vec2(3, 3), Vec2(1, 1), 1, Vec2(1, 0), Vec2(1, 1)},
      // Second candidate (q1).
      {Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 3), 4, Vec2(1, 0), Vec2(3, 0)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    Vec2 onFirst, onSecond;
    EXPECT_EQ(SegmentDistanceSquared(c.p1, c.q1, c.p2, c.q2, onFirst, onSecond), c.distance);
    EXPECT_EQ(onFirst, c.onFirst);
    EXPECT_EQ(onSecond, c.onSecond);
  }
}

// A segment that is a point takes its own way: the same distance and pair as
// the crossing test and the four end candidates give, for a point against a
// segment either way round, a point against a point, and points close to a
// short segment's line, where the truncated nearest point can lose to an end.
TEST(Geometry, SegmentDistanceSquaredOfAPointMatchesTheEndCandidates) {
  sim_testing::RawLcg lcg{0xC0FFEE5EED5EEDull};
  const auto general = [](Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& onFirst, Vec2& onSecond) {
    Vec2 crossing;
    if (SegmentsCross(p1, q1, p2, q2, crossing)) {
      onFirst = onSecond = crossing;
      return SimScalar::Zero;
    }
    return EndDistanceSquared(p1, q1, p2, q2, onFirst, onSecond);
  };
  for (int i = 0; i < 60000; ++i) {
    const std::int64_t span = i % 3 == 0 ? (std::int64_t{1} << 12) : 8 * kOne;
    const Vec2 a = lcg.Point(-8 * kOne, 8 * kOne);
    const Vec2 b = i % 5 == 0 ? a : a + lcg.Point(-span, span);
    const Vec2 point = a + (b - a) * lcg.Scalar(-kHalf, kOne + kHalf) + lcg.Point(-span, span);
    SCOPED_TRACE(i);
    Vec2 gotFirst, gotSecond, wantFirst, wantSecond;
    const bool pointFirst = i % 2 == 0;
    const Vec2 p1 = pointFirst ? point : a;
    const Vec2 q1 = pointFirst ? point : b;
    const Vec2 p2 = pointFirst ? a : point;
    const Vec2 q2 = pointFirst ? b : point;
    ASSERT_EQ(SegmentDistanceSquared(p1, q1, p2, q2, gotFirst, gotSecond),
              general(p1, q1, p2, q2, wantFirst, wantSecond));
    ASSERT_EQ(gotFirst, wantFirst);
    ASSERT_EQ(gotSecond, wantSecond);
  }
}

TEST(Geometry, ConsiderReplacesOnlyWhenStrictlyCloser) {
  SimScalar best = 4;
  Vec2 first(9, 9), second(9, 9);
  Consider(Vec2(0, 0), Vec2(2, 0), best, first, second);  // equal: kept
  EXPECT_EQ(first, Vec2(9, 9));
  Consider(Vec2(0, 0), Vec2(Raw(2 * kOne - 65536), 0), best, first, second);
  EXPECT_LT(best, SimScalar(4));
  EXPECT_EQ(first, Vec2(0, 0));
}

// ---- capsules and rays ----

TEST(Geometry, CapsulesExactlyRadiusSumApartOverlap) {
  const Capsule a(Vec2(0, 0), Vec2(2, 0), Half);
  Vec2 contact(9, 9);
  EXPECT_TRUE(Overlaps(a, Capsule(Vec2(0, 1), Vec2(2, 1), Half), contact));
  EXPECT_THAT(contact, HasRaw(0, kHalf));

  // One raw less of radius: R * R truncates to 1 - raw 2 < 1. Contact still set.
  contact = Vec2(9, 9);
  EXPECT_FALSE(Overlaps(a, Capsule(Vec2(0, 1), Vec2(2, 1), Raw(kHalf - 1)), contact));
  EXPECT_THAT(contact, HasRaw(0, kHalf));

  EXPECT_TRUE(
      Overlaps(Capsule(Vec2(0, 0), Vec2(2, 2), 0), Capsule(Vec2(0, 2), Vec2(2, 0), 0), contact));
  EXPECT_EQ(contact, Vec2(1, 1));
}

// The contact and the reach's square as the checked product by a half and
// the product of the reach by itself give them, for capsules of every size
// and sign of coordinate, odd raws included, and radii summing to less than
// zero.
TEST(Geometry, CapsuleOverlapMatchesTheCheckedProducts) {
  sim_testing::RawLcg lcg{0x0DDCA95E5EEDull};
  int overlapping = 0;
  for (int i = 0; i < 40000; ++i) {
    const std::int64_t span = i % 4 == 0 ? 64 : 6 * kOne;
    const Vec2 origin = lcg.Point(-20 * kOne, 20 * kOne);
    const Vec2 a1 = origin + lcg.Point(-span, span);
    const Vec2 b1 = i % 3 == 0 ? a1 : a1 + lcg.Point(-span, span);
    const Vec2 a2 = origin + lcg.Point(-span, span);
    const Vec2 b2 = i % 5 == 0 ? a2 : a2 + lcg.Point(-span, span);
    const Capsule first(a1, b1, lcg.Scalar(-kOne, 3 * kOne));
    const Capsule second(a2, b2, lcg.Scalar(-kOne, 3 * kOne));
    SCOPED_TRACE(i);
    Vec2 onFirst, onSecond;
    const SimScalar d = SegmentDistanceSquared(a1, b1, a2, b2, onFirst, onSecond);
    const SimScalar reach = first.Radius + second.Radius;
    Vec2 contact;
    const bool overlaps = Overlaps(first, second, contact);
    ASSERT_EQ(overlaps, reach * reach >= d);
    ASSERT_EQ(contact, (onFirst + onSecond) * Half);
    overlapping += overlaps;
  }
  EXPECT_GT(overlapping, 4000);
  EXPECT_LT(overlapping, 36000);
}

TEST(Geometry, RayEntersCapsuleAtTheFirstEntry) {
  struct Case {
    const char* name;
    Vec2 origin, direction;
    SimScalar length;
    Capsule capsule;
    bool hit;
    std::int64_t distance;
  };
  const Capsule dot = Capsule::Circle(Vec2(5, 0), 0);
  const Capsule bar(Vec2(2, 3), Vec2(6, 3), 0);
  const Case cases[] = {
      {"starts within reach", Vec2(5, Half), Vec2(1, 0), 0, dot, true, 0},
      {"end cap", Vec2(0, 0), Vec2(1, 0), 10, dot, true, 4 * kOne},
      {"entry exactly at length", Vec2(0, 0), Vec2(1, 0), 4, dot, true, 4 * kOne},
      {"entry after length", Vec2(0, 0), Vec2(1, 0), Raw(4 * kOne - 1), dot, false, 0},
      {"pointing away", Vec2(0, 0), Vec2(-1, 0), 100, dot, false, 0},
      {"side of the band", Vec2(4, 0), Vec2(0, 1), 10, bar, true, 2 * kOne},
      {"past the band's end", Vec2(8, 0), Vec2(0, 1), 10, bar, false, 0},
      {"diagonal onto a cap", Vec2(0, 0), kDiagonal, 100, Capsule::Circle(Vec2(3, 3), 0), true,
       13927035704},
      {"diagonal onto a band", Vec2(0, 0), kDiagonal, 100, Capsule(Vec2(0, 4), Vec2(4, 0), 0), true,
       7853034704},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimScalar distance = 7;
    // The capsule's own radius is ignored: reach takes its place.
    Capsule capsule = c.capsule;
    capsule.Radius = 50;
    EXPECT_EQ(RayEntersCapsule(c.origin, c.direction, c.length, capsule, 1, distance), c.hit);
    EXPECT_EQ(distance.Raw, c.distance);
  }
}

TEST(Geometry, EntryHelpersLowerBestOnly) {
  SimScalar best = 3;
  ConsiderSphereEntry(Vec2(0, 0), Vec2(1, 0), Vec2(5, 0), 1, best);  // entry at 4
  EXPECT_EQ(best, SimScalar(3));
  // From inside the circle the entry root is behind, so the exit root counts.
  ConsiderSphereEntry(Vec2(4 + Half, 0), Vec2(1, 0), Vec2(5, 0), 1, best);
  EXPECT_EQ(best, SimScalar::Decimal("1.5"));
  // A ray along the axis never meets the band's side.
  ConsiderCylinderEntry(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(6, 0), 1, best);
  EXPECT_EQ(best, SimScalar::Decimal("1.5"));

  const Vec2 o(0, 0), x(1, 0);
  TryCylinderRoot(-Raw(1), o, x, o, x, 5, best);                    // behind the origin
  TryCylinderRoot(SimScalar::Decimal("1.5"), o, x, o, x, 5, best);  // not below best
  TryCylinderRoot(1, Vec2(5, 0), x, o, x, 5, best);                 // past the axis end
  EXPECT_EQ(best, SimScalar::Decimal("1.5"));
  TryCylinderRoot(1, Vec2(4, 0), x, o, x, 5, best);  // lands on the axis end
  EXPECT_EQ(best, SimScalar(1));
}

// ---- boxes ----

TEST(Geometry, DistanceToBoxIsZeroInside) {
  const Box box(Vec2(-1, -1), Vec2(1, 1));
  EXPECT_EQ(DistanceToBox(box, Vec2(Half, -Half)), SimScalar::Zero);
  EXPECT_EQ(DistanceToBox(box, Vec2(1, 1)), SimScalar::Zero);
  EXPECT_EQ(DistanceToBox(box, Vec2(3, 0)), SimScalar(2));
  EXPECT_EQ(DistanceToBox(box, Vec2(-4, -5)), SimScalar(5));
}

TEST(Geometry, CircleOverlapsBoxPushesOutByTheNearestSide) {
  struct Case {
    const char* name;
    Vec2 centre;
    SimScalar radius;
    bool overlaps;
    std::int64_t pushX, pushY;
  };
  const SimScalar q = SimScalar::Decimal("0.25");
  const Case cases[] = {
      {"left and bottom tie: left", Vec2(1, 1), Half, true, -3 * kHalf, 0},
      {"right and top tie: right", Vec2(3, 3), Half, true, 3 * kHalf, 0},
      {"bottom", Vec2(2, Half), Half, true, 0, -kOne},
      {"top", Vec2(2, 3 + Half), Half, true, 0, kOne},
      {"on the left edge", Vec2(0, 2), q, true, -(kOne / 4), 0},
      {"outside, straight", Vec2(4 + Half, 2), 1, true, kHalf, 0},
      {"outside, corner", Vec2(5, 5), 2, true, 1779033704, 1779033704},
      {"exactly touching", Vec2(5, 2), 1, true, 0, 0},
      {"one raw apart", Vec2(Raw(5 * kOne + 1), 2), 1, false, 0, 0},
      // Rejected before any square forms, so no overflow.
      {"far away", Vec2(2000000000, 0), 1, false, 0, 0},
  };
  const Box box(Vec2(0, 0), Vec2(4, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 push(7, 7);
    EXPECT_EQ(CircleOverlapsBox(c.centre, c.radius, box, push), c.overlaps);
    EXPECT_THAT(push, HasRaw(c.pushX, c.pushY));
  }
}

TEST(Geometry, CircleOverlapsBoxRejectsAnInvertedBox) {
  Vec2 push;
  EXPECT_THAT([&] { CircleOverlapsBox(Vec2::Zero, 1, Box(Vec2(1, 0), Vec2(-1, 0)), push); },
              ThrowsSim<ArgumentException>("Minimum exceeds maximum"));
}

TEST(Geometry, CircleOverlapsObbInTheBoxFrame) {
  struct Case {
    const char* name;
    Vec2 centre;
    SimScalar radius;
    Obb box;
    bool overlaps;
    std::int64_t pushX, pushY;
  };
  const SimScalar q = SimScalar::Decimal("0.25");
  const Obb flat(Vec2(0, 0), Vec2(1, 0), 2, 1);
  // Axis up, so across points to -x.
  const Obb upright(Vec2(10, 10), Vec2(0, 1), 2, 1);
  const Case cases[] = {
      {"inside, nearest the far end", Vec2(1 + Half, 0), q, flat, true, 3 * kOne / 4, 0},
      {"inside, length and width tie: length", Vec2(-1 - Half, -Half), q, flat, true, -3 * kOne / 4,
       0},
      {"inside, nearest the near side", Vec2(0, -Half), q, flat, true, 0, -3 * kOne / 4},
      {"inside, nearest the far side", Vec2(0, Half), q, flat, true, 0, 3 * kOne / 4},
      {"outside across an upright box", Vec2(11 + Half, 10), 1, upright, true, kHalf, 0},
      {"inside an upright box", Vec2(10, 11 + Half), q, upright, true, 0, 3 * kOne / 4},
      {"exactly touching", Vec2(3, 0), 1, flat, true, 0, 0},
      {"apart", Vec2(3, 2), 1, flat, false, 0, 0},
      {"diagonal box", Vec2(1 + Half, 0), 1, Obb(Vec2::Zero, kDiagonal, 1, Half), true, 1459108636,
       -1174199954},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 push(7, 7);
    EXPECT_EQ(CircleOverlapsObb(c.centre, c.radius, c.box, push), c.overlaps);
    EXPECT_THAT(push, HasRaw(c.pushX, c.pushY));
  }
}

// The quick rejection against the exact test: wherever it tells a miss the
// exact test gives false without failing, over unit, unnormalised, tiny,
// zero and huge axes, negative halves and radii, offsets around the
// rejection's own threshold, around the exact test's edge and too large for
// the exact test. The
// inline call gives what the exact one gives, failures included.
TEST(Geometry, CircleClearOfObbOnlyWhereTheExactTestMisses) {
  __extension__ using Wide = __int128;
  sim_testing::RawLcg lcg{0xC2B2AE3D27D4EB4Full};
  const auto exact = [](Vec2 c, SimScalar r, const Obb& box, Vec2& push, bool& failed) {
    failed = false;
    try {
      return Geometry::detail::CircleNearObbOverlaps(c, r, box, push);
    } catch (const Exception&) {
      failed = true;
      return false;
    }
  };
  int cleared = 0;
  int nearMisses = 0;
  int edges = 0;
  constexpr int kCases = 200000;
  for (int i = 0; i < kCases; ++i) {
    Vec2 axis;
    switch (i % 6) {
      case 0:
        axis = lcg.Point(-kOne, kOne).Normalized();
        break;
      case 1:
        axis = lcg.Point(-4 * kOne, 4 * kOne);
        break;
      case 2:
        axis = lcg.Point(-1024, 1024);
        break;
      case 3:
        axis = i % 12 == 3 ? Vec2::Zero : Vec2(Raw(lcg.Next(-3, 3)), Raw(lcg.Next(-3, 3)));
        break;
      case 4:
        axis = lcg.Point(-(std::int64_t{1} << 44), std::int64_t{1} << 44);
        break;
      default:
        axis = lcg.Point(INT64_MIN + 1, INT64_MAX);
        break;
    }
    if (i % 60 == 5) axis.Y = Raw(INT64_MIN);
    const bool negative = i % 50 == 0;
    const SimScalar length = lcg.Scalar(negative ? -kOne : 0, 3 * kOne);
    const SimScalar width = lcg.Scalar(0, 3 * kOne);
    const Obb box(lcg.Point(-16 * kOne, 16 * kOne), axis, length, width);
    SimScalar radius = lcg.Scalar(-kOne, 2 * kOne);
    if (i % 97 == 0) radius = Raw(lcg.Next(std::int64_t{1} << 45, std::int64_t{1} << 47));
    // The threshold offset: 2 M A = 3 T 2^32.
    const auto magnitude = [](std::int64_t v) { return v < 0 ? -Wide{v} : Wide{v}; };
    const Wide a = std::max(magnitude(axis.X.Raw), magnitude(axis.Y.Raw));
    const Wide t = std::max(length.Raw, width.Raw) + Wide{SimMath::Abs(radius).Raw} +
                   (std::int64_t{1} << 17) + 2;
    Vec2 offset;
    if (i % 4 == 3 || a == 0) {
      const std::int64_t reach = i % 8 == 3 ? (std::int64_t{1} << 61) : 64 * kOne;
      offset = lcg.Point(-reach, reach);
    } else if (i % 4 == 1 && i % 6 <= 1 && !negative && radius >= SimScalar::Zero &&
               axis.LengthSquared() > SimScalar::Decimal("0.0625")) {
      // Just around the exact test's own edge, beside a corner or a side, in
      // the box's frame and back: the axis may be of any length here.
      const Vec2 round = lcg.Point(-kOne, kOne).Normalized() *
                         (SimScalar::One + lcg.Scalar(-(kOne >> 12), kOne >> 12));
      const SimScalar lx = (round.X < SimScalar::Zero ? -length : length) + round.X * radius;
      const SimScalar ly = (round.Y < SimScalar::Zero ? -width : width) + round.Y * radius;
      offset = (axis * lx + box.Across() * ly) / axis.LengthSquared();
      ++edges;
    } else {
      const Wide m0 = (3 * t * (Wide{1} << 31)) / a;
      if (m0 > (std::int64_t{1} << 61)) {
        offset = lcg.Point(-kOne, kOne);
      } else {
        const auto m = static_cast<std::int64_t>(m0);
        const std::int64_t jitter = i % 3 == 0 ? 4 : std::max<std::int64_t>(4, m / 256);
        const std::int64_t major = m + lcg.Next(-jitter, jitter);
        const std::int64_t minor = lcg.Next(-m, m);
        offset = i % 2 == 0 ? Vec2(Raw(major), Raw(minor)) : Vec2(Raw(-minor), Raw(-major));
        ++nearMisses;
      }
    }
    Vec2 centre;
    try {
      centre = box.Centre + offset;
    } catch (const Exception&) {
      continue;
    }
    SCOPED_TRACE(i);
    Vec2 push(7, 7);
    bool failed = false;
    const bool overlaps = exact(centre, radius, box, push, failed);
    if (Geometry::detail::CircleClearOfObb(centre, radius, box)) {
      ++cleared;
      ASSERT_FALSE(failed);
      ASSERT_FALSE(overlaps);
    }
    Vec2 quick(7, 7);
    bool quickFailed = false;
    bool quickOverlaps = false;
    try {
      quickOverlaps = CircleOverlapsObb(centre, radius, box, quick);
    } catch (const Exception&) {
      quickFailed = true;
    }
    ASSERT_EQ(quickFailed, failed);
    if (!failed) {
      ASSERT_EQ(quickOverlaps, overlaps);
      ASSERT_EQ(quick, push);
    }
  }
  // The rejection tells a good share of the cases, most of them near its edge.
  EXPECT_GT(nearMisses, kCases / 4);
  EXPECT_GT(edges, kCases / 20);
  EXPECT_GT(cleared, kCases / 5);
}

// The bound's miss against the exact test: wherever a circle's reach lies
// off a box's bound, the exact test gives false without failing. Over unit,
// axis-aligned, near-unit (either side of the bound's own limit) and
// unnormalised axes, halves and centres about their limits, zero, negative
// and huge radii, and centres a raw or two either side of the bound's edge.
TEST(Geometry, ObbBoundTellsAMissOnlyWhereTheExactTestMisses) {
  sim_testing::RawLcg lcg{0x9E3779B97F4A7C15ull};
  constexpr std::int64_t kCentre = std::int64_t{1} << 43;
  constexpr std::int64_t kHalves = std::int64_t{1} << 44;
  constexpr std::int64_t kRadius = std::int64_t{1} << 46;
  int told = 0;
  int edges = 0;
  constexpr int kCases = 200000;
  for (int i = 0; i < kCases; ++i) {
    Vec2 axis;
    switch (i % 7) {
      case 0:
        axis = lcg.Point(-kOne, kOne).Normalized();
        break;
      case 1: {
        const Vec2 sides[] = {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)};
        axis = sides[lcg.Next(0, 3)];
        break;
      }
      case 2:
        // About the near-unit limit, s = 2^64 - 2^40: 2^-25 short of unit.
        axis = Vec2(Raw(kOne - (kOne >> 25) + lcg.Next(-4, 4)), Raw(lcg.Next(-64, 64)));
        break;
      case 3:
        axis = lcg.Point(-2 * kOne, 2 * kOne);
        break;
      case 4:
        axis = kDiagonal;
        break;
      default:
        axis = lcg.Point(-kOne, kOne).Normalized() * (SimScalar::One + lcg.Scalar(-8, 8));
        break;
    }
    const std::int64_t halfTop = i % 11 == 0 ? kHalves + 2 : 3 * kOne;
    const SimScalar length = lcg.Scalar(i % 53 == 0 ? -kOne : 0, halfTop);
    const SimScalar width = lcg.Scalar(0, halfTop);
    const Vec2 middle =
        i % 13 == 0 ? lcg.Point(kCentre - 4 * kOne, kCentre + 2) : lcg.Point(-16 * kOne, 16 * kOne);
    const Obb box(middle, axis, length, width);
    SimScalar radius = lcg.Scalar(-kOne, 2 * kOne);
    if (i % 17 == 0) radius = Raw(lcg.Next(-kRadius - 2, kRadius + 2));
    if (i % 19 == 0) radius = SimScalar::Zero;
    const Obb::RawBound& b = box.Bound();
    const Geometry::detail::CircleReach at = Geometry::detail::ReachOf(box.Centre, radius);
    Vec2 centre;
    if (i % 3 == 0 && b.MaxX != INT64_MAX && at.HighX != INT64_MAX) {
      // Either side of the edge on one axis; on the other within the bound
      // or at its edge too.
      const std::int64_t grown = at.HighX - box.Centre.X.Raw;
      const auto edge = [&](std::int64_t lo, std::int64_t hi, bool on) {
        if (!on) return lcg.Next(lo - grown, hi + grown);
        return (lcg.Next(0, 1) == 0 ? hi + grown : lo - grown) + lcg.Next(-2, 2);
      };
      const bool corner = lcg.Next(0, 2) == 0;
      centre = i % 2 == 0
                   ? Vec2(Raw(edge(b.MinX, b.MaxX, true)), Raw(edge(b.MinY, b.MaxY, corner)))
                   : Vec2(Raw(edge(b.MinX, b.MaxX, corner)), Raw(edge(b.MinY, b.MaxY, true)));
      ++edges;
    } else if (i % 5 == 0) {
      centre = lcg.Point(-kCentre - 2, kCentre + 2);
    } else {
      centre = box.Centre + lcg.Point(-24 * kOne, 24 * kOne);
    }
    SCOPED_TRACE(i);
    if (!Geometry::detail::OffObbBound(Geometry::detail::ReachOf(centre, radius), box)) continue;
    ++told;
    Vec2 push(7, 7);
    bool failed = false;
    bool overlaps = false;
    try {
      overlaps = Geometry::detail::CircleNearObbOverlaps(centre, radius, box, push);
    } catch (const Exception&) {
      failed = true;
    }
    ASSERT_FALSE(failed);
    ASSERT_FALSE(overlaps);
    ASSERT_EQ(push, Vec2::Zero);
  }
  EXPECT_GT(edges, kCases / 10);
  EXPECT_GT(told, kCases / 5);
}

// The reach is the centre +- 1.5 g + 1 (g = |r| + 2^17 + 2, halved a raw
// down) within its limits, and the whole range past them.
TEST(Geometry, CircleReachGrowsByHalfAgainTheRadiusAndItsMargin) {
  constexpr std::int64_t kRadius = std::int64_t{1} << 46;
  constexpr std::int64_t kCentre = std::int64_t{1} << 43;
  const auto grownBy = [](std::int64_t r) {
    const std::int64_t g = r + (1 << 17) + 2;
    return g + g / 2 + 1;
  };
  const std::int64_t h = grownBy(kHalf);
  const std::int64_t z = grownBy(0);
  const std::int64_t top = grownBy(kRadius);
  struct Case {
    const char* name;
    Vec2 centre;
    SimScalar radius;
    std::int64_t lowX, lowY, highX, highY;
  };
  const Case cases[] = {
      {"half radius", Vec2(1, -2), Half, kOne - h, -2 * kOne - h, kOne + h, -2 * kOne + h},
      {"negative radius as its magnitude", Vec2(1, -2), -Half, kOne - h, -2 * kOne - h, kOne + h,
       -2 * kOne + h},
      {"zero radius", Vec2(0, 0), 0, -z, -z, z, z},
      {"radius and centre at the limits", Vec2(Raw(kCentre), Raw(-kCentre)), Raw(-kRadius),
       kCentre - top, -kCentre - top, kCentre + top, -kCentre + top},
      {"radius past the limit", Vec2(0, 0), Raw(kRadius + 1), INT64_MIN, INT64_MIN, INT64_MAX,
       INT64_MAX},
      {"centre past the limit", Vec2(0, Raw(kCentre + 1)), Half, INT64_MIN, INT64_MIN, INT64_MAX,
       INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Geometry::detail::CircleReach reach = Geometry::detail::ReachOf(c.centre, c.radius);
    EXPECT_EQ(reach.LowX, c.lowX);
    EXPECT_EQ(reach.LowY, c.lowY);
    EXPECT_EQ(reach.HighX, c.highX);
    EXPECT_EQ(reach.HighY, c.highY);
  }
  // The whole range tells no box off, nor does a box's whole-range bound.
  const Obb unit(Vec2(0, 0), Vec2(1, 0), 1, 1);
  EXPECT_TRUE(Geometry::detail::OffObbBound(Geometry::detail::ReachOf(Vec2(900, 0), Half), unit));
  EXPECT_FALSE(Geometry::detail::OffObbBound(
      Geometry::detail::ReachOf(Vec2(0, Raw(kCentre + 1)), Half), unit));
  EXPECT_FALSE(Geometry::detail::OffObbBound(Geometry::detail::ReachOf(Vec2(9000, 0), Half),
                                             Obb(Vec2(0, 0), Vec2(2, 0), 1, 1)));
}

TEST(Geometry, SegmentHitsObbFindsTheFirstTouch) {
  const Obb box(Vec2(5, 0), Vec2(1, 0), 1, 1);
  SimScalar t = 7;
  // Starts touching the box's side: t = 0 at once.
  EXPECT_TRUE(SegmentHitsObb(Vec2(3 + Half, 0), Vec2(10, 0), Half, box, t));
  EXPECT_EQ(t, SimScalar::Zero);

  // First touch at x = 3.5, 0.35 of the way; the refined fraction lands just past it.
  EXPECT_TRUE(SegmentHitsObb(Vec2(0, 0), Vec2(10, 0), Half, box, t));
  EXPECT_EQ(t.Raw, 1503243795);

  EXPECT_TRUE(SegmentHitsObb(Vec2(-5, 0), Vec2(5, 0), SimScalar::Decimal("0.25"),
                             Obb(Vec2::Zero, kDiagonal, 1, Half), t));
  EXPECT_EQ(t.Raw, 1691933573);
}

TEST(Geometry, SegmentHitsObbMissesReportZero) {
  const Obb box(Vec2(0, 0), Vec2(1, 0), 1, 1);
  SimScalar t = 7;
  // Wholly outside the widened slab across the box.
  EXPECT_FALSE(SegmentHitsObb(Vec2(-5, 3), Vec2(5, 3), Half, box, t));
  EXPECT_EQ(t, SimScalar::Zero);
  // Through the widened slabs' corner but clear of the rounded corner.
  t = 7;
  EXPECT_FALSE(SegmentHitsObb(Vec2(-3, -SimScalar::Decimal("0.125")),
                              Vec2(0, SimScalar::Decimal("2.875")), Half, box, t));
  EXPECT_EQ(t, SimScalar::Zero);
  // Far off the box on an axis.
  t = 7;
  EXPECT_FALSE(SegmentHitsObb(Vec2(40, -2), Vec2(41, 2), Half, box, t));
  EXPECT_EQ(t, SimScalar::Zero);
}

// A frame of a short axis stretches the box in the room, and one of no axis
// holds every point: far moves still hit them.
TEST(Geometry, SegmentHitsObbOfAShortOrNoAxisReachesFar) {
  SimScalar t = 7;
  const Obb stretched(Vec2::Zero, Vec2(SimScalar::Decimal("0.0625"), 0), 1, 1);
  EXPECT_TRUE(SegmentHitsObb(Vec2(10, -40), Vec2(10, 40), Half, stretched, t));
  EXPECT_GT(t, SimScalar::Zero);
  EXPECT_LT(t, Half);
  EXPECT_FALSE(SegmentHitsObb(Vec2(30, -40), Vec2(30, 40), Half, stretched, t));
  EXPECT_TRUE(
      SegmentHitsObb(Vec2(90, 90), Vec2(91, 90), Half, Obb(Vec2::Zero, Vec2::Zero, 1, 1), t));
  EXPECT_EQ(t, SimScalar::Zero);
}

// ---- slabs ----

TEST(Geometry, SlabNarrowsByTheOrderedRatios) {
  SimScalar enter = 0, exit = 1;
  EXPECT_TRUE(Slab(0, 10, 2, 4, enter, exit));
  EXPECT_EQ(enter.Raw, 858993459);  // 0.2 truncated
  EXPECT_EQ(exit.Raw, 1717986918);  // 0.4 truncated

  enter = 0, exit = 1;
  EXPECT_TRUE(Slab(10, -10, 2, 4, enter, exit));  // ratios come out reversed
  EXPECT_EQ(enter.Raw, 2576980377);
  EXPECT_EQ(exit.Raw, 3435973836);

  enter = 0, exit = 1;
  EXPECT_FALSE(Slab(0, 1, 2, 4, enter, exit));  // ratios clamp to 2, past exit
  EXPECT_EQ(enter, SimScalar(2));
  EXPECT_EQ(exit, SimScalar(1));
}

TEST(Geometry, SlabWithATinyDeltaTestsOnlyTheStart) {
  SimScalar enter = SimScalar::Decimal("0.75"), exit = SimScalar::Decimal("0.25");
  EXPECT_TRUE(Slab(0, Raw(3), -1, 1, enter, exit));
  EXPECT_TRUE(Slab(0, Raw(-3), -1, 1, enter, exit));
  EXPECT_TRUE(Slab(1, Raw(3), -1, 1, enter, exit));  // edge inclusive
  EXPECT_FALSE(Slab(2, Raw(3), -1, 1, enter, exit));
  EXPECT_EQ(enter, SimScalar::Decimal("0.75"));
  EXPECT_EQ(exit, SimScalar::Decimal("0.25"));
  // raw 4 divides, and the inverted interval shows.
  EXPECT_FALSE(Slab(0, Raw(4), -1, 1, enter, exit));
}

TEST(Geometry, SegmentIntersectsBox) {
  struct Case {
    const char* name;
    Vec2 a, b;
    bool hit;
  };
  const Case cases[] = {
      {"through", Vec2(-2, 1), Vec2(6, 1), true},
      {"inside", Vec2(1, 1), Vec2(2, 2), true},
      {"point inside", Vec2(1, 1), Vec2(1, 1), true},
      {"point outside", Vec2(5, 1), Vec2(5, 1), false},
      {"touching a corner", Vec2(-1, 5), Vec2(1, 3), true},
      {"ends short", Vec2(-3, 1), Vec2(-1, 1), false},
      {"past the corner", Vec2(-2, 4), Vec2(2, 8), false},
      {"diagonal across", Vec2(-1, -1), Vec2(5, 5), true},
      {"above, reversed", Vec2(6, 5), Vec2(-2, 5), false},
  };
  const Box box(Vec2(0, 0), Vec2(3, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SegmentIntersectsBox(c.a, c.b, box), c.hit);
  }
}

TEST(Geometry, SlabMissesAllowsTheWholePartOfDeltaAsRawSlack) {
  struct Case {
    const char* name;
    SimScalar start, delta, min, max;
    bool misses;
  };
  const std::int64_t four = 4 * kOne;
  const Case cases[] = {
      {"wholly past, moving up", 5, 1, 0, 4, true},
      {"wholly before, moving up", -5, 1, 0, 4, true},
      {"wholly past, moving down", 9, -3, 0, 4, true},
      {"wholly before, moving down", -1, -3, 0, 4, true},
      {"crossing", -1, 6, 0, 4, false},
      {"min and max swapped", 5, 1, 4, 0, true},
      // delta 3 allows raw 3 of slack.
      {"raw 3 past", Raw(four + 3), 3, 0, 4, false},
      {"raw 4 past", Raw(four + 4), 3, 0, 4, true},
      {"raw 3 short moving down", Raw(four + 3 + 3 * kOne), -3, 0, 4, false},
      {"raw 4 short moving down", Raw(four + 4 + 3 * kOne), -3, 0, 4, true},
      {"delta below raw 4", 100, Raw(3), 0, 4, false},
      {"delta raw -4", 100, Raw(-4), 0, 4, true},
      // Too large to subtract safely: cannot tell.
      {"start beyond 2^61", Raw((std::int64_t{1} << 61) + 1), 1, 0, 4, false},
      {"start at 2^61", Raw(std::int64_t{1} << 61), 1, 0, 4, true},
      {"max beyond -2^61", 5, 1, 0, Raw(-(std::int64_t{1} << 61) - 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SlabMisses(c.start, c.delta, c.min, c.max), c.misses);
  }
}

TEST(Geometry, BeyondIsOutsidePlusMinus2To61) {
  constexpr std::int64_t limit = std::int64_t{1} << 61;
  static_assert(!Beyond(Raw(limit)) && !Beyond(Raw(-limit)) && !Beyond(SimScalar::Zero));
  static_assert(Beyond(Raw(limit + 1)) && Beyond(Raw(-limit - 1)));
  static_assert(Beyond(SimScalar::MaxValue) && Beyond(SimScalar::MinValue));
}

TEST(Geometry, CrossIsTheTruncatedDeterminant) {
  EXPECT_EQ(Cross(Vec2(1, 2), Vec2(3, 4)), SimScalar(-2));
  EXPECT_EQ(Cross(Vec2(Raw(3), 0), Vec2(0, Half)).Raw, 1);
}

}  // namespace
}  // namespace sim
