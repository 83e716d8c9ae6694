/*
 * Pure timing and geometry: results depend only on the arguments and the tuning constants.
 * Durations are scaled by floor in one place each, and the leg, dash and beam helpers build on one
 * another so that their callers agree on the same numbers.
 */
#include "sim/bosses/hound/HoundRules.h"

#include "sim/bosses/common/BossGeometry.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HoundRules {

SimScalar Tell(BossAttack /*attack*/, int floor) {
  return BossLadder::Scaled(Tuning::BossWindUp, floor);
}

SimScalar Reach(BossAttack attack) {
  switch (attack) {
    case BossAttack::ChainLash:
    case BossAttack::ChargedSwipe:
      return 6;
    case BossAttack::HoundBite:
      return 8;
    default:
      return 12;
  }
}

SimScalar FrenzyTell(int floor) { return BossLadder::Scaled(FrenzyTellBase, floor); }

int FrenzyTellTicks(int floor) { return BossLadder::Ticks(FrenzyTellBase, floor); }

int DashTicks(int floor) { return BossLadder::Ticks(DashSeconds, floor); }

int FrenzyDashStart(int leg, int floor) { return leg * DashTicks(floor); }

int FrenzyBurstTicks(int floor) { return DashTicks(floor) * FrenzyCount; }

// With 30 ticks to a dash, 75 elapsed ticks fall in leg 2 and FrenzyPart gives 15. Past the last
// leg the index stays at 11, so FrenzyPart then grows beyond one dash: 370 gives 40.
int FrenzyLeg(SimScalar elapsed, int floor) {
  const int leg = static_cast<int>(elapsed / SimScalar(DashTicks(floor)));
  return SimMath::Clamp(leg, 0, FrenzyCount - 1);
}

SimScalar FrenzyPart(SimScalar elapsed, int floor) {
  return elapsed - SimScalar(FrenzyDashStart(FrenzyLeg(elapsed, floor), floor));
}

Vec2 ChargePosition(Vec2 from, Vec2 to, SimScalar ticks, int floor) {
  const SimScalar f =
      SimMath::Clamp(ticks / SimScalar(DashTicks(floor)), SimScalar::Zero, SimScalar::One);
  return from + (to - from) * f;
}

SimScalar StormStepSweepProgress(SimScalar elapsed, int durationTicks) {
  // Dividing by one less than the duration lets the last tick reach the full sweep: of 60 ticks,
  // elapsed 59 gives 1. Max covers a duration of one tick.
  const SimScalar span = SimScalar(SimMath::Max(1, durationTicks - 1));
  return SimMath::Clamp(elapsed / span, SimScalar::Zero, SimScalar::One);
}

Vec2 StormStepSweepDirection(Vec2 lockedAim, SimScalar progress) {
  const SimScalar p = SimMath::Clamp(progress, SimScalar::Zero, SimScalar::One);
  // Progress 0 is 22.5 degrees to one side of the aim, 0.5 the aim itself and 1 the same angle on
  // the other side.
  return BossGeometry::Rotate(lockedAim, -StormStepHalfArc + (SimScalar(2) * StormStepHalfArc) * p);
}

Vec2 StormStepBeamEnd(Vec2 seat, Vec2 origin, Vec2 lockedAim, SimScalar progress) {
  return ArenaEdge(seat, origin, StormStepSweepDirection(lockedAim, progress), SimScalar::Zero);
}

Vec2 ArenaEdge(Vec2 seat, Vec2 from, Vec2 direction, SimScalar bodyRadius) {
  const SimScalar r = Tuning::BossArenaRadius - bodyRadius;
  const Vec2 rel = from - seat;
  const SimScalar b = Vec2::Dot(rel, direction);
  // Solves for where the ray crosses the circle. With the seat at 0, a start at (3, 0), direction
  // (1, 0) and r = 10, b is 3, under is 100 and t is 7, which ends at (10, 0). The clamps handle a
  // ray that misses the circle or has already left it, so the result does not lie behind the
  // start.
  const SimScalar under = SimMath::Max(SimScalar::Zero, b * b + r * r - rel.LengthSquared());
  const SimScalar t = -b + SimMath::Sqrt(under);
  return from + direction * SimMath::Max(SimScalar::Zero, t);
}

Vec2 FrenzyWallPoint(Vec2 seat, Vec2 from, Vec2 to) {
  return ArenaEdge(seat, from, (to - from).Normalized(), SimScalar::Zero);
}

Obb RackFootprint(Vec2 seat, int index) {
  // Indices 0 to 3 give 225, 315, 405 and 495 degrees, a quarter turn apart.
  const SimScalar a = SimScalar(90 * index + 225) * (SimMath::Pi / SimScalar(180));
  const Vec2 axis(SimMath::Cos(a), -SimMath::Sin(a));
  return Obb(BossRules::StackCentre(seat, index), axis, RackHalfLength, RackHalfWidth);
}

}  // namespace sim::HoundRules
