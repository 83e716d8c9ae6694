#include "sim/core/space/WallIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/core/space/RoomClearance.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/rooms/RoomGen.h"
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

// The answer by a scan of the walls: a placed wall is near when the half-metre
// strips its box covers meet the query's on both axes, strips counted from
// the lowest placed wall and the last folding in the rest; an unplaced wall
// is always near, and nothing else is near an inverted query.
WallIndex::Set ScannedNear(const std::vector<Box>& walls, std::int64_t lowX, std::int64_t lowY,
                           std::int64_t highX, std::int64_t highY) {
  constexpr std::int64_t kFar = WallIndex::Far;
  const auto placed = [&](const Box& w) {
    for (const std::int64_t v : {w.Min.X.Raw, w.Min.Y.Raw, w.Max.X.Raw, w.Max.Y.Raw})
      if (v > kFar || v < -kFar) return false;
    return w.Min.X <= w.Max.X && w.Min.Y <= w.Max.Y;
  };
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const Box& w : walls) {
    if (!placed(w)) continue;
    x0 = any ? std::min(x0, w.Min.X.Raw) : w.Min.X.Raw;
    y0 = any ? std::min(y0, w.Min.Y.Raw) : w.Min.Y.Raw;
    x1 = any ? std::max(x1, w.Max.X.Raw) : w.Max.X.Raw;
    y1 = any ? std::max(y1, w.Max.Y.Raw) : w.Max.Y.Raw;
    any = true;
  }
  const auto strip = [](std::int64_t raw, std::int64_t origin, std::int64_t count) {
    if (raw <= origin) return std::int64_t{0};
    const auto s = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(raw) - static_cast<std::uint64_t>(origin)) >> 31);
    return std::min(s, count - 1);
  };
  const std::int64_t columns = strip(x1, x0, 128) + 1;
  const std::int64_t rows = strip(y1, y0, 128) + 1;
  WallIndex::Set set{};
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Box& w = walls[i];
    bool near = !placed(w);
    if (!near && lowX <= highX && lowY <= highY)
      near = strip(w.Min.X.Raw, x0, columns) <= strip(highX, x0, columns) &&
             strip(lowX, x0, columns) <= strip(w.Max.X.Raw, x0, columns) &&
             strip(w.Min.Y.Raw, y0, rows) <= strip(highY, y0, rows) &&
             strip(lowY, y0, rows) <= strip(w.Max.Y.Raw, y0, rows);
    if (near) set[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
  return set;
}

// Query boxes over and around the walls: small and large, inside and well
// outside, corners on strip edges and a raw unit either side, inverted,
// and at the ends of the raw range.
void ExpectNearAsScanned(const std::vector<Box>& walls, std::uint64_t seed) {
  const WallIndex index(walls);
  std::int64_t x0 = std::numeric_limits<std::int64_t>::max();
  std::int64_t y0 = x0;
  std::int64_t x1 = std::numeric_limits<std::int64_t>::min();
  std::int64_t y1 = x1;
  for (const Box& w : walls) {
    if (!index.Placed(static_cast<std::size_t>(&w - walls.data()))) continue;
    x0 = std::min(x0, w.Min.X.Raw);
    y0 = std::min(y0, w.Min.Y.Raw);
    x1 = std::max(x1, w.Max.X.Raw);
    y1 = std::max(y1, w.Max.Y.Raw);
  }
  const std::size_t wordCount = (walls.size() + 63) / 64;
  constexpr std::int64_t kStrip = std::int64_t{1} << 31;
  Lcg rng{seed};
  const auto coordinate = [&](std::int64_t low, std::int64_t high, std::int64_t origin) {
    switch (rng.Next(0, 9)) {
      case 0:
        return origin + rng.Next(-24, 100) * kStrip + rng.Next(-1, 1);
      case 1:
        return rng.Next(0, 1) == 0 ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
      case 2:
        return rng.Next(-WallIndex::Far, WallIndex::Far);
      default:
        return rng.Next(low - 20 * kOne, high + 20 * kOne);
    }
  };
  for (int q = 0; q < 20000; ++q) {
    const std::int64_t lowX = coordinate(x0, x1, x0);
    const std::int64_t lowY = coordinate(y0, y1, y0);
    const std::int64_t reach = rng.Next(0, 9) == 0 ? 30 * kOne : 3 * kOne;
    const auto span = [&](std::int64_t low) {
      if (rng.Next(0, 19) == 0) return low - rng.Next(1, kOne);  // inverted
      const std::int64_t room = std::numeric_limits<std::int64_t>::max() - low;
      return low + std::min(room, rng.Next(0, reach));
    };
    const std::int64_t highX = rng.Next(0, 9) == 0 ? coordinate(x0, x1, x0) : span(lowX);
    const std::int64_t highY = span(lowY);
    WallIndex::Set set{};
    std::size_t words = 0;
    ASSERT_TRUE(index.Near(lowX, lowY, highX, highY, set, words));
    ASSERT_EQ(words, wordCount);
    const WallIndex::Set scanned = ScannedNear(walls, lowX, lowY, highX, highY);
    for (std::size_t w = 0; w < words; ++w)
      ASSERT_EQ(set[w], scanned[w]) << "query " << q << " [" << lowX << ", " << highX << "] x ["
                                    << lowY << ", " << highY << "] word " << w;
  }
}

// Every kind of the game's own rooms, doorways open and sealed.
TEST(WallIndexTest, NearIsTheScannedAnswerInGeneratedRooms) {
  int rooms = 0;
  for (const std::int32_t seed : {1, 2, 3, 4, 5, 6})
    for (const std::int32_t floor : {1, 2, 3})
      for (const std::int32_t room : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << seed << " " << floor << " " << room);
        const auto layout = RoomGen::Build(seed, floor, room, RoomSpec(RoomReward::None));
        ExpectNearAsScanned(layout->Shape->Walls, static_cast<std::uint64_t>(seed * 131 + room));
        if (HasFatalFailure()) return;
        if (layout->SealedShape) ExpectNearAsScanned(layout->SealedShape->Walls, 77);
        if (HasFatalFailure()) return;
        ++rooms;
      }
  EXPECT_EQ(rooms, 54);
}

// Small fixtures where every wall is off the grid's edges, some unplaced,
// and rooms of more than one word.
TEST(WallIndexTest, NearIsTheScannedAnswerForScatteredWalls) {
  struct Case {
    std::size_t Count;
    bool Unplaced;
  };
  for (const Case c : {Case{1, false}, Case{40, false}, Case{40, true}, Case{64, false},
                       Case{65, true}, Case{150, false}}) {
    SCOPED_TRACE(c.Count);
    std::vector<Box> walls = ScatteredWalls(c.Count, c.Count);
    if (c.Unplaced) {
      walls[3] = Box(Vec2(5, 5), Vec2(4, 6));
      walls[7] = Box(Vec2(0, 0), Vec2(SimScalar::FromRaw(std::int64_t{1} << 62), SimScalar::One));
    }
    ExpectNearAsScanned(walls, c.Count * 7);
    if (HasFatalFailure()) return;
  }
  // Only unplaced walls: an empty grid still answers them.
  ExpectNearAsScanned({Box(Vec2(5, 5), Vec2(4, 6))}, 9);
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
