/*
 * Builds the world that the Forge attack tests act on and gives them short ways to reach into it.
 * The constructor has the builder make the simulation, then attaches a hand-made boss state tied
 * to the body by its id. Tests then change the world through the returned references and read back
 * its hits and hazards.
 */
#pragma once
// A small Forge fight for the attack tests: players at the given points, the
// Colossus's body at the seat facing south, and a fight state on floor 1,
// encounter 1 at tick 100. Nothing is stepped.
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/PendingHits.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

// Owns the simulation. The references and pointers it hands out lead into that simulation, so they
// must not outlive the arena.
class ForgeArena {
 public:
  explicit ForgeArena(std::vector<sim::Vec2> players, sim::Vec2 body = sim::Vec2::Zero,
                      int seed = 7, std::shared_ptr<const sim::RoomShape> room = nullptr) {
    WorldBuilder builder;
    builder.Seed(seed);
    // With no room given, the builder's own default stays in place.
    if (room != nullptr) builder.Room(std::move(room));
    for (const sim::Vec2 p : players) builder.Player(p);
    builder.Enemy(sim::EnemyKind::ForgeBoss, body);
    _simulation = builder.Build();
    sim::SimWorld& world = World();
    world.Tick = 100;
    auto state = std::make_unique<sim::BossState>();
    state->Kind = sim::EnemyKind::ForgeBoss;
    // The id exists only once the world is built, so the state is made after Build. The body was
    // added last, which makes it the back of the list here.
    state->EnemyId = world.Enemies.back()->Id;
    state->Floor = 1;
    state->Encounter = 1;
    state->Phase = sim::BossPhase::One;
    world.Boss = std::move(state);
    _bodyId = world.Enemies.back()->Id;
  }

  sim::SimWorld& World() { return _simulation->World(); }
  sim::BossState& State() { return *World().Boss; }
  // Looked up by id because spawned anvils are appended behind the body, after which the back of
  // the list is no longer the boss.
  sim::EnemyState& Body() { return *World().FindEnemy(_bodyId); }
  // Takes a position in the player list and not an id. HitsOn below wants the id.
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }

  sim::EffigyState& AddEffigy(sim::Vec2 at) {
    return *sim_testing::PlaceEffigy(World(), at, 50, 50);
  }

  std::vector<sim::PendingHit> HitsOn(int playerId) {
    return sim_testing::HitsOn(World(), playerId);
  }
  int EffigyHits() { return sim_testing::EffigyHits(World()); }
  // Keeps the world's order, so entry 0 is the earliest in its list. The pointers are borrowed and
  // go stale once a hazard is removed, so call again after a step that ends some.
  std::vector<const sim::HazardState*> HazardsOf(sim::HazardKind kind) {
    std::vector<const sim::HazardState*> found;
    for (const auto& h : World().Hazards)
      if (h->Kind == kind) found.push_back(h.get());
    return found;
  }

 private:
  std::unique_ptr<sim::Simulation> _simulation;
  int _bodyId = 0;
};

}  // namespace sim_testing
