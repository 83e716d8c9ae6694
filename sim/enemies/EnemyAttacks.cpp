/*
 * Works out the area an enemy's current attack covers and whether a circle lies in it. Hits sends
 * a swing to the arc test in InSwing and tests other attacks against the capsule from Shape;
 * DashHits instead tests the part of a lunge covered so far. The results rest on the attack
 * origin, direction and point stored in the enemy, so those must be set first.
 */
#include "sim/enemies/EnemyAttacks.h"

#include "sim/combat/Collision.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemySupportSystem.h"

namespace sim::EnemyAttacks {

namespace {

constexpr SimScalar kHalf = SimScalar::Decimal("0.5");

bool CircleOverlaps(Vec2 at, SimScalar radius, const Capsule& shape) {
  Vec2 contact;
  return Geometry::Overlaps(Capsule::Circle(at, radius), shape, contact);
}

}  // namespace

Capsule Shape(const EnemyState& e, int /*tick*/) {
  switch (e.Attack) {
    case AttackKind::Slam:
      return Capsule::Circle(e.AttackOrigin, Tuning::SlamRadius);
    case AttackKind::Spit:
      return Capsule(e.AttackOrigin, e.AttackOrigin + e.AttackDirection * Tuning::ShotRange,
                     Tuning::ShotRadius);
    case AttackKind::Swing:
      // The full circle around the swing, wider than its arc; InSwing does the exact test.
      return Capsule::Circle(e.AttackOrigin, SwingReach(e));
    case AttackKind::Leap:
      return Capsule::Circle(e.AttackPoint, Tuning::LeapRadius);
    case AttackKind::Charge:
      return Capsule(e.AttackOrigin, e.AttackPoint, e.Radius);
    case AttackKind::Bombard:
      return Capsule::Circle(e.AttackPoint, EnemySupportSystem::BlastRadius);
    case AttackKind::Lunge:
    case AttackKind::Mend:
      break;
  }
  return Line(e, Tuning::LungeLength, Tuning::LungeWidth);
}

Capsule Line(const EnemyState& e, SimScalar length, SimScalar width) {
  // Half the smaller side, so the capsule's centres can't cross. With body radius 1, length 6 and
  // width 2, w is 1, the centres sit at 2 and 6, and the shape spans 1 to 7.
  const SimScalar w = SimMath::Min(width, length) * kHalf;
  return Capsule(e.AttackOrigin + e.AttackDirection * (e.Radius + w),
                 e.AttackOrigin + e.AttackDirection * (e.Radius + length - w), w);
}

SimScalar SwingReach(const EnemyState& e) { return e.Radius + Tuning::SwingReach; }

int ChargeLockTicks(const EnemyState& e) {
  return SimMath::Min(Tuning::Ticks(Tuning::ChargeLockTime),
                      e.Ai.StateEndTick - e.Ai.StateStartTick);
}

Vec2 LandingPoint(const RoomShape& room, Vec2 point, SimScalar radius) {
  // Leaving one wall can push the point into another, so this repeats until nothing moves or
  // LandingPushes runs out.
  for (int i = 0; i < LandingPushes; ++i) {
    const Vec2 pushed = Collision::PushOutOfWalls(room, point, radius);
    if (pushed == point) break;
    point = pushed;
  }
  return point;
}

bool InSwing(const EnemyState& e, Vec2 at, SimScalar radius) {
  const SimScalar reach = SwingReach(e);
  const Vec2 u = e.AttackDirection;
  const Vec2 p = at - e.AttackOrigin;
  const SimScalar d = p.Length();
  if (d > reach + radius) return false;
  // The circle covers the swing's origin, where the direction to it may be undefined.
  if (d <= radius) return true;
  // Compares the angle without dividing by d; this needs u to be of unit length.
  if (Vec2::Dot(p, u) >= Tuning::SwingHalfArcCos * d) return true;
  const SimScalar c = Tuning::SwingHalfArcCos;
  const SimScalar s = Tuning::SwingHalfArcSin;
  // The centre is outside the arc, but the circle may still cross one of its straight edges, found
  // by turning u half the arc each way.
  const Vec2 left(u.X * c - u.Y * s, u.X * s + u.Y * c);
  const Vec2 right(u.X * c + u.Y * s, -u.X * s + u.Y * c);
  return EdgeDistance(p, left, reach) <= radius || EdgeDistance(p, right, reach) <= radius;
}

SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length) {
  // Clamping keeps the nearest point on the edge. For p (5, 4), u (1, 0) and length 2, t is 2 and
  // the distance is 5.
  const SimScalar t = SimMath::Clamp(Vec2::Dot(p, u), SimScalar::Zero, length);
  return (p - u * t).Length();
}

bool Hits(const EnemyState& e, int tick, Vec2 at, SimScalar radius) {
  if (e.Attack == AttackKind::Swing) return InSwing(e, at, radius);
  return CircleOverlaps(at, radius, Shape(e, tick));
}

bool DashHits(const EnemyState& e, SimScalar front, Vec2 at, SimScalar radius) {
  const SimScalar w = SimMath::Min(Tuning::LungeWidth, Tuning::LungeLength) * kHalf;
  const SimScalar nearEdge = e.Radius + w;
  // Keeps the far centre from falling behind the near one early in the dash. With body radius 1
  // and w 1, a front of 2 gives a circle at 2, and a front of 5 a strip whose tip is at 5.
  const SimScalar farEdge = SimMath::Max(nearEdge, front - w);
  const Capsule strip(e.AttackOrigin + e.AttackDirection * nearEdge,
                      e.AttackOrigin + e.AttackDirection * farEdge, w);
  return CircleOverlaps(at, radius, strip);
}

std::optional<EnemyStrike> StrikeOf(const EnemyState& e, int tick) {
  if (e.IsBoss()) return std::nullopt;
  return EnemyStrike(e, Shape(e, tick));
}

}  // namespace sim::EnemyAttacks
