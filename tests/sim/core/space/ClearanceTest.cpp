#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/support/RawLcg.h"

namespace sim {
namespace {

SimScalar D(int whole) { return SimScalar(whole); }

// One wall box from (0, 0) to (1, 1).
std::shared_ptr<const RoomShape> UnitWallRoom() {
  return std::make_shared<const RoomShape>(
      std::vector<Box>{Box(Vec2(D(0), D(0)), Vec2(D(1), D(1)))}, std::nullopt, std::vector<Box>{},
      -1);
}

class EnemyNavigationClearanceTest : public ::testing::Test {
 protected:
  void SetUp() override { nav.Refresh(UnitWallRoom(), {}, {}); }
  EnemyNavigation nav;
  const Box unit{Vec2(D(0), D(0)), Vec2(D(1), D(1))};
};

TEST_F(EnemyNavigationClearanceTest, ABodyTouchingAWallMayStepAwayUnlessItsStartCounts) {
  // Overlapping the right face near the top corner by 0.1.
  const Vec2 from(SimScalar::Decimal("1.25"), SimScalar::Decimal("0.875"));
  const Vec2 away(SimScalar(2), SimScalar::Decimal("0.875"));
  const SimScalar radius = SimScalar::Decimal("0.375");
  EXPECT_TRUE(nav.ClearWithStart(from, away, radius, false));
  // With the start counted, only its own point is exempt: the corner at
  // (1, 1) lies within the radius of the lane.
  EXPECT_FALSE(nav.ClearWithStart(from, away, radius, true));
  // Stepping into the wall is never clear.
  EXPECT_FALSE(
      nav.ClearWithStart(from, Vec2(SimScalar(1), SimScalar::Decimal("0.875")), radius, false));
}

TEST_F(EnemyNavigationClearanceTest, StandingTestsOfPointsAndEdges) {
  struct Case {
    const char* name;
    Vec2 point;
    SimScalar radius;
    bool clear;
  };
  const Case cases[] = {
      {"on the right edge", Vec2(D(1), SimScalar::Decimal("0.5")), D(0), false},
      {"on a corner", Vec2(D(1), D(1)), D(0), false},
      {"one raw beyond the edge",
       Vec2(SimScalar::FromRaw(SimScalar::Scale + 1), SimScalar::Decimal("0.5")), D(0), true},
      // The slack lets a body graze: 0.5 away with radius 0.5 + 0.0001.
      {"grazing by the slack", Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("0.5")),
       SimScalar::Decimal("0.5") + EnemyNavigation::Slack, true},
      {"beyond the slack", Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("0.5")),
       SimScalar::Decimal("0.5") + EnemyNavigation::Slack + SimScalar::FromRaw(1 << 12), false},
      {"a negative radius is radius 0", Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("0.5")),
       D(-3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nav.ClearWithStart(c.point, c.point, c.radius, false), c.clear);
  }
}

TEST(EnemyNavigationClearBoxTest, CornerGrazeAtExactlyTheRadiusIsClear) {
  const Box unit(Vec2(D(0), D(0)), Vec2(D(1), D(1)));
  // The lane ends 0.375 right of and 0.5 above the corner (1, 1): 0.625 away.
  const Vec2 a(SimScalar::Decimal("1.375"), D(3));
  const Vec2 b(SimScalar::Decimal("1.375"), SimScalar::Decimal("1.5"));
  EXPECT_TRUE(EnemyNavigation::ClearBox(a, b, SimScalar::Decimal("0.625"), unit, false));
  EXPECT_FALSE(EnemyNavigation::ClearBox(
      a, b, SimScalar::Decimal("0.625") + SimScalar::FromRaw(1 << 16), unit, false));
  // A lane past the corner that comes within the radius of it fails too.
  const Vec2 pastA(D(3), D(0));
  const Vec2 pastB(D(0), D(3));
  EXPECT_FALSE(EnemyNavigation::ClearBox(pastA, pastB, SimScalar::Decimal("0.75"), unit, false));
  EXPECT_TRUE(EnemyNavigation::ClearBox(pastA, pastB, SimScalar::Decimal("0.625"), unit, false));
}

// CornerClear as it was before its division-free bound: the nearest point of
// the segment, then its squared distance.
bool PlainCornerClear(Vec2 a, Vec2 segment, SimScalar lengthSquared, Vec2 corner, SimScalar r2) {
  Vec2 nearest = a;
  if (lengthSquared > SimScalar::Zero) {
    const SimScalar t = Vec2::Dot(corner - a, segment);
    if (t <= SimScalar::Zero)
      nearest = a;
    else if (t >= lengthSquared)
      nearest = a + segment;
    else
      nearest = a + segment * (t / lengthSquared);
  }
  return (nearest - corner).LengthSquared() >= r2;
}

// Corners before, along and past segments of every length, at distances
// from the line within a few raws of the radius and within the bound's
// allowance of it, and far off: the answer is the plain one bit for bit.
TEST(EnemyNavigationClearBoxTest, CornerClearAnswersAsThePlainProjection) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  const auto within = [&](std::int64_t most) {
    return static_cast<std::int64_t>(next() % (2 * static_cast<std::uint64_t>(most) + 1)) - most;
  };
  constexpr std::int64_t kMetre = std::int64_t{1} << 32;
  const std::int64_t lengths[] = {0, 3, 1 << 12, 1 << 20, kMetre / 8, kMetre, 30 * kMetre};
  const std::int64_t offsets[] = {4, 1 << 10, 1 << 18, 1 << 22, kMetre / 16};
  int clear = 0;
  int blocked = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::int64_t reach = i % 50 == 0 ? kMetre << 20 : kMetre * 64;
    const Vec2 a(SimScalar::FromRaw(within(reach)), SimScalar::FromRaw(within(reach)));
    const std::int64_t length = lengths[next() % std::size(lengths)];
    const Vec2 segment(SimScalar::FromRaw(within(length)), SimScalar::FromRaw(within(length)));
    const SimScalar r =
        SimScalar::FromRaw(within(2 * kMetre) + (i % 7 == 0 ? 0 : 2 * kMetre)) / SimScalar(2);
    const SimScalar r2 = i % 97 == 0 ? SimScalar::Zero : r * r;
    // Along the segment at f, then across it by about r.
    const SimScalar f = SimScalar::FromRaw(within(kMetre * 3 / 4) + kMetre / 2);
    const SimScalar off = r + SimScalar::FromRaw(within(offsets[next() % std::size(offsets)]));
    const SimScalar segmentLength = segment.Length();
    Vec2 across(SimScalar::Zero, off);
    // Across a segment too short to scale by, any way across will do.
    if (segmentLength > SimScalar::FromRaw(1 << 22))
      across = Vec2(-segment.Y, segment.X) * (off / segmentLength);
    const Vec2 corner = a + segment * f + (next() % 2 == 0 ? across : -across);
    const bool plain = PlainCornerClear(a, segment, segment.LengthSquared(), corner, r2);
    ASSERT_EQ(EnemyNavigation::CornerClear(a, segment, segment.LengthSquared(), corner, r2), plain)
        << i;
    (plain ? clear : blocked) += 1;
  }
  EXPECT_GT(clear, 50000);
  EXPECT_GT(blocked, 50000);
}

// Every corner measured, as a reference for the corners ClearBox skips.
bool EveryCornerClearBox(Vec2 a, Vec2 b, SimScalar r, const Box& box, bool clearStart) {
  if (SimMath::Max(a.X, b.X) + r < box.Min.X || SimMath::Min(a.X, b.X) - r > box.Max.X ||
      SimMath::Max(a.Y, b.Y) + r < box.Min.Y || SimMath::Min(a.Y, b.Y) - r > box.Max.Y)
    return true;
  if (Geometry::SegmentIntersectsBox(a, b, box)) return false;
  const SimScalar r2 = r * r;
  if (!clearStart && EnemyNavigation::PointBox(a, box) < r2) return false;
  if (EnemyNavigation::PointBox(b, box) < r2) return false;
  const Vec2 segment = b - a;
  const SimScalar lengthSquared = segment.LengthSquared();
  const Vec2 corners[] = {box.Min, box.Max, Vec2(box.Min.X, box.Max.Y), Vec2(box.Max.X, box.Min.Y)};
  for (const Vec2 corner : corners)
    if (!EnemyNavigation::CornerClear(a, segment, lengthSquared, corner, r2)) return false;
  return true;
}

// Lanes passing a box's corners at about the radius, to the raw on the axes
// where a skipped corner's bound sits, answer as with every corner measured.
TEST(EnemyNavigationClearBoxTest, SkippedCornersAnswerAsMeasuredOnes) {
  sim_testing::RawLcg lcg{0xA0761D6478BD642Full};
  constexpr std::int64_t kOne = SimScalar::Scale;
  int blocked = 0;
  for (int i = 0; i < 40000; ++i) {
    const Vec2 low = lcg.Point(-4 * kOne, 4 * kOne);
    const Box box(low, low + lcg.Point(1, 2 * kOne));
    const SimScalar r = lcg.Scalar(0, kOne);
    // Ends beside a corner, off it by about the radius on one axis.
    const Vec2 corner = i % 2 == 0 ? box.Max : box.Min;
    const SimScalar off = SimScalar::FromRaw(r.Raw + lcg.Next(-2, 2));
    const SimScalar side = i % 4 < 2 ? off : -off;
    Vec2 a = corner + (i % 3 == 0 ? Vec2(side, lcg.Scalar(-kOne, kOne))
                                  : Vec2(lcg.Scalar(-kOne, kOne), side));
    Vec2 b = a + lcg.Point(-3 * kOne, 3 * kOne);
    if (i % 5 == 0) b = Vec2(i % 3 == 0 ? a.X : b.X, i % 3 == 0 ? b.Y : a.Y);  // along the axis
    if (i % 7 == 0) a = lcg.Point(-6 * kOne, 6 * kOne);
    const bool clearStart = i % 2 == 1;
    SCOPED_TRACE(i);
    const bool expected = EveryCornerClearBox(a, b, r, box, clearStart);
    ASSERT_EQ(EnemyNavigation::ClearBox(a, b, r, box, clearStart), expected);
    blocked += expected ? 0 : 1;
  }
  // Both answers are well represented.
  EXPECT_GT(blocked, 4000);
  EXPECT_LT(blocked, 36000);
}

// Lanes that end at, or pass through, points a cross margin inside or
// outside a box's edges and corners, to the raw, and lanes that barely move
// on an axis answer as the slab test does: with no radius that test alone
// decides, and with one the gaps and corners follow it.
TEST(EnemyNavigationClearBoxTest, LanesAtTheCrossMarginAnswerAsTheSlabTest) {
  sim_testing::RawLcg lcg{0x3C6EF372FE94F82Bull};
  constexpr std::int64_t kOne = SimScalar::Scale;
  const std::int64_t m = EnemyNavigation::CrossMargin.Raw;
  int blocked = 0;
  int clear = 0;
  for (int i = 0; i < 60000; ++i) {
    const Vec2 low = lcg.Point(-4 * kOne, 4 * kOne);
    const Box box(low, low + lcg.Point(i % 9 == 0 ? m : 1, 2 * kOne));
    // A point on a corner or an edge, moved a margin in, out or along, give
    // or take a few raws.
    const auto near = [&](SimScalar lo, SimScalar hi) {
      const std::int64_t onto = lcg.Next(0, 2) == 0 ? lo.Raw : hi.Raw;
      const std::int64_t side = lcg.Next(-1, 1) * m;
      return SimScalar::FromRaw(lcg.Next(0, 3) == 0 ? lcg.Next(lo.Raw, hi.Raw)
                                                    : onto + side + lcg.Next(-3, 3));
    };
    const Vec2 q(near(box.Min.X, box.Max.X), near(box.Min.Y, box.Max.Y));
    Vec2 v = lcg.Point(-3 * kOne, 3 * kOne);
    if (i % 5 == 0) v = Vec2(lcg.Scalar(-4, 4), v.Y);  // still, or all but, on x
    if (i % 5 == 1) v = Vec2(v.X, lcg.Scalar(-4, 4));
    const bool through = i % 3 != 0;
    const Vec2 a = through ? q - v : q + v;
    const Vec2 b = through ? q + v : q;
    const SimScalar r = i % 4 == 0 ? lcg.Scalar(0, kOne / 2) : SimScalar::Zero;
    const bool clearStart = i % 2 == 1;
    SCOPED_TRACE(i);
    const bool expected = EveryCornerClearBox(a, b, r, box, clearStart);
    ASSERT_EQ(EnemyNavigation::ClearBox(a, b, r, box, clearStart), expected);
    ++(expected ? clear : blocked);
  }
  EXPECT_GT(blocked, 10000);
  EXPECT_GT(clear, 10000);
}

// Lanes whose line has a box wholly to one side, its nearest corner off the
// line by the least that CornerClear takes as clear without measuring, to
// within a few raws either way, or well inside the radius, answer as with
// every corner measured.
TEST(EnemyNavigationClearBoxTest, LanesBesideABoxAtTheSureBoundAnswerAsMeasured) {
  __extension__ using Wide = __int128;
  __extension__ using UWide = unsigned __int128;
  sim_testing::RawLcg lcg{0x510E527FADE682D1ull};
  constexpr std::int64_t kOne = SimScalar::Scale;
  // The least cross product, in raws squared, whose top word squared is
  // at least (r2 + 2^18) times the squared length rounded up.
  const auto sureCross = [](std::int64_t r2, Wide lengthSquared) {
    const UWide bound = UWide(static_cast<std::uint64_t>(r2) + (std::uint64_t{1} << 18)) *
                        ((static_cast<UWide>(lengthSquared) + 0xFFFFFFFFu) >> 32);
    std::uint64_t low = 0;
    std::uint64_t high = std::uint64_t{1} << 63;
    while (low < high) {
      const std::uint64_t mid = low + (high - low) / 2;
      if (UWide{mid} * mid >= bound)
        high = mid;
      else
        low = mid + 1;
    }
    return Wide{low} << 32;
  };
  int blocked = 0;
  int clear = 0;
  for (int i = 0; i < 40000; ++i) {
    const Vec2 lowCorner = lcg.Point(-4 * kOne, 4 * kOne);
    const Box box(lowCorner, lowCorner + lcg.Point(1, 2 * kOne));
    const SimScalar r = lcg.Scalar(0, kOne);
    Vec2 d = lcg.Point(-3 * kOne, 3 * kOne);
    if (i % 6 == 0) d = Vec2(d.X, lcg.Scalar(-2, 2));  // all but along x
    if (d.X.Raw == 0) d = Vec2(SimScalar::FromRaw(1), d.Y);
    const std::int64_t dx = d.X.Raw;
    const std::int64_t dy = d.Y.Raw;
    // The corner of least cross product, with the box on the positive side,
    // or of most, with it on the negative.
    const bool least = i % 2 == 0;
    const Vec2 corner(SimScalar::FromRaw((dy > 0) == least ? box.Max.X.Raw : box.Min.X.Raw),
                      SimScalar::FromRaw((dx < 0) == least ? box.Max.Y.Raw : box.Min.Y.Raw));
    Wide cross = sureCross((r * r).Raw, Wide{dx} * dx + Wide{dy} * dy) +
                 Wide{lcg.Next(-4, 4)} * (Wide{1} << 32);
    if (i % 5 == 0) cross = cross / lcg.Next(2, 8);  // within the radius of the line
    if (!least) cross = -cross;
    const std::int64_t ax = corner.X.Raw + lcg.Next(-2 * kOne, 2 * kOne);
    // dx (corner.Y - ay) - dy (corner.X - ax) = cross, solved for ay.
    const Wide ay = Wide{corner.Y.Raw} - (cross + Wide{dy} * (corner.X.Raw - ax)) / dx;
    const Vec2 a(SimScalar::FromRaw(ax), SimScalar::FromRaw(static_cast<std::int64_t>(ay)));
    const Vec2 b = a + d;
    const bool clearStart = i % 3 == 0;
    SCOPED_TRACE(i);
    const bool expected = EveryCornerClearBox(a, b, r, box, clearStart);
    ASSERT_EQ(EnemyNavigation::ClearBox(a, b, r, box, clearStart), expected);
    ++(expected ? clear : blocked);
  }
  EXPECT_GT(blocked, 4000);
  EXPECT_GT(clear, 20000);
}

TEST(EnemyNavigationClearBoxTest, PointBoxIsZeroInsideAndSquaredOutside) {
  const Box unit(Vec2(D(0), D(0)), Vec2(D(1), D(1)));
  EXPECT_EQ(
      EnemyNavigation::PointBox(Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.5")), unit),
      SimScalar::Zero);
  EXPECT_EQ(EnemyNavigation::PointBox(Vec2(D(3), D(-1)), unit), SimScalar(5));
}

TEST(EnemyNavigationSegmentCrossesBoxTest, CrossesOnlyTheShrunkInterior) {
  struct Case {
    const char* name;
    Box box;
    Vec2 from, to;
    bool crosses;
  };
  const Box unit(Vec2(D(0), D(0)), Vec2(D(1), D(1)));
  const SimScalar thin = SimScalar::FromRaw(2 * EnemyNavigation::CrossMargin.Raw);
  const Case cases[] = {
      {"through the middle", unit, Vec2(D(-1), SimScalar::Decimal("0.5")),
       Vec2(D(2), SimScalar::Decimal("0.5")), true},
      {"along the edge", unit, Vec2(D(-1), D(1)), Vec2(D(2), D(1)), false},
      {"inside the margin", unit,
       Vec2(D(-1), SimScalar::FromRaw(SimScalar::Scale - EnemyNavigation::CrossMargin.Raw)),
       Vec2(D(2), SimScalar::FromRaw(SimScalar::Scale - EnemyNavigation::CrossMargin.Raw)), false},
      {"diagonal through", unit, Vec2(D(-1), D(-1)), Vec2(D(2), D(2)), true},
      {"ends before the box", unit, Vec2(D(-2), SimScalar::Decimal("0.5")),
       Vec2(D(0), SimScalar::Decimal("0.5")), false},
      {"a box 2/256 wide", Box(Vec2(D(0), D(0)), Vec2(thin, D(1))),
       Vec2(D(-1), SimScalar::Decimal("0.5")), Vec2(D(2), SimScalar::Decimal("0.5")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 d = c.to - c.from;
    EXPECT_EQ(EnemyNavigation::SegmentCrossesBox(c.from, c.to, d.X, d.Y, c.box), c.crosses);
  }
}

TEST_F(EnemyNavigationClearanceTest, ALaneStopsAPlayerRadiusShortOfItsTarget) {
  const SimScalar radius = SimScalar::Decimal("0.25");
  // Across the wall but closer than radius + 0.5: passes whatever lies between.
  const Vec2 from(SimScalar::Decimal("0.5"), SimScalar::Decimal("-0.375"));
  const Vec2 near(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.25"));
  EXPECT_TRUE(nav.ClearLane(from, near, radius, false));
  // A target beyond the wall: the lane crosses it.
  const Vec2 far(SimScalar::Decimal("0.5"), D(3));
  EXPECT_FALSE(nav.ClearLane(Vec2(SimScalar::Decimal("0.5"), D(-2)), far, radius, false));
  // A target whose player disc touches the wall: the lane stops short of it.
  const Vec2 beside(D(3), SimScalar::Decimal("0.5"));
  const Vec2 target(SimScalar::Decimal("1.125"), SimScalar::Decimal("0.5"));
  EXPECT_FALSE(nav.ClearWithStart(beside, target, radius, false));
  EXPECT_TRUE(nav.ClearLane(beside, target, radius, false));
}

// A walker keeping its range measures the lane to its threat the other way
// round and hands that length over: in the game's own rooms, over lanes
// across them, on an axis or off, near or far, the root is the lane's own
// and the answer that of the lane measured afresh.
TEST(EnemyNavigationLaneLengthTest, ALaneGivenItsReversedLengthAnswersAsMeasured) {
  sim_testing::RawLcg lcg{0x3C6EF372FE94F82Bull};
  const SimScalar radii[] = {D(0), SimScalar::Decimal("0.375"), SimScalar::Decimal("0.75")};
  int blocked = 0;
  int clear = 0;
  for (const std::int32_t seed : {2, 5, 17}) {
    const auto layout = RoomGen::Build(seed, 4, 1 + seed % 5, RoomSpec());
    EnemyNavigation nav;
    nav.Refresh(layout->Shape, {}, {});
    const std::int64_t x0 = nav.Origin().X.Raw;
    const std::int64_t y0 = nav.Origin().Y.Raw;
    const std::int64_t x1 = x0 + std::int64_t{nav.Columns()} * EnemyNavigation::Cell.Raw;
    const std::int64_t y1 = y0 + std::int64_t{nav.Rows()} * EnemyNavigation::Cell.Raw;
    for (int i = 0; i < 3000; ++i) {
      const Vec2 from(lcg.Scalar(x0, x1), lcg.Scalar(y0, y1));
      Vec2 threat(lcg.Scalar(x0, x1), lcg.Scalar(y0, y1));
      if (i % 5 == 1) threat = Vec2(from.X, threat.Y);
      if (i % 5 == 2) threat = Vec2(threat.X, from.Y);
      if (i % 5 == 3)
        threat = from + lcg.Point(-EnemyNavigation::Cell.Raw, EnemyNavigation::Cell.Raw);
      const SimScalar radius = radii[static_cast<std::size_t>(i % 3)];
      const SimScalar length = (from - threat).Length();
      SCOPED_TRACE(testing::Message() << "room " << seed << " lane " << i);
      ASSERT_EQ(length, (threat - from).Length());
      const bool expected = nav.ClearLane(from, threat, radius, false);
      ASSERT_EQ(nav.ClearLaneOf(from, threat, length, radius, false), expected);
      ++(expected ? clear : blocked);
    }
  }
  EXPECT_GT(blocked, 1000);
  EXPECT_GT(clear, 1000);
}

TEST_F(EnemyNavigationClearanceTest, SeedLanesRememberTheWallThatBlockedThem) {
  const Vec2 from(SimScalar::Decimal("0.5"), D(-3));
  const Vec2 target(SimScalar::Decimal("0.5"), D(4));
  std::int32_t hint = -1;
  EXPECT_FALSE(nav.ClearSeedLane(from, target, SimScalar::Decimal("0.25"),
                                 (target - from).LengthSquared(), hint));
  EXPECT_EQ(hint, 0);
  const Vec2 open(D(3), D(4));
  EXPECT_TRUE(
      nav.ClearSeedLane(Vec2(D(3), D(-3)), open, SimScalar::Decimal("0.25"), SimScalar(49), hint));
  EXPECT_EQ(hint, -1);
  // A lane shorter than radius + 0.5 passes and clears the hint.
  hint = 0;
  EXPECT_TRUE(nav.ClearSeedLane(Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("-0.25")),
                                Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.25")),
                                SimScalar::Decimal("0.25"), SimScalar::Decimal("0.25"), hint));
  EXPECT_EQ(hint, -1);
}

TEST_F(EnemyNavigationClearanceTest, LaneLengthsKeepTheFirst1024DistinctSquares) {
  // Axis-aligned lanes never reach the cache.
  EXPECT_EQ(nav.LaneLength(Vec2(D(0), D(-3)), SimScalar(9)), SimScalar(3));
  EXPECT_EQ(nav.LaneLengthsCached(), 0u);
  std::vector<SimScalar> first;
  for (int i = 1; i <= 1025; ++i) {
    const SimScalar squared = SimScalar(i);
    first.push_back(nav.LaneLength(Vec2(D(1), D(1)), squared));
    ASSERT_EQ(first.back(), SimMath::Sqrt(squared));
  }
  EXPECT_EQ(nav.LaneLengthsCached(), 1024u);
  for (int i = 1; i <= 1025; ++i)
    ASSERT_EQ(nav.LaneLength(Vec2(D(1), D(1)), SimScalar(i)),
              first[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(nav.LaneLengthsCached(), 1024u);
}

TEST(EnemyNavigationObstacleTest, SolidsAndBodiesBlockAndMayBeLeft) {
  EnemyNavigation nav;
  auto anvil = std::make_shared<EnemyState>();
  anvil->Kind = EnemyKind::Anvil;
  anvil->Position = Vec2(D(5), D(0));
  anvil->Radius = 1;
  anvil->Health = 1;
  const std::vector<std::shared_ptr<EnemyState>> enemies = {anvil};
  // A box turned a quarter: 2 long along y, 1 wide along x, centred at (0, 5).
  const std::vector<Obb> solids = {
      Obb(Vec2(D(0), D(5)), Vec2(D(0), D(1)), D(1), SimScalar::Decimal("0.5"))};
  nav.Refresh(RoomShape::Empty(), enemies, solids);
  const SimScalar r = SimScalar::Decimal("0.25");
  EXPECT_FALSE(nav.ClearWithStart(Vec2(D(-3), D(5)), Vec2(D(3), D(5)), r, false));
  EXPECT_TRUE(nav.ClearWithStart(Vec2(D(-3), D(7)), Vec2(D(3), D(7)), r, false));
  EXPECT_FALSE(nav.ClearWithStart(Vec2(D(5), D(-3)), Vec2(D(5), D(3)), r, false));
  // Starting inside the body and moving away is allowed; moving in is not.
  const Vec2 inside(SimScalar::Decimal("5.5"), D(0));
  EXPECT_TRUE(nav.ClearWithStart(inside, Vec2(D(8), D(0)), r, false));
  EXPECT_FALSE(nav.ClearWithStart(inside, Vec2(D(8), D(0)), r, true));
  EXPECT_FALSE(nav.ClearWithStart(inside, Vec2(D(5), D(0)), r, false));
  // The same for the solid: touching its +x side and leaving along +x.
  const Vec2 touching(SimScalar::Decimal("0.625"), D(5));
  EXPECT_TRUE(nav.ClearWithStart(touching, Vec2(D(3), D(5)), r, false));
  EXPECT_FALSE(nav.ClearWithStart(touching, Vec2(D(-3), D(5)), r, false));
}

// The solid and body tests of a lane one by one, as the lane test makes
// them, with no short cut.
bool PlainObstaclesClear(Vec2 from, Vec2 to, SimScalar radius, bool clearStart,
                         const std::vector<Obb>& solids, const std::vector<Vec2>& bodies,
                         SimScalar bodyRadius) {
  const SimScalar r = SimMath::Max(SimScalar::Zero, radius - EnemyNavigation::Slack);
  const Vec2 d = to - from;
  const bool exempt = d != Vec2::Zero && !clearStart;
  for (const Obb& box : solids) {
    Vec2 push;
    if (exempt && Geometry::CircleOverlapsObb(from, r, box, push) &&
        Vec2::Dot(push, d) > SimScalar::Zero)
      continue;
    const auto local = [&](Vec2 p) {
      const Vec2 rel = p - box.Centre;
      return Vec2(Vec2::Dot(rel, box.Axis), Vec2::Dot(rel, box.Across()));
    };
    const Box frame(Vec2(-box.HalfLength, -box.HalfWidth), Vec2(box.HalfLength, box.HalfWidth));
    if (!EnemyNavigation::ClearBox(local(from), local(to), r, frame, clearStart)) return false;
  }
  for (const Vec2 body : bodies) {
    const SimScalar e = r + bodyRadius;
    const Vec2 rel = from - body;
    if (exempt && rel.LengthSquared() < e * e && Vec2::Dot(rel, d) > SimScalar::Zero) continue;
    const Vec2 nearest = Geometry::ClosestPointOnSegment(from, to, body);
    if ((nearest - body).LengthSquared() < e * e) return false;
  }
  return true;
}

TEST(EnemyNavigationObstacleTest, LanesAnswerAsTheSolidsAndBodiesOneByOne) {
  // Lanes skip a solid whose widened bounds miss their swept box or lie
  // well to one side of their line; near the bounds' edges, grazing corners
  // and leaving a touched solid they must answer as the tests made one by
  // one, and so must seed lanes.
  const SimScalar h = SimScalar::Decimal("0.5");
  const std::vector<Obb> solids = {
      Obb(Vec2(D(0), D(0)), Vec2(D(1), D(0)), h, h),
      Obb(Vec2(D(4), D(1)), Vec2(D(3), D(4)).Normalized(), D(1), SimScalar::Decimal("0.25")),
      Obb(Vec2(D(-3), D(3)), Vec2(D(1), D(1)).Normalized(), h, h)};
  const std::vector<Vec2> bodies = {Vec2(D(1), D(-3)), Vec2(D(-4), D(-1))};
  std::vector<std::shared_ptr<EnemyState>> enemies;
  for (const Vec2 p : bodies) {
    auto anvil = std::make_shared<EnemyState>();
    anvil->Kind = EnemyKind::Anvil;
    anvil->Position = p;
    anvil->Radius = 1;
    anvil->Health = 1;
    enemies.push_back(anvil);
  }
  EnemyNavigation nav;
  nav.Refresh(RoomShape::Empty(), enemies, solids);
  const SimScalar radii[] = {D(0), SimScalar::Decimal("0.375"), D(1) + EnemyNavigation::Slack};
  const Vec2 steps[] = {Vec2(D(0), D(0)), Vec2(h, D(0)),  Vec2(D(0), -h),
                        Vec2(D(1), D(1)), Vec2(D(-3), h), Vec2(D(9), D(-7))};
  int blocked = 0;
  int clear = 0;
  for (int x = -24; x <= 24; ++x)
    for (int y = -20; y <= 20; ++y) {
      // Quarter metres, a few raws off so that some lanes end just short of
      // a bound or a corner.
      const Vec2 from(SimScalar::FromRaw((std::int64_t{x} << 30) + (x % 3)),
                      SimScalar::FromRaw((std::int64_t{y} << 30) - (y % 2)));
      for (const Vec2 step : steps)
        for (const SimScalar radius : radii)
          for (const bool clearStart : {false, true}) {
            const bool expected =
                PlainObstaclesClear(from, from + step, radius, clearStart, solids, bodies, D(1));
            ASSERT_EQ(nav.ClearWithStart(from, from + step, radius, clearStart), expected)
                << "from (" << from.X.Raw << ", " << from.Y.Raw << ") step (" << step.X.Raw << ", "
                << step.Y.Raw << ") radius " << radius.Raw << " clearStart " << clearStart;
            // A seed lane counts its start, as the plain tests then do.
            std::int32_t hint = -1;
            if (clearStart) {
              ASSERT_EQ(nav.ClearSeedSegment(from, from + step, radius, hint), expected)
                  << "seed lane from (" << from.X.Raw << ", " << from.Y.Raw << ") step ("
                  << step.X.Raw << ", " << step.Y.Raw << ") radius " << radius.Raw;
            }
            ++(expected ? clear : blocked);
          }
    }
  EXPECT_GT(blocked, 5000);
  EXPECT_GT(clear, 5000);
}

TEST(EnemyNavigationBoundTest, EndsBeyondARoundBoundFailOutsideOpenings) {
  EnemyNavigation nav;
  const Box door(Vec2(D(9), D(-1)), Vec2(D(11), D(1)));
  nav.Refresh(std::make_shared<const RoomShape>(std::vector<Box>{}, Circle(Vec2::Zero, D(10)),
                                                std::vector<Box>{door}, -1),
              {}, {});
  const SimScalar r = SimScalar::Decimal("0.5");
  EXPECT_TRUE(nav.ClearWithStart(Vec2::Zero, Vec2(D(0), SimScalar::Decimal("9.25")), r, false));
  EXPECT_FALSE(nav.ClearWithStart(Vec2::Zero, Vec2(D(0), SimScalar::Decimal("9.75")), r, false));
  EXPECT_TRUE(nav.ClearWithStart(Vec2::Zero, Vec2(SimScalar::Decimal("9.75"), D(0)), r, false));
}

// A lane is clear past a room's walls exactly when it is clear past each
// wall alone; lanes short enough to read the walls by tile and long ones
// alike, with ends on, one raw either side of, and between the tile borders
// that lie every 2 m from the lowest wall corner, and walls that touch them.
TEST(EnemyNavigationWallTilesTest, ARoomAnswersAsItsWallsOneByOne) {
  const auto raw = [](std::int64_t r) { return SimScalar::FromRaw(r); };
  const SimScalar h = SimScalar::Decimal("0.5");
  std::vector<Box> walls{
      Box(Vec2(D(-10), D(-10)), Vec2(D(10), D(-9))),  // the lowest corner: tiles from -10
      Box(Vec2(D(-2), D(-2)), Vec2(D(0), D(0))),      // on tile borders
      Box(Vec2(D(2) - raw(1), D(1)), Vec2(D(3), D(2) + raw(1))),  // one raw over borders
      Box(Vec2(D(5), D(4)), Vec2(D(5) + h, D(8))),                // inside one column of tiles
      Box(Vec2(D(200), D(200)), Vec2(D(201), D(201))),            // past the last tile
  };
  // Up to 64 walls a tile's walls are read as one set of bits, past that as
  // lists: 60 more walls off beyond the last tile make the room a list one.
  std::vector<Box> listed = walls;
  for (int k = 0; k < 60; ++k)
    listed.emplace_back(Vec2(D(400 + 2 * k), D(400)), Vec2(D(401 + 2 * k), D(401)));
  EnemyNavigation room;
  room.Refresh(std::make_shared<const RoomShape>(walls, std::nullopt, std::vector<Box>{}, -1), {},
               {});
  EnemyNavigation listRoom;
  listRoom.Refresh(std::make_shared<const RoomShape>(listed, std::nullopt, std::vector<Box>{}, -1),
                   {}, {});
  std::vector<std::unique_ptr<EnemyNavigation>> alone;
  for (const Box& wall : walls) {
    alone.push_back(std::make_unique<EnemyNavigation>());
    alone.back()->Refresh(std::make_shared<const RoomShape>(std::vector<Box>{wall}, std::nullopt,
                                                            std::vector<Box>{}, -1),
                          {}, {});
  }
  std::vector<SimScalar> coordinates;
  for (int whole = -12; whole <= 12; whole += 1)
    for (const std::int64_t nudge : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}})
      coordinates.push_back(D(whole) + raw(nudge));
  coordinates.push_back(D(199) + h);
  coordinates.push_back(D(300));
  const SimScalar radii[] = {D(0), SimScalar::Decimal("0.25"), D(1) + EnemyNavigation::Slack};
  const Vec2 steps[] = {Vec2(D(0), D(0)), Vec2(h, D(0)),  Vec2(D(0), -h),
                        Vec2(D(1), D(1)), Vec2(D(-3), h), Vec2(D(9), D(-7))};
  int blocked = 0;
  int clear = 0;
  for (std::size_t i = 0; i < coordinates.size(); i += 2)
    for (std::size_t j = 1; j < coordinates.size(); j += 3) {
      const Vec2 from(coordinates[i], coordinates[j]);
      for (const Vec2 step : steps)
        for (const SimScalar radius : radii)
          for (const bool clearStart : {false, true}) {
            bool expected = true;
            for (const auto& one : alone)
              expected = expected && one->ClearWithStart(from, from + step, radius, clearStart);
            ASSERT_EQ(room.ClearWithStart(from, from + step, radius, clearStart), expected)
                << "from (" << from.X.Raw << ", " << from.Y.Raw << ") step (" << step.X.Raw << ", "
                << step.Y.Raw << ") radius " << radius.Raw << " clearStart " << clearStart;
            ASSERT_EQ(listRoom.ClearWithStart(from, from + step, radius, clearStart), expected)
                << "listed: from (" << from.X.Raw << ", " << from.Y.Raw << ") step (" << step.X.Raw
                << ", " << step.Y.Raw << ") radius " << radius.Raw;
            ++(expected ? clear : blocked);
          }
    }
  // Both answers come up often enough for the comparison to mean something.
  EXPECT_GT(blocked, 500);
  EXPECT_GT(clear, 500);
}

// The wall tests of a lane one by one, with no short cut.
bool PlainWallsClear(Vec2 from, Vec2 to, SimScalar radius, bool clearStart,
                     const std::vector<Box>& walls) {
  const SimScalar r = SimMath::Max(SimScalar::Zero, radius - EnemyNavigation::Slack);
  const Vec2 d = to - from;
  const bool exempt = d != Vec2::Zero && !clearStart;
  for (const Box& wall : walls) {
    Vec2 push;
    if (exempt && Geometry::CircleOverlapsBox(from, r, wall, push) &&
        Vec2::Dot(push, d) > SimScalar::Zero)
      continue;
    if (!EnemyNavigation::ClearBox(from, to, r, wall, clearStart)) return false;
  }
  return true;
}

// Lanes whose line passes a wall's corner at about the radius and the
// beside margin, to within a few raws either way, and lanes that start on
// or cross a wall answer as the walls tested one by one.
TEST(EnemyNavigationWallTilesTest, LanesBesideAWallAnswerAsThePlainTests) {
  __extension__ using Wide = __int128;
  sim_testing::RawLcg lcg{0xBB67AE8584CAA73Bull};
  constexpr std::int64_t kOne = SimScalar::Scale;
  const std::vector<Box> walls{
      Box(Vec2(D(-1), D(-1)), Vec2(D(1), D(0))),
      Box(Vec2(D(3), D(-2)), Vec2(D(3) + SimScalar::Decimal("0.25"), D(2)))};
  EnemyNavigation nav;
  nav.Refresh(std::make_shared<const RoomShape>(walls, std::nullopt, std::vector<Box>{}, -1), {},
              {});
  const std::vector<std::int32_t> both{0, 1};
  const std::span<const std::int32_t> none;
  int blocked = 0;
  int clear = 0;
  for (int i = 0; i < 40000; ++i) {
    const Box& wall = walls[static_cast<std::size_t>(i % 2)];
    const Vec2 corner((i / 2) % 2 == 0 ? wall.Min.X : wall.Max.X,
                      (i / 4) % 2 == 0 ? wall.Min.Y : wall.Max.Y);
    const SimScalar radius = lcg.Scalar(0, kOne);
    const SimScalar r = SimMath::Max(SimScalar::Zero, radius - EnemyNavigation::Slack);
    Vec2 d = lcg.Point(-3 * kOne, 3 * kOne);
    if (d.X.Raw == 0) d = Vec2(SimScalar::FromRaw(1), d.Y);
    // A start whose line has the corner off it by (r + margin) times
    // |dx| + |dy| in raws squared, give or take a few raws, on either side.
    const Wide off = Wide{r.Raw + EnemyNavigation::BesideMargin.Raw} *
                         ((d.X.Raw < 0 ? -d.X.Raw : d.X.Raw) + (d.Y.Raw < 0 ? -d.Y.Raw : d.Y.Raw)) +
                     Wide{lcg.Next(-4, 4)} * (Wide{1} << 32) * (i % 3);
    const Wide cross = i % 4 < 2 ? off : -off;
    const std::int64_t fx = corner.X.Raw + lcg.Next(-2 * kOne, 2 * kOne);
    // d.X (corner.Y - fy) - d.Y (corner.X - fx) = cross, solved for fy.
    const Wide fy = Wide{corner.Y.Raw} - (cross + Wide{d.Y.Raw} * (corner.X.Raw - fx)) / d.X.Raw;
    Vec2 from(SimScalar::FromRaw(fx), SimScalar::FromRaw(static_cast<std::int64_t>(fy)));
    if (i % 7 == 0) from = corner + lcg.Point(-kOne / 2, kOne / 2);  // on or by the wall
    const Vec2 to = from + d;
    const bool clearStart = i % 2 == 1;
    SCOPED_TRACE(i);
    const bool expected = PlainWallsClear(from, to, radius, clearStart, walls);
    ASSERT_EQ(nav.ClearWithStart(from, to, radius, clearStart), expected);
    if (clearStart) {
      // Seed lanes count their start, with the walls narrowed along with
      // the solids or not.
      std::int32_t hint = -1;
      ASSERT_EQ(nav.ClearSeedSegment(from, to, radius, hint), expected);
      hint = -1;
      ASSERT_EQ(nav.ClearSeedSegmentAmong(from, to, radius, hint, both, &none), expected);
    }
    ++(expected ? clear : blocked);
  }
  EXPECT_GT(blocked, 4000);
  EXPECT_GT(clear, 4000);
}

}  // namespace
}  // namespace sim
