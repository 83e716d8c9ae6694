#pragma once
// An element-boss fight for the driver's and the movement's tests: a world
// with players and, once Spawn is called, a body of the kind at the seat.
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

class ElementFight {
 public:
  explicit ElementFight(std::vector<sim::Vec2> players = {}, int seed = 7) {
    WorldBuilder builder;
    builder.Seed(seed);
    for (const sim::Vec2 p : players) builder.Player(p);
    _simulation = builder.Build();
    World().Tick = 100;
  }

  // A fight already past its opening: the body stands at the seat, Idle.
  sim::BossState& Spawn(sim::EnemyKind kind, sim::Vec2 seat = sim::Vec2::Zero) {
    sim::SimWorld& w = World();
    sim::EnemyState& body = w.SpawnEnemy(kind, seat, sim::EnemyModifier::None);
    body.Health = sim::SimScalar(5000);
    body.MaxHealth = sim::SimScalar(5000);
    auto boss = std::make_unique<sim::BossState>();
    boss->Kind = kind;
    boss->EnemyId = body.Id;
    boss->Floor = 1;
    boss->Encounter = 1;
    boss->Seat = seat;
    boss->Phase = sim::BossPhase::One;
    w.Boss = std::move(boss);
    w.Events.clear();
    return *w.Boss;
  }

  sim::SimWorld& World() { return _simulation->World(); }
  sim::BossState& Boss() { return *World().Boss; }
  sim::EnemyState& Body() { return *World().FindEnemy(Boss().EnemyId); }
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }

 private:
  std::unique_ptr<sim::Simulation> _simulation;
};

}  // namespace sim_testing
