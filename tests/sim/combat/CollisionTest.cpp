#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/RawLcg.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using Body = CollisionBody;

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
constexpr std::int64_t kOne = SimScalar::Scale;
constexpr SimScalar Half = SimScalar::Decimal("0.5");

MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

RoomShape Walls(std::vector<Box> walls) {
  return RoomShape(std::move(walls), std::nullopt, {}, -1);
}

// A floor along y = 1 and a wall along x = 9: an inside corner at (9, 1).
RoomShape Corner() { return Walls({Box(Vec2(0, 0), Vec2(10, 1)), Box(Vec2(9, 0), Vec2(10, 10))}); }

// Round room of radius 10 with a door gap cut through the bound on +x.
RoomShape Round() {
  return RoomShape({}, Circle(Vec2(0, 0), 10), {Box(Vec2(9, -1), Vec2(12, 1))}, -1);
}

const RoomShape& Open() { return *RoomShape::Empty(); }

// ---- pushing out of walls ----

TEST(Collision, PushOutOfWallsLeavesByTheNearestSideThenSolids) {
  const RoomShape room = Walls({Box(Vec2(0, 0), Vec2(4, 4))});
  // Centre inside, nearest to the left side.
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(1, 2), Half), HasRaw(-kOne / 2, 2 * kOne));
  // Free circles come back as they were.
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(6, 2), Half), HasRaw(6 * kOne, 2 * kOne));
  // A solid right of the box is applied after the wall push.
  const std::array<Obb, 1> solids = {Obb(Vec2(-1, 2), Vec2(1, 0), Half, 1)};
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(1, 2), Half, solids), HasRaw(0, 2 * kOne));
}

// Every wall pushed in list order, none skipped: the narrowed walk must give
// the same point, or fail the same way, near and far, with any radius.
TEST(Collision, PushOutOfWallsAnswersAsEveryWallInTurn) {
  std::vector<Box> boxes;
  for (int i = 0; i < 12; ++i)
    boxes.push_back(Box(Vec2(3 * (i % 4), 3 * (i / 4)), Vec2(3 * (i % 4) + 2, 3 * (i / 4) + 1)));
  const RoomShape room = Walls(boxes);
  const auto everyWall = [&](Vec2 p, SimScalar radius) {
    Vec2 push;
    for (const Box& box : boxes)
      if (Geometry::CircleOverlapsBox(p, radius, box, push)) p = p + push;
    return room.PushInsideBound(p, radius);
  };
  const auto outcome = [](auto call) -> std::optional<Vec2> {
    try {
      return call();
    } catch (const OverflowException&) {
      return std::nullopt;
    }
  };
  sim_testing::RawLcg lcg{0x94D049BB133111EBull};
  constexpr std::int64_t kTop = std::int64_t{1} << 60;
  for (int i = 0; i < 20000; ++i) {
    Vec2 p = lcg.Point(-2 * kOne, 12 * kOne);
    if (i % 5 == 0) p.X = Raw((i % 10 == 0 ? kTop : -kTop) + lcg.Next(-2 * kOne, 2 * kOne));
    SimScalar radius = lcg.Scalar(0, 2 * kOne);
    if (i % 7 == 0) radius = Raw(kTop + lcg.Next(-2, 2));
    if (i % 11 == 0) radius = -radius;
    SCOPED_TRACE(i);
    ASSERT_EQ(outcome([&] { return Collision::PushOutOfWalls(room, p, radius); }),
              outcome([&] { return everyWall(p, radius); }));
  }
  // Just inside and outside the reach of the exact test (2^-16 beyond the
  // radius) of a wall's side, and within a push or so of it.
  for (int i = 0; i < 20000; ++i) {
    const Box& box = boxes[static_cast<std::size_t>(lcg.Next(0, 11))];
    const SimScalar radius = lcg.Scalar(0, 2 * kOne);
    const std::int64_t gap =
        radius.Raw + (i % 2 == 0 ? 65536 + lcg.Next(-8, 8) : lcg.Next(-kOne / 2, kOne / 2));
    const std::int64_t along = lcg.Next(-kOne, 3 * kOne);
    Vec2 p;
    switch (i % 4) {
      case 0:
        p = Vec2(Raw(box.Max.X.Raw + gap), Raw(box.Min.Y.Raw + along));
        break;
      case 1:
        p = Vec2(Raw(box.Min.X.Raw - gap), Raw(box.Min.Y.Raw + along));
        break;
      case 2:
        p = Vec2(Raw(box.Min.X.Raw + along), Raw(box.Max.Y.Raw + gap));
        break;
      default:
        p = Vec2(Raw(box.Min.X.Raw + along), Raw(box.Min.Y.Raw - gap));
        break;
    }
    SCOPED_TRACE(i);
    ASSERT_EQ(Collision::PushOutOfWalls(room, p, radius), everyWall(p, radius));
  }
}

// Solids far off are passed over, never ending the walk: a later solid
// still pushes, in list order.
TEST(Collision, PushOutOfWallsPassesFarSolidsAndGoesOn) {
  const std::array<Obb, 4> solids = {
      Obb(Vec2(20, 20), Vec2(1, 0), 1, 1), Obb(Vec2(0, 0), Vec2(1, 0), 1, 1),
      Obb(Vec2(-20, 5), Vec2(0, 1), 2, Half),
      Obb(Vec2(Raw(2 * kOne + 2 * kOne / 5), 0), Vec2(1, 0), Half, Half)};
  const auto everySolid = [&](Vec2 p, SimScalar radius) {
    Vec2 push;
    for (const Obb& solid : solids)
      if (Geometry::CircleOverlapsObb(p, radius, solid, push)) p = p + push;
    return p;
  };
  // Out of the second solid by its right side to x = 1.5, then 0.1 back
  // out of the fourth.
  const Vec2 p(Raw(3 * kOne / 4), 0);
  const Vec2 pushed = Collision::PushOutOfWalls(Open(), p, Half, solids);
  EXPECT_EQ(pushed, everySolid(p, Half));
  EXPECT_THAT(pushed, HasRaw(6012954213, 0));
  for (const Vec2 q : {Vec2(20, Raw(21 * kOne + kOne / 4)), Vec2(-20, 7), Vec2(3, 0), Vec2(9, 9)}) {
    SCOPED_TRACE(q.X.Raw);
    EXPECT_EQ(Collision::PushOutOfWalls(Open(), q, Half, solids), everySolid(q, Half));
  }
}

// The bound's skip against the plain walk: many solids, rotated, crossing,
// unnormalised and about the limits, with circles near, on and far from
// them, of zero, negative and huge radius. Every push, every failure, is
// the same as each solid's own exact test in turn.
TEST(Collision, PushOutOfWallsSkipsOnlySolidsTheExactTestPasses) {
  sim_testing::RawLcg lcg{0xD1B54A32D192ED03ull};
  const auto plain = [](Vec2 p, SimScalar radius, std::span<const Obb> solids) {
    Vec2 push;
    for (const Obb& solid : solids)
      if (Geometry::detail::CircleNearObbOverlaps(p, radius, solid, push)) p = p + push;
    return p;
  };
  int pushed = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool huge = i % 29 == 0;
    const std::int64_t spread = huge ? (std::int64_t{1} << 43) + 4 : 6 * kOne;
    std::array<Obb, 6> solids;
    for (Obb& solid : solids) {
      Vec2 axis = lcg.Point(-kOne, kOne).Normalized();
      if (i % 5 == 1) axis = Vec2(lcg.Next(0, 1) == 0 ? 1 : -1, 0);
      if (i % 11 == 2) axis = lcg.Point(-2 * kOne, 2 * kOne);
      const Vec2 centre = huge ? Vec2(Raw(lcg.Next(spread - 8 * kOne, spread)),
                                      Raw(lcg.Next(-spread, -spread + 8 * kOne)))
                               : lcg.Point(-spread, spread);
      solid =
          Obb(centre, axis, lcg.Scalar(i % 37 == 0 ? -kOne : 0, 2 * kOne), lcg.Scalar(0, 2 * kOne));
    }
    SimScalar radius = lcg.Scalar(-kOne / 4, kOne);
    if (i % 13 == 0) radius = SimScalar::Zero;
    if (i % 23 == 0) radius = Raw(lcg.Next(std::int64_t{1} << 45, (std::int64_t{1} << 46) + 8));
    const Obb& near = solids[static_cast<std::size_t>(lcg.Next(0, 5))];
    const Vec2 p = i % 3 == 0 ? near.Centre + lcg.Point(-3 * kOne, 3 * kOne)
                              : Vec2(Raw(near.Centre.X.Raw + lcg.Next(-spread, spread) / 2),
                                     Raw(near.Centre.Y.Raw + lcg.Next(-spread, spread) / 2));
    SCOPED_TRACE(i);
    bool plainFailed = false;
    Vec2 expected;
    try {
      expected = plain(p, radius, solids);
    } catch (const Exception&) {
      plainFailed = true;
    }
    bool failed = false;
    Vec2 got;
    try {
      got = Collision::PushOutOfWalls(Open(), p, radius, solids);
    } catch (const Exception&) {
      failed = true;
    }
    ASSERT_EQ(failed, plainFailed);
    if (!failed) {
      ASSERT_EQ(got, expected);
      if (got != p) ++pushed;
    }
  }
  EXPECT_GT(pushed, 2000);
}

TEST(Collision, PushOutOfWallsKeepsBodiesInsideTheBoundExceptThroughOpenings) {
  const RoomShape room = Round();
  // (12, 5) is 13 from the centre: back to 9 along its ray, ratio first.
  const SimScalar ratio = SimScalar(9) / SimScalar(13);
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(12, 5), 1),
              HasRaw((SimScalar(12) * ratio).Raw, (SimScalar(5) * ratio).Raw));
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(12, 5), 1), HasRaw(35681266764, 14867194485));
  // In the door gap the bound does not hold.
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(Raw(10 * kOne + kOne / 2), 0), 1),
              HasRaw(10 * kOne + kOne / 2, 0));
  // Past by 5 raw: the ratio 9 / (9 + 5 raw) truncates, so it lands 5 raw short of 9.
  EXPECT_THAT(Collision::PushOutOfWalls(room, Vec2(0, Raw(9 * kOne + 5)), 1),
              HasRaw(0, 9 * kOne - 5));
}

// ---- moving ----

TEST(Collision, MoveCircleSlidesAlongAWall) {
  const RoomShape room = Walls({Box(Vec2(0, 0), Vec2(10, 1))});
  // Nine sub-steps of (2, -1) / 9; each is pushed straight back up to 1.5, so
  // the circle keeps only the truncated x steps: 4 less 8 raw.
  const Vec2 end = Collision::MoveCircle(room, Vec2(2, Raw(kOne + kOne / 2)), Vec2(2, -1), Half);
  EXPECT_THAT(end, HasRaw(4 * kOne - 8, kOne + kOne / 2));
}

TEST(Collision, MoveCircleStopsInACorner) {
  // Into the corner at (9, 1): it rests half a radius from both walls, give
  // or take the truncation of the pushes.
  const Vec2 end = Collision::MoveCircle(Corner(), Vec2(7, 3), Vec2(4, -4), Half);
  EXPECT_THAT(end, HasRaw(8 * kOne + kOne / 2 - 1, kOne + kOne / 2 + 1));
}

TEST(Collision, MoveCircleWithNoDeltaStillPushesOut) {
  EXPECT_THAT(Collision::MoveCircle(Corner(), Vec2(5, Raw(kOne + kOne / 4)), Vec2::Zero, Half),
              HasRaw(5 * kOne, kOne + kOne / 2));
  EXPECT_THAT(Collision::MoveCircle(Round(), Vec2(0, -11), Vec2::Zero, 1),
              HasRaw(0, -(9 * kOne - 3)));
}

TEST(Collision, ZeroRadiusDividesByZero) {
  const auto message = "Attempted to divide by zero.";
  EXPECT_THAT([] { Collision::MoveCircle(Open(), Vec2(0, 0), Vec2(1, 0), 0); },
              ThrowsSim<DivideByZeroException>(message));
  const std::array<Body, 1> bodies = {Body(Vec2(5, 5), 1)};
  EXPECT_THAT([&] { Collision::MoveCircleAmong(Open(), Vec2(0, 0), Vec2(1, 0), 0, bodies, 1); },
              ThrowsSim<DivideByZeroException>(message));
  Vec2 stop;
  EXPECT_THAT([&] { Collision::SweepHitsWall(Open(), Vec2(0, 0), Vec2(1, 0), 0, stop, false); },
              ThrowsSim<DivideByZeroException>(message));
  // A radius of a few raws has a sample count past the range, even with
  // nothing near to sample.
  EXPECT_THROW(Collision::SweepHitsWall(Open(), Vec2(0, 0), Vec2(1, 0), Raw(2), stop, false),
               OverflowException);
}

// Sub-steps of at most half the radius, counted by the move's rounded-down
// length: moves whose axes sum to about half the radius, to the raw, moves
// across both axes about half the radius long, and odd raws so that a wrong
// count shows in the quotient's truncation.
TEST(Collision, MoveCircleTakesAsManySubStepsAsItsLengthNeeds) {
  const auto plain = [](Vec2 from, Vec2 delta, SimScalar radius) {
    const int n =
        SimMath::Max(1, static_cast<int>(SimMath::Ceiling(delta.Length() / (radius * Half))));
    const Vec2 step = delta / SimScalar(n);
    Vec2 p = from;
    for (int i = 0; i < n; ++i) p = p + step;
    return p;
  };
  const std::array<Body, 1> far = {Body(Vec2(100000, 100000), 1)};
  sim_testing::RawLcg lcg{0xD1B54A32D192ED03ull};
  for (int i = 0; i < 20000; ++i) {
    const SimScalar radius = i % 50 == 0 ? lcg.Scalar(std::int64_t{1} << 40, std::int64_t{1} << 42)
                                         : lcg.Scalar(1, kOne);
    const std::int64_t half = (radius * Half).Raw;
    std::int64_t x = lcg.Next(0, half);
    std::int64_t y = half - x + lcg.Next(-3, 3);
    if (i % 4 == 0) {
      // About the axis, where the length is exact and the bound is tight.
      x = half + lcg.Next(-3, 3);
      y = lcg.Next(-2, 2);
    } else if (i % 4 == 1) {
      // About the diagonal, half the radius long: its axes sum to more.
      __extension__ using Wide = __int128;
      constexpr std::int64_t kHalfRoot = 3037000500;  // 2^32 / sqrt(2)
      x = static_cast<std::int64_t>((Wide{half} * kHalfRoot) >> 32) + lcg.Next(-3, 3);
      y = x + lcg.Next(-3, 3);
    }
    const Vec2 delta(Raw(i % 2 == 0 ? x : -x), Raw(i % 3 == 0 ? -y : y));
    const Vec2 from = lcg.Point(-8 * kOne, 8 * kOne);
    SCOPED_TRACE(i);
    const Vec2 expected = plain(from, delta, radius);
    ASSERT_EQ(Collision::MoveCircle(Open(), from, delta, radius), expected);
    ASSERT_EQ(Collision::MoveCircleAmong(Open(), from, delta, radius, far, 1), expected);
  }
}

// A move of more than 256 half radii takes 256 sub-steps: no play moves that
// far in a tick, and a world read from bytes that does still steps in bounded
// time. 300 raw of the move's remainder shows the count in the truncation.
TEST(Collision, MoveCircleTakesAtMost256SubSteps) {
  const std::array<Body, 1> far = {Body(Vec2(100000, 100000), 1)};
  const struct {
    std::int64_t DeltaRaw;
    std::int64_t EndRaw;
  } cases[] = {
      {1000 * kOne + 300, 1000 * kOne + 300 - 300 % 256},
      {64 * kOne + 300, 64 * kOne + 300 - 300 % 256},
      // Exactly 256 half radii needs no cap; below it, the length's count
      // (129 here).
      {64 * kOne, 64 * kOne},
      {32 * kOne + 300, 32 * kOne + 300 - 38},
      {std::int64_t{500'000'000} * kOne + 1, std::int64_t{500'000'000} * kOne},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DeltaRaw);
    const Vec2 delta(Raw(c.DeltaRaw), 0);
    EXPECT_THAT(Collision::MoveCircle(Open(), Vec2(0, 0), delta, Half), HasRaw(c.EndRaw, 0));
    EXPECT_THAT(Collision::MoveCircleAmong(Open(), Vec2(0, 0), delta, Half, far, 1),
                HasRaw(c.EndRaw, 0));
  }
}

// The quick miss for every centre near a point holds at each one of them:
// the far corners of the reach, points inside it, and just past the
// distance where it starts to hold.
TEST(Collision, AQuickMissForCentresNearAPointHoldsAtEachOfThem) {
  sim_testing::RawLcg lcg{0x2545F4914F6CDD1Dull};
  int held = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec2 axis = Vec2(lcg.Scalar(-kOne, kOne), lcg.Scalar(-kOne, kOne)).Normalized();
    const Obb box(lcg.Point(-4 * kOne, 4 * kOne), axis == Vec2::Zero ? Vec2(0, 1) : axis,
                  lcg.Scalar(0, 2 * kOne), lcg.Scalar(0, kOne));
    const Vec2 from = lcg.Point(-9 * kOne, 9 * kOne);
    const std::int64_t reach = lcg.Next(0, 2 * kOne);
    const SimScalar radius = lcg.Scalar(0, kOne);
    if (!Geometry::detail::CircleClearOfObbNear(from, reach, radius, box)) continue;
    ++held;
    SCOPED_TRACE(i);
    for (const std::int64_t sx : {-reach, reach, lcg.Next(-reach, reach)})
      for (const std::int64_t sy : {-reach, reach, lcg.Next(-reach, reach)})
        ASSERT_TRUE(Geometry::detail::CircleClearOfObb(Vec2(from.X + Raw(sx), from.Y + Raw(sy)),
                                                       radius, box));
  }
  EXPECT_GT(held, 5000);
  // No reach, no difference from the test itself; a reach past the limit
  // or below zero is refused.
  const Obb box(Vec2(0, 0), Vec2(1, 0), 1, Half);
  EXPECT_TRUE(Geometry::detail::CircleClearOfObbNear(Vec2(5, 0), 0, Half, box));
  EXPECT_FALSE(Geometry::detail::CircleClearOfObbNear(Vec2(5, 0), 4 * kOne, Half, box));
  EXPECT_FALSE(Geometry::detail::CircleClearOfObbNear(Vec2(5, 0), -1, Half, box));
  EXPECT_FALSE(
      Geometry::detail::CircleClearOfObbNear(Vec2(50000, 0), std::int64_t{1} << 49, Half, box));
}

TEST(Collision, CountBeyondTheBodyArrayIsRefused) {
  const std::array<Body, 1> bodies = {Body(Vec2(5, 5), 1)};
  Vec2 p(0, 0);
  EXPECT_THROW(Collision::PushOutOfBodies(p, p, 1, bodies, 2), IndexOutOfRangeException);
  EXPECT_THROW(Collision::Overlaps(p, 1, bodies, 2), IndexOutOfRangeException);
  EXPECT_THROW(Collision::MoveCircleAmong(Open(), p, Vec2(1, 0), 1, bodies, 2),
               IndexOutOfRangeException);
  // Only the leading count entries are read.
  const std::array<Body, 2> two = {Body(Vec2(50, 50), 1), Body(Vec2(0, 0), 1)};
  EXPECT_FALSE(Collision::Overlaps(p, 1, two, 1));
  EXPECT_TRUE(Collision::Overlaps(p, 1, two, 2));
}

// ---- bodies ----

TEST(Collision, PushOutOfBodiesKeepsTheStartingGap) {
  const std::array<Body, 1> bodies = {Body(Vec2(0, 0), Half)};
  struct Case {
    const char* name;
    Vec2 p, from;
    bool pushed;
    std::int64_t x, y;
  };
  const Case cases[] = {
      {"overlap is pushed to the sum of radii", Vec2(Half, 0), Vec2(3, 0), true, kOne, 0},
      {"touching is left alone", Vec2(1, 0), Vec2(3, 0), false, kOne, 0},
      {"a start inside the sum may stay as close", Vec2(Raw(kOne / 4), 0),
       Vec2(Raw(kOne / 2 + kOne / 4), 0), true, kOne / 2 + kOne / 4, 0},
      {"on the centre it leaves toward the start", Vec2(0, 0), Vec2(0, 3), true, 0, kOne},
      // The start is within a raw unit of direction of the centre: along +x.
      {"on the centre with no start direction", Vec2(0, 0), Vec2(0, Raw(1000)), true, 1000, 0},
      // Started exactly on the centre: nothing is allowed, so nothing moves.
      {"start on the centre allows nothing", Vec2(0, 0), Vec2(0, 0), false, 0, 0},
      {"outside the window", Vec2(Raw(kOne + 65537), 0), Vec2(3, 0), false, kOne + 65537, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 p = c.p;
    EXPECT_EQ(Collision::PushOutOfBodies(p, c.from, Half, bodies, 1), c.pushed);
    EXPECT_THAT(p, HasRaw(c.x, c.y));
  }
}

// The former body loop, four signed comparisons per window, as the reference.
bool PlainPushOutOfBodies(Vec2& position, Vec2 from, SimScalar radius,
                          std::span<const Body> bodies) {
  constexpr SimScalar kWindow = Raw(65536);
  bool pushed = false;
  for (const Body& body : bodies) {
    const Vec2 rel = position - body.Position;
    const SimScalar sum = radius + body.Radius;
    const SimScalar lim = sum + kWindow;
    if (rel.X > lim || rel.X < -lim || rel.Y > lim || rel.Y < -lim) continue;
    const SimScalar d = rel.Length();
    const SimScalar allowed = SimMath::Min(sum, Vec2::Distance(from, body.Position));
    if (d >= sum || d >= allowed) continue;
    Vec2 dir;
    if (d > Raw(4294)) {
      dir = rel / d;
    } else {
      dir = (from - body.Position).Normalized();
      if (dir.LengthSquared() <= SimScalar::Zero) dir = Vec2(1, 0);
    }
    position = body.Position + dir * allowed;
    pushed = true;
  }
  return pushed;
}

// Bodies on and about the edges of the window, negative radii whose window
// is empty, and sums far enough out to fail.
TEST(Collision, PushOutOfBodiesWindowsAsFourComparisons) {
  struct Outcome {
    bool Failed = false;
    bool Pushed = false;
    Vec2 At;
    bool operator==(const Outcome&) const = default;
  };
  const auto outcome = [](auto call) {
    Outcome o;
    try {
      o.Pushed = call(o.At);
    } catch (const OverflowException&) {
      o = Outcome{true, false, Vec2::Zero};
    }
    return o;
  };
  sim_testing::RawLcg lcg{0x2545F4914F6CDD1Dull};
  constexpr std::int64_t kTop = std::int64_t{1} << 62;
  for (int i = 0; i < 20000; ++i) {
    const Vec2 p = lcg.Point(-4 * kOne, 4 * kOne);
    const Vec2 from = p + lcg.Point(-kOne / 2, kOne / 2);
    SimScalar radius = lcg.Scalar(0, kOne);
    if (i % 9 == 0) radius = -radius;
    if (i % 101 == 0) radius = Raw(kTop + lcg.Next(0, kOne));
    std::array<Body, 6> bodies;
    for (Body& body : bodies) {
      body.Radius = lcg.Scalar(0, kOne);
      // The window's half-width, give or take a few raws, on one or both axes.
      const std::int64_t lim = radius.Raw + body.Radius.Raw + 65536;
      const auto edge = [&] {
        const std::int64_t at = lim + lcg.Next(-3, 3);
        return lcg.Next(0, 1) == 0 ? at : -at;
      };
      Vec2 rel = lcg.Point(-2 * kOne, 2 * kOne);
      if (lcg.Next(0, 2) != 0 && lim > -kTop) rel.X = Raw(edge());
      if (lcg.Next(0, 2) != 0 && lim > -kTop) rel.Y = Raw(edge());
      body.Position = Vec2(Raw(p.X.Raw - rel.X.Raw), Raw(p.Y.Raw - rel.Y.Raw));
    }
    SCOPED_TRACE(i);
    const Outcome fast = outcome([&](Vec2& at) {
      at = p;
      return Collision::PushOutOfBodies(at, from, radius, bodies, 6);
    });
    const Outcome plain = outcome([&](Vec2& at) {
      at = p;
      return PlainPushOutOfBodies(at, from, radius, bodies);
    });
    ASSERT_EQ(fast, plain);
  }
}

TEST(Collision, PushOutOfBodiesAndWallsSeparatesToTheSumOfRadii) {
  const std::array<Body, 2> bodies = {Body(Vec2(0, 0), 1), Body(Vec2(4, 0), 1)};
  // Out of the first body to (2, 0), which touches the second: nothing more.
  EXPECT_THAT(Collision::PushOutOfBodiesAndWalls(Open(), Vec2(Half, 0), 1, bodies, 2, Vec2(0, 1)),
              HasRaw(2 * kOne, 0));
  // Two bodies 3 apart leave no room: after six passes the last push stands.
  const std::array<Body, 2> tight = {Body(Vec2(0, 0), 1), Body(Vec2(3, 0), 1)};
  EXPECT_THAT(Collision::PushOutOfBodiesAndWalls(Open(), Vec2(Half, 0), 1, tight, 2, Vec2(0, 1)),
              HasRaw(kOne, 0));
  // On the centre the fallback direction is used.
  EXPECT_THAT(Collision::PushOutOfBodiesAndWalls(Open(), Vec2(0, 0), 1, bodies, 1, Vec2(0, 1)),
              HasRaw(0, 2 * kOne));
  // Squeezed between a body and a wall: six passes, the last pushed out of the wall.
  const RoomShape room = Walls({Box(Vec2(-10, 2), Vec2(10, 3))});
  EXPECT_THAT(Collision::PushOutOfBodiesAndWalls(room, Vec2(0, Half), 1, bodies, 1, Vec2(0, 1)),
              HasRaw(0, kOne));
}

TEST(Collision, OverlapsToleratesTheSlack) {
  const std::array<Body, 1> bodies = {Body(Vec2(0, 0), 1)};
  const SimScalar edge = SimScalar(2) - Collision::BodySlack;
  EXPECT_FALSE(Collision::Overlaps(Vec2(edge, 0), 1, bodies, 1));
  EXPECT_TRUE(Collision::Overlaps(Vec2(edge - Raw(1), 0), 1, bodies, 1));
  EXPECT_FALSE(Collision::Overlaps(Vec2(0, 0), 1, bodies, 0));
}

// Off the axes, the bodies' tests still tell the gap as the rounded-down
// length does: positions a few raw either side of the slack's edge in every
// direction, against the plain comparisons of the length.
TEST(Collision, OverlapsAndFitsTellTheGapAsTheLengthDoes) {
  const RoomShape& open = *RoomShape::Empty();
  const std::array<Body, 1> bodies = {Body(Vec2(Raw(3), Raw(-7)), Raw(kOne + 12345))};
  const SimScalar radius = Raw(3 * kOne / 4 + 777);
  const SimScalar sum = radius + bodies[0].Radius;
  const SimScalar edge = sum - Collision::BodySlack;
  sim_testing::RawLcg rng{91};
  int overlapping = 0;
  for (int q = 0; q < 4000; ++q) {
    const SimScalar x = rng.Scalar(-edge.Raw, edge.Raw);
    SimScalar y = SimMath::Sqrt(edge * edge - x * x) + rng.Scalar(-3, 3);
    if (q % 2 == 1) y = -y;
    const Vec2 at = bodies[0].Position + Vec2(x, y);
    const SimScalar length = Vec2::Distance(at, bodies[0].Position);
    ASSERT_EQ(Collision::Overlaps(at, radius, bodies, 1), length < edge) << q;
    // From as far as the sum, the whole sum is allowed.
    const Vec2 from = bodies[0].Position + Vec2(sum * 2, 0);
    ASSERT_EQ(Collision::Fits(open, at, from, radius, bodies, 1), !(length < edge)) << q;
    overlapping += length < edge ? 1 : 0;
  }
  EXPECT_GT(overlapping, 1000);
  EXPECT_LT(overlapping, 3000);
}

TEST(Collision, MoveCircleAmongStopsAtTheLastSubStepThatFits) {
  // Walking right into a body pins the mover against it.
  const std::array<Body, 1> one = {Body(Vec2(3, 0), 1)};
  EXPECT_THAT(Collision::MoveCircleAmong(Open(), Vec2(0, 0), Vec2(4, 0), 1, one, 1),
              HasRaw(kOne, 0));
  // Jammed between a ceiling and a body at the first sub-step: the pushes
  // cannot settle, so the move ends where it started.
  const RoomShape ceiling = Walls({Box(Vec2(-10, 1), Vec2(10, 2))});
  const std::array<Body, 1> jam = {Body(Vec2(Raw(kOne + kOne / 5), -Half), 1)};
  EXPECT_THAT(Collision::MoveCircleAmong(ceiling, Vec2(0, Half), Vec2(1, 0), Half, jam, 1),
              HasRaw(0, kOne / 2));
  // No bodies: the plain move.
  EXPECT_THAT(Collision::MoveCircleAmong(Open(), Vec2(0, 0), Vec2(4, 0), 1, one, 0),
              HasRaw(4 * kOne, 0));
}

// A wall at x < -1, a solid about (5, 0) and a round bound of radius 10.
struct FreeRoom {
  RoomShape Room{{Box(Vec2(-2, -2), Vec2(-1, 2))}, Circle(Vec2(0, 0), 10), {}, -1};
  std::array<Obb, 1> Solids{Obb(Vec2(5, 0), Vec2(1, 0), Half, Half)};
};

TEST(Collision, AWallFreeBoxIsFreeOnlyWhereNothingPushesAndMovesThroughItAsEver) {
  const FreeRoom f;
  struct Row {
    Vec2 Low, High;
    bool Free;
  };
  const Row rows[] = {
      {Vec2(1, -1), Vec2(3, 1), true},
      // Past the wall's side by the radius and 2^-16, the near test's own
      // bound, and no nearer; inside the quick test's metre, as these are,
      // the near test answers.
      {Vec2(Raw(-kOne / 2 + 65536 + 1), -1), Vec2(3, 1), true},
      {Vec2(Raw(-kOne / 2 + 65536), -1), Vec2(3, 1), false},
      {Vec2(Raw(kOne / 2), -1), Vec2(3, 1), true},
      // Reaching the solid's bound.
      {Vec2(1, -1), Vec2(4, 1), false},
      // Up to the bound: 9.4 and 1 lie within 9.5 of the centre, 9.5 and 1 do not.
      {Vec2(8, -1), Vec2(Raw(kOne * 94 / 10), 1), true},
      {Vec2(8, -1), Vec2(SimScalar::Decimal("9.5"), 1), false},
      {Vec2(3, -1), Vec2(1, 1), false},  // sides out of order
  };
  for (const Row& row : rows) {
    const Collision::WallFreeBox box =
        Collision::WallFreeWithin(f.Room, row.Low, row.High, Half, f.Solids);
    SCOPED_TRACE(testing::Message() << "box to " << row.High.X.Raw << ", from " << row.Low.X.Raw);
    ASSERT_EQ(box.Free, row.Free);
    // Free: every centre in it, its nearest corner to the wall first, comes
    // back from the walls' push as it was.
    if (box.Free) {
      ASSERT_EQ(Collision::PushOutOfWalls(f.Room, row.Low, Half, f.Solids), row.Low);
    }
    sim_testing::RawLcg lcg{7};
    for (int i = 0; i < 200 && box.Free; ++i) {
      const Vec2 p(lcg.Scalar(row.Low.X.Raw, row.High.X.Raw),
                   lcg.Scalar(row.Low.Y.Raw, row.High.Y.Raw));
      ASSERT_TRUE(box.Holds(p, Half));
      ASSERT_EQ(Collision::PushOutOfWalls(f.Room, p, Half, f.Solids), p);
    }
  }
  // Made for one radius only.
  const Collision::WallFreeBox box =
      Collision::WallFreeWithin(f.Room, Vec2(1, -1), Vec2(3, 1), Half, f.Solids);
  EXPECT_FALSE(box.Holds(Vec2(2, 0), Raw(kOne / 4)));
  // Moves that start in the box and leave it for the wall, the solid or the
  // bound, among bodies or none, end where they end without it.
  const std::array<Body, 2> bodies = {Body(Vec2(2, Raw(kOne + kOne / 5)), Half),
                                      Body(Vec2(0, -3), 1)};
  sim_testing::RawLcg lcg{11};
  for (int i = 0; i < 400; ++i) {
    const Vec2 from = lcg.Point(kOne, 3 * kOne);
    const Vec2 delta = lcg.Point(-4 * kOne, 4 * kOne);
    const int count = i % 3;
    const Vec2 plain =
        Collision::MoveCircleAmong(f.Room, from, delta, Half, bodies, count, f.Solids);
    ASSERT_EQ(Collision::MoveCircleAmong(f.Room, from, delta, Half, bodies, count, f.Solids, box),
              plain)
        << "move " << i;
    // And so does the move cut once beforehand.
    ASSERT_EQ(Collision::MoveCircleAmong(f.Room, from, Collision::SubStepsOf(delta, Half), Half,
                                         bodies, count, f.Solids, box),
              plain)
        << "move " << i;
  }
}

TEST(Collision, FitsChecksWallsSolidsAndBodies) {
  const RoomShape room = Walls({Box(Vec2(0, 0), Vec2(10, 1))});
  const std::array<Body, 1> bodies = {Body(Vec2(5, 5), 1)};
  const std::array<Obb, 1> solids = {Obb(Vec2(8, 3), Vec2(1, 0), 1, 1)};
  EXPECT_TRUE(Collision::Fits(room, Vec2(2, 2), Vec2(2, 2), Half, bodies, 1, solids));
  EXPECT_FALSE(Collision::Fits(room, Vec2(2, Raw(kOne + kOne / 2 - 4294968)), Vec2(2, 2), Half,
                               bodies, 1, solids));
  EXPECT_TRUE(Collision::Fits(room, Vec2(2, Raw(kOne + kOne / 2 - 4294967)), Vec2(2, 2), Half,
                              bodies, 1, solids));
  EXPECT_TRUE(Collision::Fits(room, Vec2(Raw(6 * kOne + kOne / 2), 3), Vec2(2, 2), Half, bodies, 1,
                              solids));  // touching the solid
  EXPECT_FALSE(Collision::Fits(room, Vec2(Raw(6 * kOne + 5 * kOne / 8), 3), Vec2(2, 2), Half,
                               bodies, 1, solids));
  const Vec2 close(5, Raw(3 * kOne + 3 * kOne / 4));
  EXPECT_FALSE(Collision::Fits(room, close, Vec2(2, 2), Half, bodies, 1, solids));
  // Started that close, it may stay that close.
  EXPECT_TRUE(Collision::Fits(room, close, close, Half, bodies, 1, solids));
}

// ---- sweeps ----

TEST(Collision, SweepHitsWallStopsAtTheFirstSampleThatTouches) {
  const RoomShape room = Walls({Box(Vec2(5, -5), Vec2(6, 5))});
  Vec2 stop;
  // Forty samples a quarter apart; the one at 4.5 falls a few raw short of
  // touching (18 / 40 truncates), so the circle stops at the next, 4.75.
  EXPECT_TRUE(Collision::SweepHitsWall(room, Vec2(0, 0), Vec2(10, 0), Half, stop, false));
  EXPECT_THAT(stop, HasRaw(19 * kOne / 4 - 6, 0));
  EXPECT_FALSE(Collision::SweepHitsWall(room, Vec2(0, 0), Vec2(0, 4), Half, stop, false));
  EXPECT_THAT(stop, HasRaw(0, 4 * kOne));
}

TEST(Collision, SweepHitsWallLetsACircleLeaveAWallItStartsIn) {
  const RoomShape room = Walls({Box(Vec2(0, 0), Vec2(2, 2))});
  const Vec2 inside(Raw(kOne + kOne / 2), 1);
  Vec2 stop;
  // Moving out is allowed.
  EXPECT_FALSE(Collision::SweepHitsWall(room, inside, Vec2(4, 1), Half, stop, true));
  EXPECT_THAT(stop, HasRaw(4 * kOne, kOne));
  // Moving deeper stops at once: the first of four samples.
  EXPECT_TRUE(Collision::SweepHitsWall(room, inside, Vec2(Raw(kOne / 2), 1), Half, stop, true));
  EXPECT_THAT(stop, HasRaw(kOne + kOne / 4, kOne));
  // Without the flag even moving out is a hit.
  EXPECT_TRUE(Collision::SweepHitsWall(room, inside, Vec2(4, 1), Half, stop, false));
  EXPECT_THAT(stop, HasRaw(7 * kOne / 4 - 2, kOne));
}

TEST(Collision, SweepHitsWallStopsExactlyWhereASolidIsEntered) {
  const std::array<Obb, 1> solids = {Obb(Vec2(Raw(3 * kOne + kOne / 3), 0), Vec2(1, 0), Half, 1)};
  const Vec2 from(0, 0), to(6, 0);
  SimScalar t;
  ASSERT_TRUE(Geometry::SegmentHitsObb(from, to, Half, solids[0], t));
  Vec2 stop;
  EXPECT_TRUE(Collision::SweepHitsWall(Open(), from, to, Half, stop, false, solids));
  EXPECT_EQ(stop, from + (to - from) * t);
  EXPECT_THAT(stop, HasRaw(10021642782, 0));
  // A wall met at an earlier sample stops the sweep first.
  const RoomShape room = Walls({Box(Vec2(2, -1), Vec2(3, 1))});
  EXPECT_TRUE(Collision::SweepHitsWall(room, from, to, Half, stop, false, solids));
  EXPECT_THAT(stop, HasRaw(kOne + kOne / 2, 0));
  // A wall first met at the same sample as the solid: the solid is reported,
  // before that sample's walls are looked at.
  const RoomShape later = Walls({Box(Vec2(Raw(2 * kOne + 9 * kOne / 10), -1), Vec2(3, 1))});
  EXPECT_TRUE(Collision::SweepHitsWall(later, from, to, Half, stop, false, solids));
  EXPECT_THAT(stop, HasRaw(10021642782, 0));
  // Starting against the solid (just touching, so the push has no direction)
  // and moving away ignores it; moving into it stops at once.
  const Vec2 against(Raw(3 * kOne + kOne / 3 + kOne), 0);
  EXPECT_FALSE(Collision::SweepHitsWall(Open(), against, Vec2(9, 0), Half, stop, true, solids));
  EXPECT_TRUE(Collision::SweepHitsWall(Open(), against, Vec2(0, 0), Half, stop, true, solids));
  EXPECT_EQ(stop, against);
}

// Solids passed over by the move's bound against every solid swept in turn:
// rotated, crossing and unnormalised solids, moves short and long, starts
// about the bound's limits, radii zero, negative and large. Where nothing
// fails the stop and the answer are the earliest solid hit's.
TEST(Collision, SweepHitsWallSkipsOnlySolidsNoSampleMeets) {
  sim_testing::RawLcg lcg{0x94D049BB133111EBull};
  constexpr std::int64_t kFar = (std::int64_t{1} << 43) - (std::int64_t{1} << 40);
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    const Vec2 base = i % 17 == 0 ? Vec2(Raw(kFar - 6 * kOne + lcg.Next(-4, 4)), Raw(-kFar))
                                  : lcg.Point(-6 * kOne, 6 * kOne);
    std::array<Obb, 5> solids;
    for (Obb& solid : solids) {
      Vec2 axis = lcg.Point(-kOne, kOne).Normalized();
      if (i % 5 == 1) axis = Vec2(0, lcg.Next(0, 1) == 0 ? 1 : -1);
      if (i % 11 == 2) axis = lcg.Point(-2 * kOne, 2 * kOne);
      solid = Obb(base + lcg.Point(-6 * kOne, 6 * kOne), axis, lcg.Scalar(0, 2 * kOne),
                  lcg.Scalar(0, kOne));
    }
    SimScalar radius = lcg.Scalar(-kOne / 4, kOne);
    if (i % 13 == 0) radius = SimScalar::Zero;
    if (i % 7 == 0) radius = Half;
    const Vec2 from = base + lcg.Point(-6 * kOne, 6 * kOne);
    const std::int64_t span = i % 9 == 0 ? 16 * kOne : 3 * kOne;
    const Vec2 to = from + lcg.Point(-span, span);
    if (radius == SimScalar::Zero) continue;
    SCOPED_TRACE(i);
    bool plainFailed = false;
    SimScalar best = 2;
    try {
      for (const Obb& solid : solids) {
        SimScalar t;
        if (Geometry::SegmentHitsObb(from, to, radius, solid, t) && t < best) best = t;
      }
    } catch (const Exception&) {
      plainFailed = true;
    }
    bool failed = false;
    bool hit = false;
    Vec2 stop;
    try {
      hit = Collision::SweepHitsWall(Open(), from, to, radius, stop, false, solids);
    } catch (const Exception&) {
      failed = true;
    }
    ASSERT_EQ(failed, plainFailed);
    if (failed) continue;
    ASSERT_EQ(hit, best <= SimScalar::One);
    if (hit) {
      ASSERT_EQ(stop, from + (to - from) * best);
      ++hits;
    }
  }
  EXPECT_GT(hits, 400);
}

TEST(Collision, SweepHitsWallAtTheBound) {
  const RoomShape room = Round();
  Vec2 stop;
  // Out through the wall of the bound: stopped at the first sample past 9.
  EXPECT_TRUE(Collision::SweepHitsWall(room, Vec2(0, 0), Vec2(0, -12), 1, stop, false));
  EXPECT_THAT(stop, HasRaw(0, -(19 * kOne / 2 - 8)));
  // Out through the opening: free.
  EXPECT_FALSE(Collision::SweepHitsWall(room, Vec2(0, 0), Vec2(11, 0), 1, stop, false));
  // Starting beyond the bound, only a move back inward is allowed.
  EXPECT_FALSE(Collision::SweepHitsWall(room, Vec2(0, -11), Vec2(0, -10), 1, stop, true));
  EXPECT_TRUE(Collision::SweepHitsWall(room, Vec2(0, -11), Vec2(0, -12), 1, stop, true));
  EXPECT_THAT(stop, HasRaw(0, -(11 * kOne + kOne / 2)));
  EXPECT_TRUE(Collision::SweepHitsWall(room, Vec2(0, -11), Vec2(0, -10), 1, stop, false));
}

TEST(Collision, ContactNormalPointsOutOfTheBox) {
  const Box box(Vec2(0, 0), Vec2(4, 2));
  struct Case {
    const char* name;
    Vec2 centre;
    std::int64_t x, y;
  };
  const Case cases[] = {
      {"outside on +x", Vec2(6, 1), kOne, 0},
      {"outside at a corner", Vec2(5, 3), 3037000500, 3037000500},
      {"inside nearest the left", Vec2(Half, 1), -kOne, 0},
      {"inside nearest the top", Vec2(2, Raw(kOne + kOne / 2)), 0, kOne},
      {"inside nearest the bottom", Vec2(2, Half), 0, -kOne},
      {"tie of left and bottom goes left", Vec2(1, 1), -kOne, 0},
      {"tie of right and top goes right", Vec2(3, 1), kOne, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(Collision::ContactNormal(c.centre, box), HasRaw(c.x, c.y));
  }
}

TEST(Collision, FirstWallEntryFindsTheEntryAndTheFlips) {
  const RoomShape room = Walls({Box(Vec2(4, -1), Vec2(5, 1)), Box(Vec2(-5, 3), Vec2(5, 4))});
  struct Case {
    const char* name;
    Vec2 from, delta;
    SimScalar radius;
    bool outerOnly, hit;
    std::int64_t t;
    bool flipX, flipY;
  };
  const SimScalar slack = Collision::WallSlack;
  const Case cases[] = {
      {"head on", Vec2(0, 0), Vec2(8, 0), Half, false, true, (SimScalar(7) / 16).Raw, true, false},
      {"from below", Vec2(0, 0), Vec2(0, 4), Half, false, true, (SimScalar(5) / 8).Raw, false,
       true},
      {"moving away", Vec2(0, 0), Vec2(-8, 0), Half, false, false, SimScalar::MaxValue.Raw, false,
       false},
      {"no move", Vec2(0, 0), Vec2::Zero, Half, false, false, SimScalar::MaxValue.Raw, false,
       false},
      // A raw on each axis squares to nothing, so its length is zero: no move,
      // though it starts on the grown box and heads in.
      {"a move too short to measure", Vec2(Raw(7 * kOne / 2), 0), Vec2(Raw(1), Raw(1)), Half, false,
       false, SimScalar::MaxValue.Raw, false, false},
      {"a raw on one axis is measured", Vec2(Raw(7 * kOne / 2), 0), Vec2(Raw(1), 0), Half, false,
       true, 0, true, false},
      // Inside the grown box: the bare box counts, entered just behind the start.
      {"start past the entry side by the slack", Vec2(4, 0) + Vec2(slack, 0), Vec2(1, 0), Half,
       false, true, 0, true, false},
      {"start deeper than the slack", Vec2(4, 0) + Vec2(slack + Raw(1), 0), Vec2(1, 0), Half, false,
       false, SimScalar::MaxValue.Raw, false, false},
      // Starts on the corner (5, 1) and leaves it: a touch at the start is ignored.
      {"corner graze at the start", Vec2(5, 1), Vec2(-1, 1), 0, false, false,
       SimScalar::MaxValue.Raw, false, false},
      // The same touch further along the move is a hit that flips both.
      {"corner touch ahead", Vec2(6, 0), Vec2(-2, 2), 0, false, true, (SimScalar(1) / 2).Raw, true,
       true},
      // A diagonal that meets the corner further on flips both.
      {"corner hit", Vec2(3, -2), Vec2(2, 2), 0, false, true, (SimScalar(1) / 2).Raw, true, true},
      {"outer walls only", Vec2(0, 0), Vec2(8, 0), Half, true, false, SimScalar::MaxValue.Raw,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimScalar t;
    bool flipX = true, flipY = true;
    const RoomShape outer(room.Walls, std::nullopt, {}, 0);
    const RoomShape& in = c.outerOnly ? outer : room;
    EXPECT_EQ(
        Collision::FirstWallEntry(in, c.from, c.delta, t, flipX, flipY, c.radius, c.outerOnly),
        c.hit);
    EXPECT_EQ(t.Raw, c.t);
    EXPECT_EQ(flipX, c.flipX);
    EXPECT_EQ(flipY, c.flipY);
  }
  // With the first wall the outline, only it is met on the outer walls: the
  // inner wall ahead of the move is left out, the outline ahead is not.
  const RoomShape outline(room.Walls, std::nullopt, {}, 1);
  SimScalar t;
  bool flipX, flipY;
  EXPECT_FALSE(
      Collision::FirstWallEntry(outline, Vec2(0, 0), Vec2(0, 4), t, flipX, flipY, Half, true));
  EXPECT_TRUE(
      Collision::FirstWallEntry(outline, Vec2(0, 0), Vec2(0, 4), t, flipX, flipY, Half, false));
  EXPECT_EQ(t, SimScalar(5) / 8);
  EXPECT_TRUE(
      Collision::FirstWallEntry(outline, Vec2(0, 0), Vec2(8, 0), t, flipX, flipY, Half, true));
  EXPECT_EQ(t, SimScalar(7) / 16);
}

// Every wall through its two slab tests, as FirstWallEntry would without
// skipping any: the earliest entry of a wall, the first such in order.
bool FirstWallEntryOfEveryWall(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar& t,
                               bool& flipX, bool& flipY, SimScalar radius) {
  struct Entered {
    SimScalar At;
    bool X, Y;
  };
  const SimScalar len = delta.Length();
  const SimScalar slack = Collision::WallSlack;
  const auto entered = [&](const Box& box) -> std::optional<Entered> {
    const bool inside = radius > SimScalar::Zero && from.X > box.Min.X - radius &&
                        from.X < box.Max.X + radius && from.Y > box.Min.Y - radius &&
                        from.Y < box.Max.Y + radius;
    const SimScalar grow = inside ? SimScalar::Zero : radius;
    const SimScalar lower = SimScalar(-1) - slack / len;
    std::array<SimScalar, 4> slab{};  // entry and exit on x, then on y
    if (!Collision::Entry(from.X, delta.X, box.Min.X - grow, box.Max.X + grow, lower, slab[0],
                          slab[1]) ||
        !Collision::Entry(from.Y, delta.Y, box.Min.Y - grow, box.Max.Y + grow, lower, slab[2],
                          slab[3]))
      return std::nullopt;
    const SimScalar in = SimMath::Max(slab[0], slab[2]);
    const SimScalar out = SimMath::Min(slab[1], slab[3]);
    const bool touch = in == out;
    const bool missed =
        in > SimScalar::One || in > out || (-in) * len > slack || (touch && in * len <= slack);
    if (missed) return std::nullopt;
    return Entered{SimMath::Max(in, SimScalar::Zero), touch || slab[0] >= slab[2],
                   touch || slab[2] >= slab[0]};
  };
  std::optional<Entered> first;
  if (len > SimScalar::Zero)
    for (const Box& box : room.Walls)
      if (const auto e = entered(box); e && (!first || e->At < first->At)) first = e;
  t = first ? first->At : SimScalar::MaxValue;
  flipX = first && first->X;
  flipY = first && first->Y;
  return first && first->At <= SimScalar::One;
}

// The walls a move surely misses are skipped untested: the answer is every
// wall's, for walls about a metre off the swept box (where the skip starts),
// moves down to a few raws and axes with no move, and coordinates past the
// skip's limits.
TEST(Collision, FirstWallEntrySkipsOnlyWallsTheMoveMisses) {
  sim_testing::RawLcg lcg{0x9E3779B97F4A7C15ull};
  constexpr std::int64_t kLimit = std::int64_t{1} << 60;
  int hits = 0;
  for (int round = 0; round < 4000; ++round) {
    const int scale = round % 4;
    const std::int64_t span = scale == 3 ? kLimit / 2 : 8 * kOne;
    const Vec2 from = lcg.Point(-span, span);
    std::int64_t size = (std::int64_t{1} << 34) >> (2 * (round % 8));
    if (scale == 2) size = lcg.Next(1, 1 << 26);
    Vec2 delta = lcg.Point(-size, size);
    if (round % 5 == 0) delta.X = SimScalar::Zero;
    if (round % 7 == 0) delta.Y = Raw(lcg.Next(-2, 2));
    const SimScalar radius = round % 6 == 0 ? SimScalar::Zero : lcg.Scalar(0, kOne);
    // Walls near the skip's edges, a metre and the radius off the swept box,
    // walls near the slack behind the start or past the end, and one across
    // the move.
    std::vector<Box> walls;
    for (int w = 0; w < 12; ++w) {
      const Vec2 low =
          Vec2(SimMath::Min(from.X, from.X + delta.X), SimMath::Min(from.Y, from.Y + delta.Y));
      const Vec2 high =
          Vec2(SimMath::Max(from.X, from.X + delta.X), SimMath::Max(from.Y, from.Y + delta.Y));
      const std::int64_t near = 4 * Collision::WallSlack.Raw;
      const SimScalar off = w < 6 ? radius + SimScalar::One + Raw(lcg.Next(-kOne / 4, kOne / 4))
                                  : radius + Raw(lcg.Next(-near, near));
      const Vec2 extent = lcg.Point(0, 3 * kOne);
      Vec2 min = lcg.Point(-2 * kOne, 2 * kOne) + from;
      switch (w % 4) {
        case 0:
          min.X = high.X + off;
          break;
        case 1:
          min.X = low.X - off - extent.X;
          break;
        case 2:
          min.Y = high.Y + off;
          break;
        default:
          min.Y = low.Y - off - extent.Y;
          break;
      }
      if (w == 10) {
        // A corner within a few slacks of the start's grown reach.
        const SimScalar u = radius + Raw(lcg.Next(-near, near));
        const SimScalar v = radius + Raw(lcg.Next(-near, near));
        const bool east = lcg.Next(0, 1) != 0;
        const bool north = lcg.Next(0, 1) != 0;
        const Vec2 corner(east ? from.X + u : from.X - u, north ? from.Y + v : from.Y - v);
        const Vec2 far(east ? corner.X + extent.X : corner.X - extent.X,
                       north ? corner.Y + extent.Y : corner.Y - extent.Y);
        walls.emplace_back(Vec2(SimMath::Min(corner.X, far.X), SimMath::Min(corner.Y, far.Y)),
                           Vec2(SimMath::Max(corner.X, far.X), SimMath::Max(corner.Y, far.Y)));
        continue;
      }
      if (w == 11) {
        // Across the move's last quarter, in every other case.
        if (round % 2 == 0) continue;
        const Vec2 mid = from + delta * Raw(3 * kOne / 4);
        const Vec2 half(SimMath::Abs(delta.X) / 8 + Raw(1), SimMath::Abs(delta.Y) / 8 + Raw(1));
        walls.emplace_back(mid - half, mid + half);
        continue;
      }
      walls.emplace_back(min, min + extent);
    }
    if (round % 50 == 0) walls.emplace_back(Vec2(Raw(kLimit * 2), 0), Vec2(Raw(kLimit * 3), 1));
    // Placed in the wall index, yet past the skip's limits.
    if (round % 50 == 25)
      walls.emplace_back(Vec2(Raw(kLimit + kLimit / 2), 0), Vec2(Raw(kLimit + kLimit / 2 + 1), 1));
    const RoomShape room = Walls(walls);
    SimScalar t, expectedT;
    bool flipX, flipY, expectedX, expectedY;
    const bool expected =
        FirstWallEntryOfEveryWall(room, from, delta, expectedT, expectedX, expectedY, radius);
    ASSERT_EQ(Collision::FirstWallEntry(room, from, delta, t, flipX, flipY, radius, false),
              expected)
        << round;
    ASSERT_EQ(t, expectedT) << round;
    ASSERT_EQ(flipX, expectedX) << round;
    ASSERT_EQ(flipY, expectedY) << round;
    hits += expected ? 1 : 0;
  }
  // The cases reach both answers.
  EXPECT_GT(hits, 1000);
  EXPECT_LT(hits, 3000);
}

TEST(Collision, EntryGivesTheSlabFractions) {
  SimScalar enter, exit;
  EXPECT_TRUE(Collision::Entry(0, 4, 1, 2, -1, enter, exit));
  EXPECT_EQ(enter, SimScalar::Decimal("0.25"));
  EXPECT_EQ(exit, SimScalar::Decimal("0.5"));
  // Far beyond the move: clamped to 2; behind it: clamped to lower.
  EXPECT_TRUE(Collision::Entry(0, -1, -20, -30, -1, enter, exit));
  EXPECT_EQ(enter, SimScalar(2));
  EXPECT_TRUE(Collision::Entry(0, 1, -30, 1, -1, enter, exit));
  EXPECT_EQ(enter, SimScalar(-1));
  // No motion on the axis: only where the start lies.
  EXPECT_TRUE(Collision::Entry(1, 0, 1, 2, -1, enter, exit));
  EXPECT_EQ(enter, SimScalar::MinValue);
  EXPECT_EQ(exit, SimScalar::MaxValue);
  EXPECT_FALSE(Collision::Entry(3, 0, 1, 2, -1, enter, exit));
}

TEST(Collision, FirstBoundEntryMeetsTheBoundOutsideOpenings) {
  const RoomShape room = Round();
  SimScalar t;
  Vec2 inward;
  EXPECT_TRUE(Collision::FirstBoundEntry(room, Vec2(0, 0), Vec2(0, -18), 1, t, inward));
  EXPECT_EQ(t, SimScalar::Decimal("0.5"));
  EXPECT_THAT(inward, HasRaw(0, kOne - 4));  // -1 / 9 truncates before the product
  // Through the door gap the circle leaves freely.
  EXPECT_FALSE(Collision::FirstBoundEntry(room, Vec2(0, 0), Vec2(18, 0), 1, t, inward));
  EXPECT_EQ(t, SimScalar::MaxValue);
  EXPECT_EQ(inward, Vec2::Zero);
  // Too short, already outside, or no bound at all.
  EXPECT_FALSE(Collision::FirstBoundEntry(room, Vec2(0, 0), Vec2(0, -8), 1, t, inward));
  EXPECT_FALSE(Collision::FirstBoundEntry(room, Vec2(0, -11), Vec2(0, -1), 1, t, inward));
  EXPECT_FALSE(Collision::FirstBoundEntry(Open(), Vec2(0, 0), Vec2(0, -18), 1, t, inward));
}

TEST(Collision, ClearanceIsTheNearestWallOrBoundUpToTheCap) {
  const RoomShape room = Walls({Box(Vec2(0, 3), Vec2(10, 4))});
  EXPECT_EQ(sim::RoomClearance::Along(room, Vec2(0, 0), Vec2(5, 0), 5), SimScalar(3));
  // Far walls are skipped: the root of cap squared, a raw below a fraction.
  EXPECT_EQ(sim::RoomClearance::Along(room, Vec2(0, -20), Vec2(5, -20), 2), SimScalar(2));
  EXPECT_EQ(sim::RoomClearance::Along(room, Vec2(0, -20), Vec2(5, -20), Raw(429496730)).Raw,
            429496729);
  // Inside a wall it measures to the edges.
  EXPECT_EQ(sim::RoomClearance::Along(room, Vec2(1, Raw(3 * kOne + kOne / 4)),
                                      Vec2(2, Raw(3 * kOne + kOne / 4)), 5),
            SimScalar::Decimal("0.25"));
  // The bound counts from the end furthest from its centre.
  EXPECT_EQ(sim::RoomClearance::Along(Round(), Vec2(0, 0), Vec2(0, 7), 5), SimScalar(3));
}

TEST(Collision, LineOfSightNeedsNoWallAndBothEndsInside) {
  const RoomShape room = Walls({Box(Vec2(2, -1), Vec2(3, 1))});
  EXPECT_FALSE(Collision::LineOfSight(room, Vec2(0, 0), Vec2(5, 0)));
  EXPECT_TRUE(Collision::LineOfSight(room, Vec2(0, 2), Vec2(5, 2)));
  EXPECT_TRUE(Collision::LineOfSight(Round(), Vec2(0, 0), Vec2(Raw(10 * kOne + kOne / 2), 0)));
  EXPECT_FALSE(Collision::LineOfSight(Round(), Vec2(0, 0), Vec2(0, 11)));
}

}  // namespace
}  // namespace sim
