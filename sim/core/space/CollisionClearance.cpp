#include "sim/core/space/CollisionClearance.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/space/WallIndex.h"

namespace sim::Collision {

namespace {

constexpr SimScalar kClearanceMargin = SimScalar::FromRaw(42949672);  // 0.01

// Within 2^12 on both axes: no difference, product or quotient of the
// segment measures can overflow.
bool Small(Vec2 p) {
  constexpr std::int64_t kSmall = std::int64_t{1} << 44;
  return p.X.Raw <= kSmall && p.X.Raw >= -kSmall && p.Y.Raw <= kSmall && p.Y.Raw >= -kSmall;
}

// The gap between [low, high] and the span of u and v; 0 where they overlap.
SimScalar Gap(SimScalar low, SimScalar high, SimScalar u, SimScalar v) {
  return SimMath::Max(SimScalar::Zero,
                      SimMath::Max(SimMath::Min(u, v) - high, low - SimMath::Max(u, v)));
}

}  // namespace

SimScalar Clearance(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap) {
  SimScalar best = cap * cap;
  const SimScalar reach = cap + kClearanceMargin;
  const SimScalar lowX = SimMath::Min(from.X, to.X);
  const SimScalar highX = SimMath::Max(from.X, to.X);
  const SimScalar lowY = SimMath::Min(from.Y, to.Y);
  const SimScalar highY = SimMath::Max(from.Y, to.Y);
  const bool small = Small(from) && Small(to);
  Vec2 onFirst, onSecond;
  const auto measure = [&](const Box& box) {
    const SimScalar dx =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.X - highX, lowX - box.Max.X));
    const SimScalar dy =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.Y - highY, lowY - box.Max.Y));
    if (dx > reach || dy > reach) return;
    const Vec2 a = box.Min;
    const Vec2 b(box.Max.X, box.Min.Y);
    const Vec2 c = box.Max;
    const Vec2 e(box.Min.X, box.Max.Y);
    // Apart from a crossing, both nearest points of an edge lie within the
    // boxes of their segments, so the edge measures no less than the squared
    // gap between those boxes: then an edge whose gap is no smaller than the
    // best cannot lower it. Small coordinates keep the measures that are
    // left out from overflowing.
    const bool bounded = small && Small(box.Min) && Small(box.Max);
    const auto edge = [&](Vec2 p, Vec2 q) {
      if (!bounded) {
        best =
            SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, p, q, onFirst, onSecond));
        return;
      }
      if (best == SimScalar::Zero) return;
      Vec2 crossing;
      if (Geometry::SegmentsCross(from, to, p, q, crossing)) {
        best = SimScalar::Zero;
        return;
      }
      const SimScalar gx = Gap(lowX, highX, p.X, q.X);
      const SimScalar gy = Gap(lowY, highY, p.Y, q.Y);
      if (gx * gx + gy * gy >= best) return;
      best = SimMath::Min(best, Geometry::EndDistanceSquared(from, to, p, q, onFirst, onSecond));
    };
    edge(a, b);
    edge(b, c);
    edge(c, e);
    edge(e, a);
  };
  // A wall left out is further than reach off the segment's box on an axis,
  // which the test above skips too; coordinates this far in keep its
  // differences from overflowing.
  WallIndex::Set set;
  std::size_t words = 0;
  if (!WallIndex::Distant(from) && !WallIndex::Distant(to) && !WallIndex::Distant(reach.Raw) &&
      room.Index.Near(std::min(from.X.Raw, to.X.Raw) - reach.Raw,
                      std::min(from.Y.Raw, to.Y.Raw) - reach.Raw,
                      std::max(from.X.Raw, to.X.Raw) + reach.Raw,
                      std::max(from.Y.Raw, to.Y.Raw) + reach.Raw, set, words)) {
    WallIndex::Each(set, words, [&](std::size_t i) {
      measure(room.Walls[i]);
      return true;
    });
  } else {
    for (const Box& box : room.Walls) measure(box);
  }
  if (!room.Bound) return SimMath::Sqrt(best);
  const Vec2 centre = room.Bound->Centre;
  const SimScalar far = SimMath::Max(Vec2::Distance(from, centre), Vec2::Distance(to, centre));
  const SimScalar gap = SimMath::Max(SimScalar::Zero, room.Bound->Radius - far);
  return SimMath::Sqrt(SimMath::Min(best, gap * gap));
}

}  // namespace sim::Collision
