/*
 * Checks the plane shapes at the precision of one raw step: which points a box holds, how a size
 * is halved about a centre, and how wide a bound an oriented box reports. The shapes keep the
 * values they are given, negative and inverted ones included, so it is left to queries such as
 * Holds and Bound to cope with them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "sim/core/Shapes.h"

namespace sim {
namespace {

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }

// Its Holds can be called with a Vec2 but returns int, and the concept must turn it down.
struct NotAZone {
  int Holds(Vec2) const { return 1; }
};

TEST(Box, IsAStandZoneWithoutAVtable) {
  // These are checked by the compiler; the test body does nothing at run time.
  static_assert(IStandZone<Box>);
  static_assert(!IStandZone<NotAZone>);
  static_assert(!IStandZone<Capsule>);
  static_assert(!std::is_polymorphic_v<Box>);
}

TEST(Box, FromCentreHalvesTheSizeOnEachSide) {
  const Box unit = Box::FromCentre(Vec2::Zero, Vec2(1, 1));
  const SimScalar half = SimScalar::Decimal("0.5");
  EXPECT_EQ(unit.Min, Vec2(-half, -half));
  EXPECT_EQ(unit.Max, Vec2(half, half));

  // raw 3 * 0.5 truncates to raw 1 on both sides, so the box is one raw short.
  const Box odd = Box::FromCentre(Vec2(2, 0), Vec2(Raw(3), Raw(-3)));
  // Truncation is toward zero, so the raw height -3 halves to -1, not -2. Subtracted from centre 0
  // it puts Min.Y at 1, and added it puts Max.Y at -1: a negative size gives an inverted box.
  EXPECT_EQ(odd.Min, Vec2(Raw(2 * SimScalar::Scale - 1), Raw(1)));
  EXPECT_EQ(odd.Max, Vec2(Raw(2 * SimScalar::Scale + 1), Raw(-1)));
}

TEST(Box, HoldsIncludesAllFourEdges) {
  const Box box(Vec2(-1, -2), Vec2(3, 4));
  const Vec2 inside[] = {Vec2(-1, 0), Vec2(3, 0),   Vec2(0, -2),
                         Vec2(0, 4),  Vec2(-1, -2), Vec2(3, 4)};
  for (const Vec2& p : inside) {
    SCOPED_TRACE(p.X.Raw);
    EXPECT_TRUE(box.Holds(p));
  }
  // Each point is one raw step past a single edge, the least distance that can be outside.
  const Vec2 outside[] = {
      Vec2(Raw(-1 * SimScalar::Scale - 1), 0), Vec2(Raw(3 * SimScalar::Scale + 1), 0),
      Vec2(0, Raw(-2 * SimScalar::Scale - 1)), Vec2(0, Raw(4 * SimScalar::Scale + 1))};
  for (const Vec2& p : outside) {
    SCOPED_TRACE(p.X.Raw);
    EXPECT_FALSE(box.Holds(p));
  }
  // Stored as given: an inverted box holds nothing.
  EXPECT_FALSE(Box(Vec2(1, 1), Vec2(-1, -1)).Holds(Vec2::Zero));
}

TEST(Shapes, StoreTheirFieldsUnchanged) {
  const Obb obb(Vec2(1, 2), Vec2(3, 4), -5, 6);
  EXPECT_EQ(obb.Axis, Vec2(3, 4));
  EXPECT_EQ(obb.HalfLength, SimScalar(-5));
  // Across is the axis turned by a quarter: (x, y) becomes (-y, x).
  EXPECT_EQ(obb.Across(), Vec2(-4, 3));

  const Capsule circle = Capsule::Circle(Vec2(7, -8), SimScalar(-2));
  EXPECT_EQ(circle.A, Vec2(7, -8));
  EXPECT_EQ(circle.B, Vec2(7, -8));
  EXPECT_EQ(circle.Radius, SimScalar(-2));
}

// The bound is the centre +- the box's extent on each axis, a raw share
// over, for near-unit axes within the limits; the whole range otherwise.
TEST(Shapes, ObbBoundsTheBoxOnEachAxis) {
  constexpr std::int64_t kOne = SimScalar::Scale;
  constexpr std::int64_t kLimit = std::int64_t{1} << 43;
  struct Case {
    const char* name;
    Obb box;
    std::int64_t minX, minY, maxX, maxY;
  };
  constexpr std::int64_t kWhole[] = {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
  // The tight bounds follow one pattern: extent + extent / 2^23 + 2 raw. An extent of 1 is 2^32
  // raw, so the margin is 512 + 2 = 514; a half gives 258, two gives 1026 and a flat box 2. The
  // limits are inclusive: a centre at 2^43 raw still gets a tight bound, and one raw step beyond
  // it gives the whole range.
  const Case cases[] = {
      {"along x: half length on x, half width on y",
       Obb(Vec2(2, 3), Vec2(1, 0), 1, SimScalar::Decimal("0.5")), 2 * kOne - (kOne + 514),
       3 * kOne - (kOne / 2 + 258), 2 * kOne + kOne + 514, 3 * kOne + kOne / 2 + 258},
      {"along -y: the halves swap axes", Obb(Vec2(0, 0), Vec2(0, -1), 2, 1), -(kOne + 514),
       -(2 * kOne + 1026), kOne + 514, 2 * kOne + 1026},
      {"a flat box", Obb(Vec2(0, 0), Vec2(1, 0), 0, 0), -2, -2, 2, 2},
      {"centre at the limit", Obb(Vec2(SimScalar::FromRaw(kLimit), 0), Vec2(1, 0), 0, 0),
       kLimit - 2, -2, kLimit + 2, 2},
      {"centre past the limit", Obb(Vec2(0, SimScalar::FromRaw(-kLimit - 1)), Vec2(1, 0), 0, 0),
       kWhole[0], kWhole[1], kWhole[2], kWhole[3]},
      {"negative half", Obb(Vec2(0, 0), Vec2(1, 0), -1, 1), kWhole[0], kWhole[1], kWhole[2],
       kWhole[3]},
      {"half past 2^44",
       Obb(Vec2(0, 0), Vec2(1, 0), SimScalar::FromRaw((std::int64_t{1} << 44) + 1), 0), kWhole[0],
       kWhole[1], kWhole[2], kWhole[3]},
      {"axis of length two: a looser bound", Obb(Vec2(0, 0), Vec2(2, 0), 1, 1), -(2 * kOne + 1026),
       -(2 * kOne + 1026), 2 * kOne + 1026, 2 * kOne + 1026},
      {"axis part past 2^33", Obb(Vec2(0, 0), Vec2(3, 0), 1, 1), kWhole[0], kWhole[1], kWhole[2],
       kWhole[3]},
      {"axis just short of unit",
       Obb(Vec2(0, 0), Vec2(SimScalar::FromRaw(kOne - (kOne >> 23)), 0), 1, 1), kWhole[0],
       kWhole[1], kWhole[2], kWhole[3]},
      {"zero axis", Obb(Vec2(0, 0), Vec2(0, 0), 1, 1), kWhole[0], kWhole[1], kWhole[2], kWhole[3]},
      {"default", Obb(), kWhole[0], kWhole[1], kWhole[2], kWhole[3]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box.Bound().MinX, c.minX);
    EXPECT_EQ(c.box.Bound().MinY, c.minY);
    EXPECT_EQ(c.box.Bound().MaxX, c.maxX);
    EXPECT_EQ(c.box.Bound().MaxY, c.maxY);
  }
  // A copy carries its bound.
  const Obb copy = cases[0].box;
  EXPECT_EQ(copy.Bound().MaxX, cases[0].maxX);
}

}  // namespace
}  // namespace sim
