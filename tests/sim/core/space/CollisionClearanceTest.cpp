#include "sim/core/space/RoomClearance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/RawLcg.h"

namespace sim {
namespace {

constexpr std::int64_t kOne = SimScalar::Scale;

using Lcg = sim_testing::RawLcg;

// Every edge of every wall within reach of the segment's box measured: what
// the shortcuts must reproduce.
SimScalar EveryEdge(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap) {
  SimScalar best = cap * cap;
  const SimScalar reach = cap + SimScalar::FromRaw(42949672);
  Vec2 onFirst, onSecond;
  for (const Box& box : room.Walls) {
    const SimScalar dx =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.X - SimMath::Max(from.X, to.X),
                                                   SimMath::Min(from.X, to.X) - box.Max.X));
    const SimScalar dy =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.Y - SimMath::Max(from.Y, to.Y),
                                                   SimMath::Min(from.Y, to.Y) - box.Max.Y));
    if (dx > reach || dy > reach) continue;
    const Vec2 corners[] = {box.Min, Vec2(box.Max.X, box.Min.Y), box.Max,
                            Vec2(box.Min.X, box.Max.Y)};
    for (int k = 0; k < 4; ++k)
      best = SimMath::Min(best, Geometry::SegmentDistanceSquared(
                                    from, to, corners[k], corners[(k + 1) % 4], onFirst, onSecond));
  }
  if (!room.Bound) return SimMath::Sqrt(best);
  const Vec2 centre = room.Bound->Centre;
  const SimScalar far = SimMath::Max(Vec2::Distance(from, centre), Vec2::Distance(to, centre));
  const SimScalar gap = SimMath::Max(SimScalar::Zero, room.Bound->Radius - far);
  return SimMath::Sqrt(SimMath::Min(best, gap * gap));
}

// Walls of every size, some inverted, some slivers, some touching each other;
// with an offset the room lies where the squared measures are left whole.
std::vector<Box> Walls(std::uint64_t seed, std::int64_t offset) {
  Lcg rng{seed};
  std::vector<Box> walls;
  for (int i = 0; i < 90; ++i) {
    const Vec2 min = rng.Point(offset - 20 * kOne, offset + 20 * kOne);
    Vec2 size(rng.Scalar(0, (i % 3 == 0 ? 10 : 2) * kOne), rng.Scalar(0, 3 * kOne));
    if (i % 11 == 0) size = Vec2(SimScalar::FromRaw(rng.Next(0, 3)), size.Y);
    if (i % 13 == 0) size = -size;
    walls.emplace_back(min, min + size);
  }
  return walls;
}

TEST(CollisionClearanceTest, EqualsTheMeasureOfEveryEdge) {
  // Near the origin the gap shortcuts apply; 2^13 m out they do not.
  for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{8192} * kOne}) {
    for (const std::uint64_t seed : {5ull, 6ull}) {
      const Vec2 centre(SimScalar::FromRaw(offset), SimScalar::FromRaw(offset));
      const RoomShape round(Walls(seed, offset), Circle(centre, 22), {}, -1);
      const RoomShape open(Walls(seed, offset), std::nullopt, {}, -1);
      Lcg rng{seed * 31};
      int touching = 0;
      for (int q = 0; q < 4000; ++q) {
        const Vec2 from = rng.Point(offset - 24 * kOne, offset + 24 * kOne);
        // Short, long and zero-length segments.
        const std::int64_t span = q % 5 == 0 ? 0 : (q % 2 == 0 ? kOne / 2 : 9 * kOne);
        const Vec2 to = from + rng.Point(-span, span);
        const SimScalar cap = rng.Scalar(0, 4 * kOne);
        const SimScalar expected = EveryEdge(round, from, to, cap);
        ASSERT_EQ(sim::RoomClearance::Along(round, from, to, cap), expected) << offset << " " << q;
        ASSERT_EQ(sim::RoomClearance::Along(open, from, to, cap), EveryEdge(open, from, to, cap))
            << offset << " " << q;
        if (expected == SimScalar::Zero) ++touching;
      }
      EXPECT_GT(touching, 100);
    }
  }
}

TEST(CollisionClearanceTest, EqualsTheMeasureOfEveryEdgeAtTheEdgesLevels) {
  // Segments ending a few raws either side of an edge's level, along it,
  // across it and nearly parallel to it, against edges as short as a raw:
  // where the crossing test is skipped its gap times extent is near 2^32.
  const std::int64_t extents[] = {1, 3, kOne >> 20, (kOne >> 1) - 1, kOne >> 1, kOne, 3 * kOne};
  Lcg rng{77};
  std::vector<Box> walls;
  for (int i = 0; i < 24; ++i) {
    const Vec2 min = rng.Point(-6 * kOne, 6 * kOne);
    const Vec2 size(SimScalar::FromRaw(extents[rng.Next(0, 6)]),
                    SimScalar::FromRaw(extents[rng.Next(0, 6)]));
    walls.emplace_back(min, min + size);
  }
  const RoomShape room(walls, std::nullopt, {}, -1);
  int touching = 0;
  for (int q = 0; q < 20000; ++q) {
    const Box& wall = walls[static_cast<std::size_t>(rng.Next(0, 23))];
    const Vec2 corners[] = {wall.Min, wall.Max, Vec2(wall.Min.X, wall.Max.Y),
                            Vec2(wall.Max.X, wall.Min.Y)};
    const auto nearLevel = [&](Vec2 at) {
      const std::int64_t spread = q % 3 == 0 ? 4 : (q % 3 == 1 ? kOne >> 24 : 2 * kOne);
      return rng.Next(0, 1) == 0 ? Vec2(at.X + SimScalar::FromRaw(rng.Next(-spread, spread)),
                                        at.Y + SimScalar::FromRaw(rng.Next(-4, 4)))
                                 : Vec2(at.X + SimScalar::FromRaw(rng.Next(-4, 4)),
                                        at.Y + SimScalar::FromRaw(rng.Next(-spread, spread)));
    };
    const Vec2 from = nearLevel(corners[rng.Next(0, 3)]);
    const Vec2 to = nearLevel(corners[rng.Next(0, 3)]);
    const SimScalar cap = rng.Scalar(1, 2 * kOne);
    const SimScalar expected = EveryEdge(room, from, to, cap);
    ASSERT_EQ(sim::RoomClearance::Along(room, from, to, cap), expected) << q;
    if (expected == SimScalar::Zero) ++touching;
  }
  EXPECT_GT(touching, 1000);

  // A segment across the edge's axis stopping short of its level: where the
  // gap times the edge's extent is under 2^32 raw the crossing test may still
  // report a crossing (2^16 short of an edge 2^15 long), which the measure
  // must keep even though the squared distance alone is a raw.
  int crossings = 0;
  for (const std::int64_t extent :
       {std::int64_t{3}, std::int64_t{1} << 15, kOne >> 1, kOne - 1, kOne, 2 * kOne})
    for (const std::int64_t shortBy : {0, 1, 2, 5, 1 << 16, (1 << 16) + 1, 1 << 17})
      for (const std::int64_t length : {kOne, kOne + 1, 3 * kOne + 2}) {
        const Vec2 min(SimScalar::FromRaw(kOne), SimScalar::FromRaw(kOne));
        const std::vector<Box> wall{Box(min, min + Vec2(SimScalar::FromRaw(extent), 1))};
        const RoomShape one(wall, std::nullopt, {}, -1);
        const SimScalar middle = SimScalar::FromRaw(kOne + extent / 2);
        const SimScalar below = SimScalar::FromRaw(kOne - shortBy);
        const SimScalar left = SimScalar::FromRaw(kOne - shortBy);
        const Vec2 ends[][2] = {
            {Vec2(middle, below - SimScalar::FromRaw(length)), Vec2(middle, below)},
            {Vec2(middle, below), Vec2(middle, below - SimScalar::FromRaw(length))},
            {Vec2(left - SimScalar::FromRaw(length), SimScalar::FromRaw(kOne)),
             Vec2(left, SimScalar::FromRaw(kOne))}};
        for (const auto& [from, to] : ends) {
          const SimScalar expected = EveryEdge(one, from, to, 1);
          ASSERT_EQ(sim::RoomClearance::Along(one, from, to, 1), expected)
              << extent << " " << shortBy << " " << length;
          if (shortBy >= 1 << 16 && expected == SimScalar::Zero) ++crossings;
        }
      }
  EXPECT_GT(crossings, 0);
}

TEST(CollisionClearanceTest, EqualsTheMeasureOfEveryEdgeBesideTheLine) {
  // Walls whose nearest corner lies a few raws either side of the cap or of
  // the reach (the cap and 0.01) off the segment's line, beside long, steep,
  // shallow and raw-short segments: a wall left out for lying beside the
  // line measured no less than the cap.
  Lcg rng{91};
  const std::int64_t deltas[] = {-42949672 - (kOne >> 20),
                                 -42949672 - 3,
                                 -42949672,
                                 -42949669,
                                 -(kOne >> 20),
                                 -3,
                                 0,
                                 3,
                                 kOne >> 20};
  const std::int64_t spans[] = {1, 3, kOne >> 12, kOne, 9 * kOne, 30 * kOne};
  int near = 0;
  int far = 0;
  for (int q = 0; q < 20000; ++q) {
    const Vec2 from = rng.Point(-10 * kOne, 10 * kOne);
    const std::int64_t span = spans[rng.Next(0, 5)];
    Vec2 r = rng.Point(-span, span);
    if (q % 7 == 0) r = Vec2(SimScalar::FromRaw(rng.Next(-3, 3)), r.Y);
    if (r == Vec2::Zero) r = Vec2(SimScalar::FromRaw(span), SimScalar::Zero);
    const Vec2 to = from + r;
    const SimScalar cap = rng.Scalar(1, 3 * kOne);
    const SimScalar reach = cap + SimScalar::FromRaw(42949672);
    // The unit normal toward the wall's side, and a corner that far off a
    // point of the segment.
    Vec2 n = Vec2(-r.Y, r.X).Normalized();
    if (rng.Next(0, 1) == 0) n = -n;
    const Vec2 on = from + r * rng.Scalar(0, kOne);
    const Vec2 corner = on + n * (reach + SimScalar::FromRaw(deltas[rng.Next(0, 8)]));
    const SimScalar sx = rng.Scalar(0, 2 * kOne);
    const SimScalar sy = rng.Scalar(0, 2 * kOne);
    const Vec2 away(n.X < SimScalar::Zero ? -sx : sx, n.Y < SimScalar::Zero ? -sy : sy);
    const Vec2 end = corner + away;
    std::vector<Box> walls{Box(Vec2(SimMath::Min(corner.X, end.X), SimMath::Min(corner.Y, end.Y)),
                               Vec2(SimMath::Max(corner.X, end.X), SimMath::Max(corner.Y, end.Y)))};
    // Now and then the same wall inverted, or a second wall across the line.
    if (q % 5 == 0) walls.front() = Box(walls.front().Max, walls.front().Min);
    if (q % 3 == 0) walls.emplace_back(on - n * (reach / 2), on - n * (reach / 2) + Vec2(1, 1));
    const RoomShape room(walls, std::nullopt, {}, -1);
    const SimScalar expected = EveryEdge(room, from, to, cap);
    ASSERT_EQ(sim::RoomClearance::Along(room, from, to, cap), expected) << q;
    if (expected < cap - SimScalar::FromRaw(2)) ++near;
    if (expected >= cap - SimScalar::FromRaw(2)) ++far;
  }
  EXPECT_GT(near, 2000);
  EXPECT_GT(far, 2000);
}

}  // namespace
}  // namespace sim
