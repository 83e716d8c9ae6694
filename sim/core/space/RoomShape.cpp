#include "sim/core/space/RoomShape.h"

#include <cstddef>
#include <utility>

#include "sim/core/Errors.h"

namespace sim {

namespace {

int CheckedOuterCount(int outerCount, std::size_t wallCount) {
  if (outerCount < 0) return static_cast<int>(wallCount);
  if (static_cast<std::size_t>(outerCount) > wallCount)
    throw ArgumentOutOfRangeException("outerCount",
                                      "Specified argument was out of the range of valid values.");
  return outerCount;
}

}  // namespace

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
  return (point - Bound->Centre).LengthSquared() > r * r && !InOpening(point);
}

bool RoomShape::BodyBeyondBound(Vec2 point, SimScalar radius) const {
  if (!Bound) return false;
  const SimScalar r = Bound->Radius - radius;
  if (r <= SimScalar::Zero) return false;
  return (point - Bound->Centre).LengthSquared() > r * r && !InOpening(point);
}

Vec2 RoomShape::PushInsideBound(Vec2 point, SimScalar radius) const {
  if (!BodyBeyondBound(point, radius)) return point;
  const Vec2 offset = point - Bound->Centre;
  const SimScalar ratio = (Bound->Radius - radius) / offset.Length();
  return Bound->Centre + offset * ratio;
}

}  // namespace sim
