/*
 * Works out where a departure zone lies and whether a point is inside it. Near, Far and HalfWidth
 * measure the box, and the other methods build on them; a positive Radius replaces the box with a
 * disc in Contains, Centre and Bounds.
 */
#include "sim/core/records/HubZone.h"

#include "sim/core/tuning/Tuning.h"

namespace sim {

SimScalar HubZone::Near() const {
  // A centered zone starts at a negative depth, in front of the portal, and ignores Deeper.
  return Centered ? -Tuning::PracticeHubHalfDepth : Tuning::PortalZoneNear + Deeper;
}

SimScalar HubZone::Far() const {
  return Centered ? Tuning::PracticeHubHalfDepth : Tuning::PortalZoneFar + Deeper;
}

SimScalar HubZone::HalfWidth() const noexcept {
  return Centered ? Tuning::PracticeHubHalfWidth : Tuning::PortalZoneHalfWidth;
}

Box HubZone::SouthBox() const {
  const SimScalar halfWidth = HalfWidth();
  return Box(Vec2(Portal.X - halfWidth, Portal.Y + Near()),
             Vec2(Portal.X + halfWidth, Portal.Y + Far()));
}

bool HubZone::Contains(Vec2 position) const {
  if (Radius > SimScalar::Zero) return (position - Portal).LengthSquared() <= Radius * Radius;
  // The box keeps the common south-facing test exact.
  if (FacesSouth()) return SouthBox().Holds(position);
  const Vec2 r = position - Portal;
  // Depth runs against Facing and side across it: with Facing (1, 0) and r (-3, 2), depth is 3 and
  // side is 2.
  const SimScalar depth = -(r.X * Facing.X + r.Y * Facing.Y);
  const SimScalar side = r.Y * Facing.X - r.X * Facing.Y;
  const SimScalar halfWidth = HalfWidth();
  return Near() <= depth && depth <= Far() && -halfWidth <= side && side <= halfWidth;
}

Vec2 HubZone::Centre() const {
  if (Radius > SimScalar::Zero) return Portal;
  return Portal - Facing * ((Near() + Far()) * SimScalar::Decimal("0.5"));
}

// Right is where Contains finds a positive side. Radius is not looked at, so Bounds handles discs
// before it asks for corners.
Vec2 HubZone::Corner(bool far, bool right) const {
  const SimScalar halfWidth = HalfWidth();
  return Portal - Facing * (far ? Far() : Near()) +
         Vec2(-Facing.Y, Facing.X) * (right ? halfWidth : -halfWidth);
}

Box HubZone::Bounds() const {
  if (Radius > SimScalar::Zero) {
    const Vec2 reach(Radius, Radius);
    return Box(Portal - reach, Portal + reach);
  }
  if (FacesSouth()) return SouthBox();
  // Starting from a real corner keeps the origin out of the box.
  Vec2 min = Corner(false, false);
  Vec2 max = min;
  for (const Vec2 corner : {Corner(false, true), Corner(true, false), Corner(true, true)}) {
    min = Vec2(Min(min.X, corner.X), Min(min.Y, corner.Y));
    max = Vec2(Max(max.X, corner.X), Max(max.Y, corner.Y));
  }
  return Box(min, max);
}

}  // namespace sim
