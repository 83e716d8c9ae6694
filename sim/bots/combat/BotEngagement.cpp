/*
 * Fills an area shape with up to three capsules and answers whether they touch an enemy or come
 * near a protected barrel.
 */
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
  // N goes on counting past three, so code that walks the capsules has to stop at three as well.
  ++N;
}

bool AreaShape::Touches(const EnemyState& enemy) const { return detail::Touches(*this, enemy); }

bool AreaShape::NearBarrel(const SimWorld& world) const {
  if (N >= 1 && NearProtectedBarrel(world, A)) return true;
  if (N >= 2 && NearProtectedBarrel(world, B)) return true;
  return N >= 3 && NearProtectedBarrel(world, C);
}

}  // namespace sim::BotCombatPolicy
