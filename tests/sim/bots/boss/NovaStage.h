#pragma once
// An attuned Warden, whose body is the world's last enemy, beginning its
// nova now.
#include <memory>

#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace sim_testing {

inline sim::WardenState& BeginNova(sim::SimWorld& world) {
  auto state = std::make_unique<sim::WardenState>();
  state->EnemyId = world.Enemies.back()->Id;
  state->Floor = 1;
  state->Encounter = 1;
  state->Phase = sim::WardenPhase::Attuned;
  world.Warden = std::move(state);
  sim::WardenState& warden = *world.Warden;
  sim::WardenAttacks::BeginLink(world, warden, *world.FindEnemy(warden.EnemyId),
                                sim::WardenAttack::VelmoraNova, 0, false);
  return warden;
}

}  // namespace sim_testing
