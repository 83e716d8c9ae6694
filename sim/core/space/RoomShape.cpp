/*
 * Tests points and round bodies against a room's circular bound and pushes bodies back inside it.
 * An opening lifts the bound for any point it holds, and a room without a bound confines nothing.
 * The body test and the push share one predicate, so a body moves only when BodyBeyondBound would
 * be true.
 */
#include "sim/core/space/RoomShape.h"

#include <cstddef>
#include <utility>

#include "sim/core/Errors.h"

namespace sim {

namespace {

int CheckedOuterCount(int outerCount, std::size_t wallCount) {
  if (outerCount < 0) return static_cast<int>(wallCount);
  // Negative counts have already returned, so the cast cannot wrap.
  if (static_cast<std::size_t>(outerCount) > wallCount)
    throw ArgumentOutOfRangeException("outerCount",
                                      "Specified argument was out of the range of valid values.");
  return outerCount;
}

}  // namespace

// Members initialise in declaration order: Walls must stay declared before OuterCount and Index,
// which read it after the move.
RoomShape::RoomShape(std::vector<Box> walls, std::optional<Circle> bound, std::vector<Box> openings,
                     int outerCount)
    : Walls(std::move(walls)),
      Bound(bound),
      Openings(std::move(openings)),
      OuterCount(CheckedOuterCount(outerCount, Walls.size())),
      Index(Walls) {}

const std::shared_ptr<const RoomShape>& RoomShape::Empty() {
  static const std::shared_ptr<const RoomShape> empty =
      std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, 0);
  return empty;
}

bool RoomShape::InOpening(Vec2 point) const {
  for (const Box& opening : Openings)
    if (opening.Holds(point)) return true;
  return false;
}

bool RoomShape::OutsideBound(Vec2 point) const {
  if (!Bound) return false;
  const SimScalar r = Bound->Radius;
  // Comparing squares avoids a root; a point exactly on the circle is not outside.
  return (point - Bound->Centre).LengthSquared() > r * r && !InOpening(point);
}

namespace {

// BodyBeyondBound, inline where the push asks it first.
[[gnu::always_inline]] inline bool BeyondBound(const RoomShape& room, Vec2 point,
                                               SimScalar radius) {
  if (!room.Bound) return false;
  const SimScalar r = room.Bound->Radius - radius;
  // A body as large as the bound or larger fits nowhere inside, so it is never reported or pushed.
  if (r <= SimScalar::Zero) return false;
  return (point - room.Bound->Centre).LengthSquared() > r * r && !room.InOpening(point);
}

// The push back inside, out of line so that a body already inside, as
// nearly every one is, is told without the frame the root and the quotient
// need.
[[gnu::noinline]] Vec2 PushedInside(const Circle& bound, Vec2 point, SimScalar radius) {
  const Vec2 offset = point - bound.Centre;
  // BeyondBound has ensured a nonzero offset, so the division is defined. With bound radius 10,
  // body radius 1 and distance 12, the ratio is 9 / 12 = 0.75 and the centre lands at distance 9.
  const SimScalar ratio = (bound.Radius - radius) / offset.Length();
  return bound.Centre + offset * ratio;
}

}  // namespace

bool RoomShape::BodyBeyondBound(Vec2 point, SimScalar radius) const {
  return BeyondBound(*this, point, radius);
}

Vec2 RoomShape::PushInsideBound(Vec2 point, SimScalar radius) const {
  if (!BeyondBound(*this, point, radius)) return point;
  return PushedInside(*Bound, point, radius);
}

}  // namespace sim
