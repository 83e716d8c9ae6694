/*
 * Derives one signed angle from the cross and dot products, then uses it both to predict how long
 * a turn takes and to rotate the facing tick by tick.
 */
#include "sim/bosses/common/BossTurn.h"

#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossTurn {

namespace {

// A toward this short has no direction to turn to.
constexpr SimScalar TooShortSquared = SimScalar::FromRaw(42);

}  // namespace

SimScalar Degrees(Vec2 facing, Vec2 toward) {
  if (toward.LengthSquared() < TooShortSquared) return SimScalar::Zero;
  const Vec2 u = toward.Normalized();
  const SimScalar cross = facing.X * u.Y - facing.Y * u.X;
  const SimScalar dot = Vec2::Dot(facing, u);
  // Facing (1, 0) and toward (0, 2) give cross 1 and dot 0, so 90 degrees.
  return SimMath::Atan2(cross, dot) * 180 / SimMath::Pi;
}

int Ticks(Vec2 facing, Vec2 toward) {
  return Tuning::Ticks(SimMath::Abs(Degrees(facing, toward)) / Tuning::BossTurnDegreesPerSecond +
                       Slack);
}

Vec2 Step(Vec2 facing, Vec2 toward) {
  if (toward.LengthSquared() < TooShortSquared) return facing;
  const SimScalar d = Degrees(facing, toward);
  const SimScalar step = Tuning::BossTurnDegreesPerSecond * Tuning::TickSeconds;
  // The last step lands exactly on the target direction, so the facing doesn't swing past it and
  // back.
  if (SimMath::Abs(d) <= step) return toward.Normalized();
  return BossGeometry::Rotate(facing, d > SimScalar::Zero ? step : -step).Normalized();
}

}  // namespace sim::BossTurn
