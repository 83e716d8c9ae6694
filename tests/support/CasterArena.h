#pragma once
// A caster, player 1, at the origin facing +x and aiming at (5, 0), at tick 10.
#include <memory>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

struct CasterArena {
  std::unique_ptr<sim::Simulation> Sim;
  sim::SimWorld& World;
  sim::PlayerState& Player;

  // The simulation's first player is the caster.
  explicit CasterArena(std::unique_ptr<sim::Simulation> sim)
      : Sim(std::move(sim)), World(Sim->World()), Player(*World.Players[0]) {
    Player.Facing = sim::Vec2(1, 0);
    Player.AimPoint = At(5, 0);
    World.Tick = 10;
  }
  // A caster of Bolt alone in an open room.
  CasterArena() : CasterArena(WorldBuilder().Player(At(0, 0), sim::AbilityId::Bolt).Build()) {}

  // The caster becomes a run member whose sheet holds only these rules.
  void Rules(std::vector<sim::RuleId> rules) { SeatMember(World, Player.Id, std::move(rules)); }
};

}  // namespace sim_testing
