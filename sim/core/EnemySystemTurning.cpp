/*
 * Turns direction vectors by degrees: TurnToward finds the signed angle between two directions,
 * caps it and lets Rotate apply it.
 */
#include "sim/core/EnemySystemTurning.h"

#include "sim/core/SimMath.h"

namespace sim::EnemySystem {

namespace {

constexpr SimScalar kHalfTurn = 180;

}  // namespace

Vec2 Rotate(Vec2 direction, SimScalar degrees) {
  const SimScalar radians = degrees * SimMath::Pi / kHalfTurn;
  const SimScalar c = SimMath::Cos(radians);
  const SimScalar s = SimMath::Sin(radians);
  return Vec2(direction.X * c - direction.Y * s, direction.X * s + direction.Y * c);
}

Vec2 TurnToward(Vec2 from, Vec2 to, SimScalar maxDegrees) {
  const SimScalar cross = from.X * to.Y - from.Y * to.X;
  // Cross and dot scale alike with the vectors' lengths, so neither needs to be normalised. From
  // (1, 0) to (0, 1) they are 1 and 0, giving 90 degrees; a maxDegrees of 30 then turns by only
  // 30.
  const SimScalar radians = SimMath::Atan2(cross, Vec2::Dot(from, to));
  const SimScalar degrees =
      SimMath::Clamp(radians * kHalfTurn / SimMath::Pi, -maxDegrees, maxDegrees);
  return Rotate(from, degrees).Normalized();
}

}  // namespace sim::EnemySystem
