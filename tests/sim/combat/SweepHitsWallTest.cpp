#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/support/RawLcg.h"

namespace sim {
namespace {

constexpr std::int64_t kOne = SimScalar::Scale;
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
constexpr SimScalar kWindow = SimScalar::FromRaw(65536);

using Lcg = sim_testing::RawLcg;

// Every sample tested against every wall and the bound: what the shortcuts
// must reproduce.
bool EverySample(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius, Vec2& stop,
                 bool leave, const std::vector<Obb>& solids) {
  stop = to;
  SimScalar best = 2;
  const Vec2 d = to - from;
  Vec2 push;
  for (const Obb& solid : solids) {
    if (leave && Geometry::CircleOverlapsObb(from, radius, solid, push)) {
      Vec2 n = push.Normalized();
      if (n == Vec2::Zero) {
        const Vec2 across = solid.Across();
        const Vec2 rel = from - solid.Centre;
        const Vec2 local(Vec2::Dot(rel, solid.Axis), Vec2::Dot(rel, across));
        const Vec2 c =
            Collision::ContactNormal(local, Box(Vec2(-solid.HalfLength, -solid.HalfWidth),
                                                Vec2(solid.HalfLength, solid.HalfWidth)));
        n = solid.Axis * c.X + across * c.Y;
      }
      if (Vec2::Dot(n, d) >= SimScalar::Zero) continue;
    }
    SimScalar t;
    if (Geometry::SegmentHitsObb(from, to, radius, solid, t) && t < best) best = t;
  }
  const int k = SimMath::Max(
      1, static_cast<int>(SimMath::Ceiling(Vec2::Distance(from, to) / (radius * kHalf))));
  const SimScalar lim = SimMath::Abs(radius) + kWindow;
  for (int i = 1; i <= k; ++i) {
    const SimScalar s = SimScalar::FromRaw(static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(i) << 32) / static_cast<std::uint64_t>(k)));
    const Vec2 p = from + d * s;
    if (best <= s) {
      stop = from + d * best;
      return true;
    }
    for (const Box& box : room.Walls) {
      if (p.X + lim < box.Min.X || p.X - lim > box.Max.X || p.Y + lim < box.Min.Y ||
          p.Y - lim > box.Max.Y)
        continue;
      if (!Geometry::CircleOverlapsBox(p, radius, box, push)) continue;
      if (leave && Geometry::CircleOverlapsBox(from, radius, box, push)) {
        Vec2 n = push.Normalized();
        if (n == Vec2::Zero) n = Collision::ContactNormal(from, box);
        if (Vec2::Dot(n, d) >= SimScalar::Zero) continue;
      }
      stop = p;
      return true;
    }
    if (room.BodyBeyondBound(p, radius) &&
        (!leave || !room.BodyBeyondBound(from, radius) ||
         Vec2::Dot(from - room.Bound->Centre, d) > SimScalar::Zero)) {
      stop = p;
      return true;
    }
  }
  stop = to;
  return false;
}

// Scattered walls and slivers, in a round room with a door.
std::vector<Box> Walls(std::uint64_t seed) {
  Lcg rng{seed};
  std::vector<Box> walls;
  for (int i = 0; i < 40; ++i) {
    const Vec2 min = rng.Point(-18 * kOne, 18 * kOne);
    Vec2 size(rng.Scalar(0, (i % 4 == 0 ? 8 : 2) * kOne), rng.Scalar(0, 2 * kOne));
    if (i % 9 == 0) size = Vec2(SimScalar::FromRaw(rng.Next(0, 3)), size.Y);
    walls.emplace_back(min, min + size);
  }
  return walls;
}

TEST(SweepHitsWallTest, EqualsTestingEverySample) {
  for (const std::uint64_t seed : {3ull, 4ull, 5ull}) {
    const RoomShape round(Walls(seed), Circle(Vec2(1, -1), 20), {Box(Vec2(19, -2), Vec2(23, 2))},
                          -1);
    const RoomShape open(Walls(seed), std::nullopt, {}, -1);
    Lcg rng{seed * 7};
    int hits = 0;
    int misses = 0;
    for (int q = 0; q < 3000; ++q) {
      const Vec2 from = rng.Point(-21 * kOne, 21 * kOne);
      // Moves along an axis, tiny moves and long ones.
      Vec2 delta = rng.Point(-(q % 3 == 0 ? 1 : 16) * kOne, 16 * kOne);
      if (q % 7 == 0) delta = Vec2(delta.X, SimScalar::FromRaw(rng.Next(-2, 2)));
      if (q % 11 == 0) delta = Vec2(SimScalar::Zero, delta.Y);
      const Vec2 to = from + delta;
      const SimScalar radius =
          q % 5 == 0 ? SimScalar::Decimal("0.125") : rng.Scalar(kOne / 4, kOne);
      std::vector<Obb> solids;
      if (q % 4 == 0)
        solids.emplace_back(rng.Point(-10 * kOne, 10 * kOne),
                            Vec2(SimScalar::Decimal("0.5"), SimScalar::FromRaw(3719550786)),
                            SimScalar(2), SimScalar::Decimal("0.5"));
      const bool leave = q % 2 == 1;
      for (const RoomShape* room : {&round, &open}) {
        Vec2 stop;
        Vec2 expected;
        const bool hit = EverySample(*room, from, to, radius, expected, leave, solids);
        ASSERT_EQ(Collision::SweepHitsWall(*room, from, to, radius, stop, leave, solids), hit)
            << seed << " " << q;
        ASSERT_EQ(stop, expected) << seed << " " << q;
        ++(hit ? hits : misses);
      }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
  }
}

// Short moves deep inside a round room whose few walls stand at its rim,
// with and without a solid across them: the moves with no wall near are
// answered by the solids alone, and must still be the ones every sample
// gives, stopped at the solid's hit or not at all.
TEST(SweepHitsWallTest, MovesFarFromEveryWallEqualTestingEverySample) {
  const std::vector<Box> rim = {Box(Vec2(-16, -2), Vec2(-14, 2)), Box(Vec2(14, 8), Vec2(16, 9))};
  const RoomShape round(rim, Circle(Vec2(0, 0), 18), {}, -1);
  Lcg rng{73};
  int stopped = 0;
  int clear = 0;
  for (int q = 0; q < 4000; ++q) {
    const Vec2 from = rng.Point(-8 * kOne, 8 * kOne);
    const Vec2 to = from + rng.Point(-3 * kOne, 3 * kOne);
    const SimScalar radius = q % 3 == 0 ? SimScalar::Decimal("0.125") : rng.Scalar(kOne / 4, kOne);
    std::vector<Obb> solids;
    if (q % 2 == 0)
      solids.emplace_back(from + (to - from) * kHalf + rng.Point(-2 * kOne, 2 * kOne),
                          Vec2(SimScalar::Decimal("0.5"), SimScalar::FromRaw(3719550786)),
                          SimScalar(2), SimScalar::Decimal("0.5"));
    const bool leave = q % 4 < 2;
    Vec2 stop;
    Vec2 expected;
    const bool hit = EverySample(round, from, to, radius, expected, leave, solids);
    ASSERT_EQ(Collision::SweepHitsWall(round, from, to, radius, stop, leave, solids), hit) << q;
    ASSERT_EQ(stop, expected) << q;
    ++(hit ? stopped : clear);
  }
  EXPECT_GT(stopped, 600);
  EXPECT_GT(clear, 2000);
}

// Moves of forty thousand past the walls with a radius of a half: over a
// hundred thousand samples, so the sample windows' products pass a word and
// are floored as wide ones.
TEST(SweepHitsWallTest, LongMovesEqualTestingEverySample) {
  const RoomShape open(Walls(6), std::nullopt, {}, -1);
  Lcg rng{61};
  int hits = 0;
  for (int q = 0; q < 6; ++q) {
    const SimScalar y = rng.Scalar(-20 * kOne, 20 * kOne);
    const Vec2 from(SimScalar(-20000) + rng.Scalar(0, kOne), y);
    const Vec2 to(SimScalar(20000) - rng.Scalar(0, kOne), y + rng.Scalar(-2 * kOne, 2 * kOne));
    const SimScalar radius = SimScalar::Decimal("0.5");
    const bool leave = q % 2 == 1;
    Vec2 stop;
    Vec2 expected;
    const bool hit = EverySample(open, from, to, radius, expected, leave, {});
    ASSERT_EQ(Collision::SweepHitsWall(open, from, to, radius, stop, leave, {}), hit) << q;
    ASSERT_EQ(stop, expected) << q;
    hits += hit ? 1 : 0;
  }
  EXPECT_GT(hits, 0);
}

// Moves that leave a round bound, starting a few raws either side of six
// inside it (where the samples stop being asked of the bound), along an
// axis and a diagonal, outward, inward and across, with reaches about a
// quarter (where the bound's square gets too coarse to skip on) and about
// 2^44 (past which nothing is skipped), and walls on the way or not.
TEST(SweepHitsWallTest, MovesAboutTheBoundsEdgeEqualTestingEverySample) {
  struct Reach {
    std::int64_t Raw;
    SimScalar Radius;
  };
  const Reach reaches[] = {
      {(kOne >> 2) - 1, SimScalar::Decimal("0.0625")}, {kOne >> 2, SimScalar::Decimal("0.0625")},
      {(kOne >> 2) + 1, SimScalar::Decimal("0.0625")}, {20 * kOne, SimScalar::Decimal("0.125")},
      {20 * kOne, SimScalar::Decimal("0.5")},          {(std::int64_t{1} << 44) - 1, SimScalar(64)},
      {std::int64_t{1} << 44, SimScalar(64)},          {(std::int64_t{1} << 44) + 1, SimScalar(64)},
  };
  int hits = 0;
  int misses = 0;
  for (const Reach& reach : reaches) {
    const Vec2 centre(3, -2);
    const SimScalar bound = SimScalar::FromRaw(reach.Raw) + reach.Radius;
    const SimScalar r = SimScalar::FromRaw(reach.Raw);
    // A wall across the way out on +y, off the diagonal's.
    const Box wall(centre + Vec2(-r * kHalf, r * SimScalar::Decimal("0.75")),
                   centre + Vec2(r * kHalf, r * SimScalar::Decimal("0.75") + reach.Radius));
    for (const bool walled : {false, true}) {
      const RoomShape room(walled ? std::vector<Box>{wall} : std::vector<Box>{},
                           Circle(centre, bound), {}, -1);
      for (std::int64_t in = 3; in <= 9; ++in) {
        // Axis starts sit exactly `in` raws inside; the diagonal's within a raw of that.
        const SimScalar axis = SimScalar::FromRaw(reach.Raw - in);
        const SimScalar diagonal = SimScalar::FromRaw((reach.Raw - in) / 3 * 2);
        const Vec2 starts[] = {
            centre + Vec2(axis, SimScalar::Zero), centre + Vec2(SimScalar::Zero, axis),
            centre + Vec2(-axis, SimScalar::Zero),
            centre + Vec2(diagonal, SimScalar::FromRaw((reach.Raw - in) / 4 * 3 - 1))};
        for (std::size_t a = 0; a < std::size(starts); ++a) {
          const Vec2 from = starts[a];
          const Vec2 out = from - centre;
          std::vector<Vec2> moves = {
              out * kHalf, -out, -out * SimScalar(2), Vec2(-out.Y, out.X),
              Vec2(out.Y, -out.X) * kHalf - out * SimScalar::Decimal("0.0625")};
          // Out along an axis to a few raws either side of the reach, where the
          // bound's own test turns, and on a metre.
          if (a < 3)
            for (const std::int64_t past : std::vector<std::int64_t>{-3, 0, 1, 2, 4, 8, kOne})
              moves.push_back(out / SimMath::Abs(out.X + out.Y) * SimScalar::FromRaw(in + past));
          for (const Vec2 move : moves)
            for (const bool leave : {false, true}) {
              Vec2 stop;
              Vec2 expected;
              const bool hit =
                  EverySample(room, from, from + move, reach.Radius, expected, leave, {});
              ASSERT_EQ(
                  Collision::SweepHitsWall(room, from, from + move, reach.Radius, stop, leave, {}),
                  hit)
                  << reach.Raw << " " << in << " " << walled;
              ASSERT_EQ(stop, expected) << reach.Raw << " " << in << " " << walled;
              ++(hit ? hits : misses);
            }
        }
      }
    }
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(misses, 200);
}

// Shots across every kind of room the game makes, round ones and their
// sealed copies included: from points over the floor in every direction,
// out to a range well past the walls, as enemy shots and projectiles are
// swept.
TEST(SweepHitsWallTest, ShotsAcrossEveryShippedRoomEqualTestingEverySample) {
  const RoomArchetype kinds[] = {RoomArchetype::Arena,  RoomArchetype::LongHall,
                                 RoomArchetype::LShape, RoomArchetype::Cross,
                                 RoomArchetype::Plain,  RoomArchetype::Round};
  for (const RoomArchetype kind : kinds) {
    SCOPED_TRACE(std::string(ArchetypeName(kind)));
    int shapes = 0;
    int hits = 0;
    int misses = 0;
    Lcg rng{static_cast<std::uint64_t>(kind) + 11};
    const auto check = [&](const RoomShape& room) {
      ++shapes;
      Vec2 low = room.Walls.front().Min;
      Vec2 high = room.Walls.front().Max;
      for (const Box& box : room.Walls) {
        low = Vec2(SimMath::Min(low.X, box.Min.X), SimMath::Min(low.Y, box.Min.Y));
        high = Vec2(SimMath::Max(high.X, box.Max.X), SimMath::Max(high.Y, box.Max.Y));
      }
      for (int q = 0; q < 120; ++q) {
        const Vec2 from(rng.Scalar(low.X.Raw, high.X.Raw), rng.Scalar(low.Y.Raw, high.Y.Raw));
        const Vec2 to = from + rng.Point(-30 * kOne, 30 * kOne);
        const SimScalar radius =
            q % 3 == 0 ? SimScalar::Decimal("0.125") : rng.Scalar(kOne / 8, kOne / 2);
        const bool leave = q % 2 == 1;
        Vec2 stop;
        Vec2 expected;
        const bool hit = EverySample(room, from, to, radius, expected, leave, {});
        ASSERT_EQ(Collision::SweepHitsWall(room, from, to, radius, stop, leave, {}), hit) << q;
        ASSERT_EQ(stop, expected) << q;
        ++(hit ? hits : misses);
      }
    };
    for (int seed : {1, 2, 7, 19})
      for (int floor : {1, 3, 6}) {
        const auto layout = RoomGen::Build(seed, floor, 2, RoomSpec(), kind);
        ASSERT_NE(layout->Shape, nullptr);
        check(*layout->Shape);
        if (layout->SealedShape) check(*layout->SealedShape);
      }
    std::printf("%-8s %2d shapes: %4d shots stopped, %4d clear\n",
                std::string(ArchetypeName(kind)).c_str(), shapes, hits, misses);
    EXPECT_GE(shapes, 12);
    EXPECT_GT(hits, 0);
  }
}

// Moves and walls about the limits below which the sample windows are found
// in one word: starts and wall sides either side of 2^45 raw, and moves of
// 2^15 - 1 and 2^15 samples, passing walls just beside the line, and
// meeting one across it near their far end where there is one.
TEST(SweepHitsWallTest, MovesAboutTheOneWordWindowsLimitsEqualTestingEverySample) {
  constexpr std::int64_t kEdge = std::int64_t{1} << 45;
  const SimScalar radius = SimScalar::Decimal("0.5");
  int hits = 0;
  int misses = 0;
  for (const std::int64_t start : {-kEdge - 1, -kEdge, -kEdge + 1, kEdge - 8192 * kOne})
    for (const int samples : {(1 << 15) - 1, 1 << 15})
      for (const bool across : {false, true}) {
        // A quarter radius a sample: the count is the length over that, rounded up.
        const SimScalar length = SimScalar::FromRaw((kOne / 4) * samples - 7);
        const Vec2 from(SimScalar::FromRaw(start), SimScalar::FromRaw(3));
        const Vec2 to = from + Vec2(length, SimScalar::Decimal("0.25"));
        std::vector<Box> walls;
        for (const std::int64_t at :
             {std::int64_t{0}, 100 * kOne, (kOne / 4) * samples - 40 * kOne})
          walls.emplace_back(Vec2(SimScalar::FromRaw(start + at), SimScalar::Decimal("0.765625")),
                             Vec2(SimScalar::FromRaw(start + at + kOne), SimScalar(2)));
        // Sides at the limit itself, above the line.
        walls.emplace_back(Vec2(SimScalar::FromRaw(kEdge - 1), SimScalar::Decimal("0.765625")),
                           Vec2(SimScalar::FromRaw(kEdge), SimScalar(2)));
        if (across)
          walls.emplace_back(from + Vec2(length - SimScalar(3), SimScalar(-2)),
                             from + Vec2(length - SimScalar(2), SimScalar(2)));
        const RoomShape open(walls, std::nullopt, {}, -1);
        Vec2 stop;
        Vec2 expected;
        const bool hit = EverySample(open, from, to, radius, expected, false, {});
        ASSERT_EQ(Collision::SweepHitsWall(open, from, to, radius, stop, false, {}), hit)
            << start << " " << samples << " " << across;
        ASSERT_EQ(stop, expected) << start << " " << samples << " " << across;
        ++(hit ? hits : misses);
      }
  EXPECT_EQ(hits, 8);
  EXPECT_EQ(misses, 8);
}

}  // namespace
}  // namespace sim
