#include "sim/core/space/WallIndex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/space/RoomClearance.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/RawLcg.h"

namespace sim {
namespace {

constexpr std::int64_t kOne = SimScalar::Scale;

using Lcg = sim_testing::RawLcg;

// Walls of every size in a 40 m square: thin runs, blocks, slivers.
std::vector<Box> ScatteredWalls(std::size_t count, std::uint64_t seed) {
  Lcg rng{seed};
  std::vector<Box> walls;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2 min = rng.Point(-20 * kOne, 20 * kOne);
    const Vec2 size(rng.Scalar(0, (i % 3 == 0 ? 12 : 2) * kOne), rng.Scalar(0, 3 * kOne));
    walls.emplace_back(min, min + size);
  }
  return walls;
}

bool Has(const WallIndex::Set& set, std::size_t wall) {
  return (set[wall >> 6] >> (wall & 63) & 1) != 0;
}

// Every wall touching the query box from a to b (edges touching count) is
// in the index's answer, which takes the given number of words.
void ExpectTouchingWallsNear(const WallIndex& index, const std::vector<Box>& walls, Vec2 a, Vec2 b,
                             std::size_t words) {
  WallIndex::Set set;
  std::size_t answered = 0;
  ASSERT_TRUE(index.Near(a.X.Raw, a.Y.Raw, b.X.Raw, b.Y.Raw, set, answered));
  ASSERT_EQ(answered, words);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Box& w = walls[i];
    if (w.Min.X <= b.X && w.Max.X >= a.X && w.Min.Y <= b.Y && w.Max.Y >= a.Y) {
      ASSERT_TRUE(Has(set, i)) << "wall " << i;
    }
  }
}

TEST(WallIndexTest, EveryWallTouchingTheQueryIsNear) {
  const std::vector<Box> walls = ScatteredWalls(150, 7);
  const WallIndex index(walls);
  Lcg rng{11};
  for (int q = 0; q < 2000; ++q) {
    SCOPED_TRACE(q);
    const Vec2 a = rng.Point(-30 * kOne, 30 * kOne);
    const Vec2 b = a + rng.Point(0, 6 * kOne);
    ExpectTouchingWallsNear(index, walls, a, b, 3);
    if (HasFatalFailure()) return;
  }
}

// A room wider than the strips reach: the walls past the last strip fold
// into it and are still near every query that touches them.
TEST(WallIndexTest, WallsPastTheLastStripAreStillNear) {
  Lcg rng{23};
  std::vector<Box> walls;
  for (int i = 0; i < 60; ++i) {
    const Vec2 min(rng.Scalar(-20 * kOne, 160 * kOne), rng.Scalar(-5 * kOne, 5 * kOne));
    walls.emplace_back(min, min + rng.Point(0, 3 * kOne));
  }
  const WallIndex index(walls);
  for (int q = 0; q < 2000; ++q) {
    SCOPED_TRACE(q);
    const Vec2 a(rng.Scalar(-30 * kOne, 170 * kOne), rng.Scalar(-8 * kOne, 8 * kOne));
    const Vec2 b = a + rng.Point(0, 4 * kOne);
    ExpectTouchingWallsNear(index, walls, a, b, 1);
    if (HasFatalFailure()) return;
  }
}

TEST(WallIndexTest, InvertedAndFarWallsAreInEveryAnswer) {
  std::vector<Box> walls = ScatteredWalls(10, 3);
  walls.emplace_back(Vec2(5, 5), Vec2(4, 6));  // inverted on x
  walls.emplace_back(Vec2(0, 0), Vec2(SimScalar::FromRaw(std::int64_t{1} << 62), SimScalar::One));
  const WallIndex index(walls);
  EXPECT_FALSE(index.Placed(10));
  EXPECT_FALSE(index.Placed(11));
  EXPECT_TRUE(index.Placed(0));
  WallIndex::Set set;
  std::size_t words = 0;
  // Far off every wall, and an empty (inverted) query.
  ASSERT_TRUE(index.Near(100 * kOne, 100 * kOne, 101 * kOne, 101 * kOne, set, words));
  EXPECT_EQ(set[0], std::uint64_t{3} << 10);
  ASSERT_TRUE(index.Near(kOne, kOne, 0, 0, set, words));
  EXPECT_EQ(set[0], std::uint64_t{3} << 10);
}

TEST(WallIndexTest, TooManyWallsOrNoneAreNotNarrowed) {
  WallIndex::Set set;
  std::size_t words = 0;
  EXPECT_FALSE(WallIndex(ScatteredWalls(WallIndex::MostWords * 64 + 1, 5))
                   .Near(0, 0, kOne, kOne, set, words));
  EXPECT_TRUE(
      WallIndex(ScatteredWalls(WallIndex::MostWords * 64, 5)).Near(0, 0, kOne, kOne, set, words));
  EXPECT_FALSE(WallIndex({}).Near(0, 0, kOne, kOne, set, words));
}

// The same room with too many walls to narrow: the added ones lie far off,
// so its walks over every wall give the answers the narrowed walks must.
RoomShape Unnarrowed(const RoomShape& room) {
  std::vector<Box> walls = room.Walls;
  while (walls.size() <= WallIndex::MostWords * 64) {
    const SimScalar x = 1000 + static_cast<int>(walls.size());
    walls.emplace_back(Vec2(x, 1000), Vec2(x + SimScalar::Decimal("0.5"), 1001));
  }
  return RoomShape(std::move(walls), room.Bound, room.Openings, -1);
}

// A crowded round room where pushes out of big blocks carry a circle well
// past the walls first found near it.
TEST(WallIndexTest, NarrowedWalksMatchWalksOverEveryWall) {
  for (const std::uint64_t seed : {1ull, 2ull, 3ull}) {
    const RoomShape room(ScatteredWalls(120, seed), Circle(Vec2(0, 0), 24),
                         {Box(Vec2(23, -2), Vec2(26, 2))}, -1);
    const RoomShape plain = Unnarrowed(room);
    Lcg rng{seed * 97};
    int pushedFar = 0;
    int blocked = 0;
    for (int q = 0; q < 3000; ++q) {
      const Vec2 p = rng.Point(-26 * kOne, 26 * kOne);
      const Vec2 to = p + rng.Point(-8 * kOne, 8 * kOne);
      const SimScalar radius = rng.Scalar(kOne / 8, 2 * kOne);
      const Vec2 pushed = Collision::PushOutOfWalls(plain, p, radius);
      ASSERT_EQ(Collision::PushOutOfWalls(room, p, radius), pushed) << seed << " " << q;
      if ((pushed - p).Length() > SimScalar(1)) ++pushedFar;
      ASSERT_EQ(Collision::MoveCircle(room, p, to - p, radius),
                Collision::MoveCircle(plain, p, to - p, radius));
      const bool sight = Collision::LineOfSight(plain, p, to);
      ASSERT_EQ(Collision::LineOfSight(room, p, to), sight) << seed << " " << q;
      if (!sight) ++blocked;
      const SimScalar cap = rng.Scalar(0, 3 * kOne);
      ASSERT_EQ(sim::RoomClearance::Along(room, p, to, cap),
                sim::RoomClearance::Along(plain, p, to, cap));
      const bool leave = q % 2 == 0;
      Vec2 stop;
      Vec2 plainStop;
      const bool hit = Collision::SweepHitsWall(room, p, to, radius, stop, leave);
      ASSERT_EQ(hit, Collision::SweepHitsWall(plain, p, to, radius, plainStop, leave));
      ASSERT_EQ(stop, plainStop);
    }
    EXPECT_GT(pushedFar, 20);
    EXPECT_GT(blocked, 300);
  }
}

}  // namespace
}  // namespace sim
