#pragma once
// Finding what an enemy refers to by id.
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyTarget.h"

namespace sim::EnemyTargets {

// A player with the id wins over an effigy with the same id, even when the
// player is down (then the result is None). Dead, absent and 0 give None.
// Inline: the enemy tick asks it again for every enemy with a target.
// The first of each list with the id, as FindPlayer and FindEffigy take it,
// walked here without their calls.
inline EnemyTarget Find(const SimWorld& world, int id) {
  if (id == 0) return EnemyTarget::None;
  for (const auto& player : world.Players)
    if (player->Id == id) return player->Alive() ? EnemyTarget::Of(*player) : EnemyTarget::None;
  for (const auto& effigy : world.Effigies)
    if (effigy->Id == id) return effigy->Alive() ? EnemyTarget::Of(*effigy) : EnemyTarget::None;
  return EnemyTarget::None;
}

}  // namespace sim::EnemyTargets
