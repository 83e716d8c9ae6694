#include "sim/bots/combat/BotEngagement.h"

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"

namespace sim::BotCombatPolicy {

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

namespace {

// Asked of every enemy for every point a search weighs, most often of one
// circle: seen inline rather than called.
[[gnu::always_inline]] inline bool Meets(const Capsule& shape, const EnemyState& enemy) {
  return !detail::OffBody(shape, enemy) && detail::BodyOverlaps(shape, enemy);
}

}  // namespace

bool AreaShape::Touches(const EnemyState& enemy) const {
  if (!Swept) {
    if (N >= 1 && Meets(A, enemy)) return true;
    if (N >= 2 && Meets(B, enemy)) return true;
    return N >= 3 && Meets(C, enemy);
  }
  // The sweep's cross-section where the enemy projects onto its axis.
  const SimScalar t =
      SimMath::Clamp(Vec2::Dot(enemy.Position - Origin, Direction), SimScalar::Zero, Distance);
  const Vec2 centre = Origin + Direction * t;
  const Vec2 side = Direction.Perpendicular() * HalfWidth;
  return Meets(Capsule{centre - side, centre + side, Radius}, enemy);
}

bool AreaShape::NearBarrel(const SimWorld& world) const {
  if (N >= 1 && NearProtectedBarrel(world, A)) return true;
  if (N >= 2 && NearProtectedBarrel(world, B)) return true;
  return N >= 3 && NearProtectedBarrel(world, C);
}

}  // namespace sim::BotCombatPolicy
