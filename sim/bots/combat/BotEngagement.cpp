#include "sim/bots/combat/BotEngagement.h"

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"

namespace sim::BotCombatPolicy {
namespace {

// Whether a circle at the point lies off the capsule's segment box, on an
// axis, by more than the two radii and 2^-16. Overlaps measures a circle
// from points of the segment that lie in that box exactly (its ends, and a
// clamped step along it), and from that far out the squared offset on the
// one axis is past the reach's square by more than a raw, so Overlaps is
// false there: the test it is spared.
bool OffCapsule(Vec2 point, SimScalar radius, const Capsule& capsule) {
  constexpr SimScalar kSlack = SimScalar::FromRaw(65536);
  const SimScalar grow = SimMath::Abs(radius + capsule.Radius) + kSlack;
  return point.X < SimMath::Min(capsule.A.X, capsule.B.X) - grow ||
         point.X > SimMath::Max(capsule.A.X, capsule.B.X) + grow ||
         point.Y < SimMath::Min(capsule.A.Y, capsule.B.Y) - grow ||
         point.Y > SimMath::Max(capsule.A.Y, capsule.B.Y) + grow;
}

}  // namespace

void AreaShape::Add(Capsule shape) noexcept {
  if (N == 0) {
    A = shape;
  } else if (N == 1) {
    B = shape;
  } else {
    C = shape;
  }
  ++N;
}

bool AreaShape::Touches(const EnemyState& enemy) const {
  const Capsule body = Capsule::Circle(enemy.Position, enemy.Radius);
  Vec2 contact{};
  const auto meets = [&](const Capsule& shape) {
    return !OffCapsule(enemy.Position, enemy.Radius, shape) &&
           Geometry::Overlaps(body, shape, contact);
  };
  if (!Swept) {
    if (N >= 1 && meets(A)) return true;
    if (N >= 2 && meets(B)) return true;
    return N >= 3 && meets(C);
  }
  // The sweep's cross-section where the enemy projects onto its axis.
  const SimScalar t =
      SimMath::Clamp(Vec2::Dot(enemy.Position - Origin, Direction), SimScalar::Zero, Distance);
  const Vec2 centre = Origin + Direction * t;
  const Vec2 side = Direction.Perpendicular() * HalfWidth;
  return meets(Capsule{centre - side, centre + side, Radius});
}

bool AreaShape::NearBarrel(const SimWorld& world) const {
  if (N >= 1 && NearProtectedBarrel(world, A)) return true;
  if (N >= 2 && NearProtectedBarrel(world, B)) return true;
  return N >= 3 && NearProtectedBarrel(world, C);
}

}  // namespace sim::BotCombatPolicy
