/*
 * Derives a doorway's boxes from its position and facing. Along gives the sideways offset and
 * Facing the depth; apart from the braziers, two opposite corners then go to Span, which sorts
 * them per axis, so the same formulas serve a doorway on any of the four walls.
 */
#include "sim/core/space/DoorSlots.h"

namespace sim {

Box DoorSlot::Zone() const {
  const Vec2 across = Along() * Tuning::DoorZoneHalfWidth;
  if (Flush) return Span(Position + across + Facing * FlushZoneDepth, Position - across);
  return Span(Position + across + Facing * Tuning::DoorZoneFront,
              Position - across - Facing * Tuning::DoorZoneBack);
}

Box DoorSlot::Recess() const {
  const Vec2 across = Along() * Tuning::DoorRecessHalfWidth;
  return Span(Position + across, Position - across - Facing * Tuning::DoorRecessDepth);
}

Box DoorSlot::RecessFootprint() const {
  // A flush slot still returns a box, one of zero size at Position, so callers get a point on the
  // doorway and not an absent value.
  if (Flush) return Span(Position, Position);
  const Vec2 across = Along() * (Tuning::DoorRecessHalfWidth + RecessWall);
  return Span(Position + across,
              Position - across - Facing * (Tuning::DoorRecessDepth + RecessWall));
}

Box DoorSlot::BoundGap() const {
  const Vec2 across = Along() * Tuning::DoorRecessHalfWidth;
  return Span(Position + across + Facing * BoundGapFront,
              Position - across - Facing * (Tuning::DoorRecessDepth + RecessWall));
}

Box DoorSlot::SealBox(SimScalar front) const {
  const Vec2 across = Along() * Tuning::DoorRecessHalfWidth;
  return Span(Position + across + Facing * front,
              Position - across - Facing * Tuning::DoorRecessDepth);
}

void DoorSlot::RecessWalls(std::vector<Box>& into) const {
  if (Flush) return;
  const Vec2 along = Along();
  const Vec2 inner = along * Tuning::DoorRecessHalfWidth;
  const Vec2 outer = along * (Tuning::DoorRecessHalfWidth + RecessWall);
  const Vec2 back = Facing * (Tuning::DoorRecessDepth + RecessWall);
  // With Facing (0, 1), this wall spans x from -(half width + 1) to -half width and y from -(depth
  // + 1) to 0, relative to Position. The side walls include the back corners, where the back wall
  // overlaps them.
  into.push_back(Span(Position - inner, Position - outer - back));
  into.push_back(Span(Position + inner, Position + outer - back));
  into.push_back(
      Span(Position + outer - Facing * Tuning::DoorRecessDepth, Position - outer - back));
}

Box DoorSlot::Brazier(int side) const {
  const SimScalar size = Tuning::DoorBrazierSize;
  // For side -1 and Facing (0, 1), the centre is Position + (-DoorBrazierSide, size / 2).
  const Vec2 centre = Position + Along() * (SimScalar(side) * Tuning::DoorBrazierSide) +
                      Facing * (size * SimScalar::Decimal("0.5"));
  return Box::FromCentre(centre, Vec2(size, size));
}

}  // namespace sim
