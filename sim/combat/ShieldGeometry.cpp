/*
 * Places the shield's centre ShieldOffset away from the enemy along its normalised facing.
 */
#include "sim/combat/ShieldGeometry.h"

#include "sim/core/records/EnemyState.h"

namespace sim::ShieldGeometry {

Vec2 Centre(const EnemyState& enemy) {
  return enemy.Position + enemy.Facing.Normalized() * enemy.ShieldOffset;
}

}  // namespace sim::ShieldGeometry
