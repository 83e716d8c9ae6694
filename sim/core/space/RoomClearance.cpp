#include "sim/core/space/RoomClearance.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/space/WallIndex.h"

namespace sim::RoomClearance {

namespace {

constexpr SimScalar kClearanceMargin = SimScalar::FromRaw(42949672);  // 0.01

__extension__ using Wide = __int128;

// Within 2^12 on both axes: no difference, product or quotient of the
// segment measures can overflow.
bool Small(Vec2 p) {
  constexpr std::int64_t kSmall = std::int64_t{1} << 44;
  return p.X.Raw <= kSmall && p.X.Raw >= -kSmall && p.Y.Raw <= kSmall && p.Y.Raw >= -kSmall;
}

// The gap between [low, high] and the span of u and v; 0 where they overlap.
[[gnu::always_inline]] inline SimScalar Gap(SimScalar low, SimScalar high, SimScalar u,
                                            SimScalar v) {
  return SimMath::Max(SimScalar::Zero,
                      SimMath::Max(SimMath::Min(u, v) - high, low - SimMath::Max(u, v)));
}

// Whether an edge lying along one axis at level, from u to v along it,
// surely fails the crossing test against a segment spanning low to high
// across that axis. With the edge's zero component the test compares the
// truncated products of the edge's extent with the level's offset from the
// segment's start and with the segment's own extent; a level gap raws
// outside the span leaves them of opposite signs, or a raw apart in the
// wrong order, once gap * extent reaches 2^32. Small coordinates only.
bool Apart(SimScalar low, SimScalar high, SimScalar level, SimScalar u, SimScalar v) {
  const std::int64_t gap = level > high  ? level.Raw - high.Raw
                           : level < low ? low.Raw - level.Raw
                                         : 0;
  const std::int64_t extent = u.Raw > v.Raw ? u.Raw - v.Raw : v.Raw - u.Raw;
  __extension__ using Unsigned = unsigned __int128;
  return static_cast<Unsigned>(gap) * static_cast<Unsigned>(extent) >= (Unsigned{1} << 32);
}

// Whether every corner of the box lies to one side of the line through from
// along r, at least reach off it: then no edge crosses the segment (each
// cross product the crossing test takes is within 2 raws of the exact one,
// and a crossing needs a corner within 4 raws of the line), and every
// measure of the box is at least reach less 2 raws off, whose square the
// truncated products leave above cap * cap. limit is reach times a bound
// over r's length, and at least 2^35. Small coordinates only.
bool BesideLine(Vec2 from, Vec2 r, const Box& box, Wide limit) {
  const Wide x0 = static_cast<Wide>(box.Min.X.Raw - from.X.Raw) * r.Y.Raw;
  const Wide x1 = static_cast<Wide>(box.Max.X.Raw - from.X.Raw) * r.Y.Raw;
  const Wide y0 = static_cast<Wide>(box.Min.Y.Raw - from.Y.Raw) * r.X.Raw;
  const Wide y1 = static_cast<Wide>(box.Max.Y.Raw - from.Y.Raw) * r.X.Raw;
  const Wide low = std::min(x0, x1) - std::max(y0, y1);
  const Wide high = std::max(x0, x1) - std::min(y0, y1);
  return low >= limit || high <= -limit;
}

// Geometry::SegmentsCross without the crossing point, inline, so the zero
// component of an axis-aligned edge drops out of its products.
[[gnu::always_inline]] inline bool Crosses(Vec2 p, Vec2 pEnd, Vec2 q, Vec2 qEnd) {
  constexpr SimScalar kParallel = SimScalar::FromRaw(4);
  const Vec2 r = pEnd - p;
  const Vec2 s = qEnd - q;
  const SimScalar den = Geometry::Cross(r, s);
  if (SimMath::Abs(den) < kParallel) return false;
  const Vec2 w = q - p;
  const SimScalar tn = Geometry::Cross(w, s);
  const SimScalar un = Geometry::Cross(w, r);
  const SimScalar zero = SimScalar::Zero;
  return den > zero ? zero <= tn && tn <= den && zero <= un && un <= den
                    : den <= tn && tn <= zero && den <= un && un <= zero;
}

}  // namespace

SimScalar Along(const RoomShape& room, Vec2 from, Vec2 to, SimScalar cap) {
  SimScalar best = cap * cap;
  const SimScalar reach = cap + kClearanceMargin;
  const SimScalar lowX = SimMath::Min(from.X, to.X);
  const SimScalar highX = SimMath::Max(from.X, to.X);
  const SimScalar lowY = SimMath::Min(from.Y, to.Y);
  const SimScalar highY = SimMath::Max(from.Y, to.Y);
  const bool small = Small(from) && Small(to);
  // The corners' cross products with the segment, over the segment's
  // length, are their distances off its line; max + min / 2, rounded up,
  // bounds that length from above.
  const Vec2 r = to - from;
  Wide limit = 0;
  if (small && cap > SimScalar::Zero && reach > cap) {
    const std::int64_t ax = r.X.Raw < 0 ? -r.X.Raw : r.X.Raw;
    const std::int64_t ay = r.Y.Raw < 0 ? -r.Y.Raw : r.Y.Raw;
    const std::int64_t length = std::max(ax, ay) + (std::min(ax, ay) + 1) / 2;
    limit = std::max(static_cast<Wide>(reach.Raw) * length, Wide{1} << 35);
  }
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
    if (!(small && Small(box.Min) && Small(box.Max))) {
      for (const auto& [p, q] :
           {std::pair{a, b}, std::pair{b, c}, std::pair{c, e}, std::pair{e, a}})
        best =
            SimMath::Min(best, Geometry::SegmentDistanceSquared(from, to, p, q, onFirst, onSecond));
      return;
    }
    if (best == SimScalar::Zero) return;
    if (limit > 0 && BesideLine(from, r, box, limit)) return;
    // A crossing anywhere makes the clearance zero whatever else is measured,
    // so the crossings are asked first.
    if ((!Apart(lowY, highY, a.Y, a.X, b.X) && Crosses(from, to, a, b)) ||
        (!Apart(lowX, highX, b.X, b.Y, c.Y) && Crosses(from, to, b, c)) ||
        (!Apart(lowY, highY, c.Y, c.X, e.X) && Crosses(from, to, c, e)) ||
        (!Apart(lowX, highX, e.X, e.Y, a.Y) && Crosses(from, to, e, a))) {
      best = SimScalar::Zero;
      return;
    }
    // Without a crossing each edge measures the least of its ends' distances
    // to the segment and the segment's ends' distances to it; those are
    // taken one by one, each corner once, and any whose point lies no nearer
    // than the best to the box its nearest point must lie in is left out.
    // Inline: most points are left out by the gap alone.
    const auto consider = [&](Vec2 point, Vec2 start, Vec2 along, SimScalar squared, SimScalar lowU,
                              SimScalar highU, SimScalar lowV, SimScalar highV)
        __attribute__((always_inline)) {
      const SimScalar gx = Gap(lowU, highU, point.X, point.X);
      const SimScalar gy = Gap(lowV, highV, point.Y, point.Y);
      if (gx * gx + gy * gy >= best) return;
      best = SimMath::Min(best, Geometry::PointAlongSquared(start, along, squared, point));
    };
    const Vec2 first = to - from;
    const SimScalar firstSquared = first.LengthSquared();
    for (const Vec2 corner : {a, b, c, e})
      consider(corner, from, first, firstSquared, lowX, highX, lowY, highY);
    const bool moving = to != from;
    for (const auto& [p, q] :
         {std::pair{a, b}, std::pair{b, c}, std::pair{c, e}, std::pair{e, a}}) {
      const Vec2 along = q - p;
      const SimScalar squared = along.LengthSquared();
      const SimScalar pLowX = SimMath::Min(p.X, q.X);
      const SimScalar pHighX = SimMath::Max(p.X, q.X);
      const SimScalar pLowY = SimMath::Min(p.Y, q.Y);
      const SimScalar pHighY = SimMath::Max(p.Y, q.Y);
      consider(from, p, along, squared, pLowX, pHighX, pLowY, pHighY);
      if (moving) consider(to, p, along, squared, pLowX, pHighX, pLowY, pHighY);
    }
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
    // Nothing lowers a clearance of zero.
    WallIndex::Each(set, words, [&](std::size_t i) {
      measure(room.Walls[i]);
      return best != SimScalar::Zero;
    });
  } else {
    for (const Box& box : room.Walls) {
      measure(box);
      if (best == SimScalar::Zero) break;
    }
  }
  if (best == SimScalar::Zero) return SimScalar::Zero;
  if (!room.Bound) return SimMath::Sqrt(best);
  const Vec2 centre = room.Bound->Centre;
  const SimScalar far = SimMath::Max(Vec2::Distance(from, centre), Vec2::Distance(to, centre));
  const SimScalar gap = SimMath::Max(SimScalar::Zero, room.Bound->Radius - far);
  return SimMath::Sqrt(SimMath::Min(best, gap * gap));
}

}  // namespace sim::RoomClearance
