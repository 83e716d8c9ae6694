#include "sim/core/space/CollisionClearance.h"

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"

namespace sim::Collision {

namespace {

constexpr SimScalar kClearanceMargin = SimScalar::FromRaw(42949672);  // 0.01

}  // namespace

SimScalar Clearance(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap) {
  SimScalar best = cap * cap;
  const SimScalar reach = cap + kClearanceMargin;
  Vec2 onFirst, onSecond;
  for (const Box& box : room.Walls) {
    const SimScalar dx =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.X - SimMath::Max(from.X, to.X),
                                                   SimMath::Min(from.X, to.X) - box.Max.X));
    const SimScalar dy =
        SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.Y - SimMath::Max(from.Y, to.Y),
                                                   SimMath::Min(from.Y, to.Y) - box.Max.Y));
    if (dx > reach || dy > reach) continue;
    const Vec2 a = box.Min;
    const Vec2 b(box.Max.X, box.Min.Y);
    const Vec2 c = box.Max;
    const Vec2 e(box.Min.X, box.Max.Y);
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, a, b, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, b, c, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, c, e, onFirst, onSecond));
    best = SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, e, a, onFirst, onSecond));
  }
  if (!room.Bound) return SimMath::Sqrt(best);
  const Vec2 centre = room.Bound->Centre;
  const SimScalar far = SimMath::Max(Vec2::Distance(from, centre), Vec2::Distance(to, centre));
  const SimScalar gap = SimMath::Max(SimScalar::Zero, room.Bound->Radius - far);
  return SimMath::Sqrt(SimMath::Min(best, gap * gap));
}

}  // namespace sim::Collision
