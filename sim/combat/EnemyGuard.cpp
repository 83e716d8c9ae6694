/*
 * Spends an enemy's timed guard to halve a single hit, leaving it in place when the hit does not
 * qualify.
 */
#include "sim/combat/EnemyGuard.h"

#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace sim::EnemyGuard {

SimScalar GuardDamage(const SimWorld& world, EnemyState& enemy, SimScalar amount,
                      DamageGroup group) {
  if (group == DamageGroup::Status || amount <= SimScalar::Zero) return amount;
  // A ward leaves the guard unspent. GuardedEndTick is exclusive.
  if (enemy.Ward > SimScalar::Zero || world.Tick >= enemy.GuardedEndTick) return amount;
  enemy.GuardedEndTick = 0;
  return amount / 2;
}

}  // namespace sim::EnemyGuard
