/*
 * Computes the same point as ShieldGeometry::Centre, from position, normalised facing and
 * ShieldOffset.
 */
#include "sim/combat/ShieldMotionCentre.h"

#include "sim/core/records/EnemyState.h"

namespace sim::ShieldMotion {

Vec2 Centre(const EnemyState& enemy) {
  return enemy.Position + enemy.Facing.Normalized() * enemy.ShieldOffset;
}

}  // namespace sim::ShieldMotion
