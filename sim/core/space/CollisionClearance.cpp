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

}  // namespace

SimScalar Clearance(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap) {
  SimScalar best = cap * cap;
  const SimScalar reach = cap + kClearanceMargin;
  Vec2 onFirst, onSecond;
  const auto measure = [&](const Box& box) {
    const SimScalar dx =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.X - SimMath::Max(from.X, to.X),
                                                   SimMath::Min(from.X, to.X) - box.Max.X));
    const SimScalar dy =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.Y - SimMath::Max(from.Y, to.Y),
                                                   SimMath::Min(from.Y, to.Y) - box.Max.Y));
    if (dx > reach || dy > reach) return;
    const Vec2 a = box.Min;
    const Vec2 b(box.Max.X, box.Min.Y);
    const Vec2 c = box.Max;
    const Vec2 e(box.Min.X, box.Max.Y);
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, a, b, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, b, c, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, c, e, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, e, a, onFirst, onSecond));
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
