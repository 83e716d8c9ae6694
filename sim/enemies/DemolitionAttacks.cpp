/*
 * Damages every barrel with health left that an enemy's strike reaches, using the same hit test as
 * EnemyAttacks.
 */
#include "sim/enemies/DemolitionAttacks.h"

#include <cstddef>

#include "sim/combat/Demolition.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyAttacks.h"

namespace sim::Demolition {

void EnemyAttack(SimWorld& world, const EnemyState& enemy) {
  const SimScalar amount = enemy.AttackDamage * enemy.AttackMultiplier;
  for (std::size_t i = 0; i < world.BarrelSpots.size(); ++i) {
    const BarrelSpot& spot = world.BarrelSpots[i];
    // Spent barrels are skipped but still counted, because Damage identifies a barrel by its index
    // in BarrelSpots.
    if (spot.Health > SimScalar::Zero &&
        EnemyAttacks::Hits(enemy, world.Tick, spot.Position, BarrelRadius))
      Damage(world, static_cast<int>(i), amount);
  }
}

}  // namespace sim::Demolition
