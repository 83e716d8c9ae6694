#pragma once
// Finding what an enemy refers to by id.
#include "sim/core/SimWorld.h"
#include "sim/enemies/EnemyTarget.h"

namespace sim::EnemyTargets {

// A player with the id wins over an effigy with the same id, even when the
// player is down (then the result is None). Dead, absent and 0 give None.
// Inline: the enemy tick asks it again for every enemy with a target.
inline EnemyTarget Find(const SimWorld& world, int id) {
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
