#pragma once
// A small Warden fight for the attack tests: players at the given points, the
// Warden's body at the rift, and a fight state on floor 1, encounter 1, idle
// in its first attuned phase. Nothing is stepped.
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/PendingHits.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

class WardenArena {
 public:
  explicit WardenArena(std::vector<sim::Vec2> players, sim::Vec2 rift = sim::Vec2::Zero,
                       int seed = 7) {
    WorldBuilder builder;
    builder.Seed(seed);
    for (const sim::Vec2 p : players) builder.Player(p);
    builder.Enemy(sim::EnemyKind::Warden, rift);
    _simulation = builder.Build();
    sim::SimWorld& world = World();
    world.Tick = 100;
    auto state = std::make_unique<sim::WardenState>();
    state->EnemyId = world.Enemies.back()->Id;
    state->Floor = 1;
    state->Encounter = 1;
    state->Rift = rift;
    state->Phase = sim::WardenPhase::Attuned;
    world.Warden = std::move(state);
  }

  sim::SimWorld& World() { return _simulation->World(); }
  sim::WardenState& State() { return *World().Warden; }
  sim::EnemyState& Body() { return *World().Enemies.back(); }
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }

  // A run whose layout holds an all-open grid of width x height cells.
  void UseOpenGrid(int width, int height) {
    auto grid = std::make_shared<const sim::RoomGrid>(
        width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 1));
    auto layout = std::make_shared<const sim::RoomLayout>(sim::RoomLayout::Parts{
        .Seed = 1,
        .Grid = grid,
        .Entry = sim::DoorSlot(At(0, -16), At(0, 1), sim::WallSide::South, false, false)});
    auto run = std::make_unique<sim::RunState>(nullptr, nullptr);
    run->Layout = std::move(layout);
    World().Run = std::move(run);
  }
  const sim::RoomGrid& Grid() { return *World().Run->Layout->Grid; }

  sim::EffigyState& AddEffigy(sim::Vec2 at) {
    return *sim_testing::PlaceEffigy(World(), at, 50, 50);
  }

  // Hits queued on the player with that id, in queue order.
  std::vector<sim::PendingHit> HitsOn(int playerId) {
    return sim_testing::HitsOn(World(), playerId);
  }
  int EffigyHits() { return sim_testing::EffigyHits(World()); }

 private:
  std::unique_ptr<sim::Simulation> _simulation;
};

// Whole metres plus hundredths, exact enough for edge tests (truncated raw).
inline sim::SimScalar Hundredths(int hundredths) { return sim::SimScalar(hundredths) / 100; }
inline sim::Vec2 OnX(sim::SimScalar x) { return sim::Vec2(x, sim::SimScalar::Zero); }

}  // namespace sim_testing
