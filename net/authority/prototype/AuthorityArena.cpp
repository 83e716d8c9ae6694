/*
 * Builds a simulation from fixed seeds, starts a two-player run and stages either the boss room or
 * a room with three modifiers. Ultimates, health and ability slots are written last, so these
 * values are the ones the caller receives.
 */
#include "net/authority/prototype/AuthorityArena.h"

#include <array>

#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"

namespace net::AuthorityArena {

std::unique_ptr<sim::Simulation> Create(bool boss) {
  auto simulation = std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), 5);
  std::int32_t runSeed = 777;
  // Counts up from 777 to the first seed that makes floor 1 a warden floor, so the boss case may
  // run on a different seed from the other.
  if (boss)
    while (!sim::RoomThemes::IsWardenFloor(runSeed, 1)) ++runSeed;
  const std::array<sim::ClassId, 2> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  simulation->StartRun(runSeed, classes);
  sim::SimWorld& world = simulation->World();
  if (boss) {
    simulation->StageRoom(1, 6, sim::RoomSpec(sim::RoomReward::Boss), false);
    // Sets the element to fire whatever the staging chose.
    if (world.Warden) world.Warden->Current = sim::Element::Fire;
  } else {
    const std::array<sim::RoomMod, 3> mods{sim::RoomMod(sim::RoomModifier::Horde, 3),
                                           sim::RoomMod(sim::RoomModifier::Brood, 2),
                                           sim::RoomMod(sim::RoomModifier::Stormfront, 2)};
    simulation->StageRoom(4, 5, sim::RoomSpec(sim::RoomReward::Gold, mods), false);
  }
  for (const auto& member : world.Run->Players)
    sim::UltimateRules::Stage(world, *member, sim::ClassCatalog::Get(member->Class).Ultimate, 1, 2);
  for (const auto& player : world.Players) {
    // Current and maximum health are raised together, so both players start full.
    player->Health = 10000;
    player->MaxHealth = 10000;
    player->Slots[1] = sim::AbilityId::Fireball;
    player->Slots[2] = sim::AbilityId::FrostNova;
  }
  return simulation;
}

}  // namespace net::AuthorityArena
