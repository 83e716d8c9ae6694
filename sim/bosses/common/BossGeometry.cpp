/*
 * Turns directions and tests circles against sectors in plane geometry, without keeping any state.
 */
#include "sim/bosses/common/BossGeometry.h"

#include "sim/core/SimMath.h"

namespace sim::BossGeometry {

Vec2 Rotate(Vec2 direction, SimScalar degrees) {
  const SimScalar radians = degrees * SimMath::Pi / SimScalar(180);
  const SimScalar c = SimMath::Cos(radians);
  const SimScalar sn = SimMath::Sin(radians);
  return Vec2(direction.X * c - direction.Y * sn, direction.X * sn + direction.Y * c);
}

bool InSector(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, SimScalar reach,
              SimScalar degrees) {
  const Vec2 p = at - origin;
  const SimScalar d = p.Length();
  if (d > reach + radius) return false;
  // Here the circle covers the sector's tip, so its direction no longer matters. This also settles
  // d = 0.
  if (d <= radius) return true;
  const SimScalar half = degrees * SimScalar::Decimal("0.5");
  const SimScalar radians = half * SimMath::Pi / SimScalar(180);
  // Comparing with cos * d avoids a division. A centre outside the angle can still touch, so both
  // straight edges are measured next.
  if (Vec2::Dot(p, direction) >= SimMath::Cos(radians) * d) return true;
  return EdgeDistance(p, Rotate(direction, half), reach) <= radius ||
         EdgeDistance(p, Rotate(direction, -half), reach) <= radius;
}

SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length) {
  const SimScalar along = SimMath::Clamp(Vec2::Dot(p, u), SimScalar::Zero, length);
  return (p - u * along).Length();
}

}  // namespace sim::BossGeometry
