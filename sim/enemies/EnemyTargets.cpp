/*
 * Resolves an id to a living target, asking for a player first and an effigy second; a downed
 * player ends the search with None.
 */
#include "sim/enemies/EnemyTargets.h"

#include "sim/core/SimWorld.h"

namespace sim::EnemyTargets {

EnemyTarget Find(const SimWorld& world, int id) {
  if (id == 0) return EnemyTarget::None;
  if (const PlayerState* player = world.FindPlayer(id)) {
    return player->Alive() ? EnemyTarget::Of(*player) : EnemyTarget::None;
  }
  if (const EffigyState* effigy = world.FindEffigy(id); effigy != nullptr && effigy->Alive()) {
    return EnemyTarget::Of(*effigy);
  }
  return EnemyTarget::None;
}

}  // namespace sim::EnemyTargets
