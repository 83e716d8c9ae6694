#pragma once
// A small fixture that sets up a simulation for a test: players and enemies
// are added through the world's own operations, and the events that set-up
// emitted are dropped so the test starts from a quiet world.
#include <memory>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/space/RoomShape.h"

namespace sim_testing {

// The events of one type emitted so far, in emission order.
inline std::vector<sim::SimEvent> EventsOf(const sim::SimWorld& world, sim::SimEventType type) {
  std::vector<sim::SimEvent> found;
  for (const sim::SimEvent& e : world.Events)
    if (e.Type == type) found.push_back(e);
  return found;
}

class WorldBuilder {
 public:
  WorldBuilder& Seed(int seed) {
    _seed = seed;
    return *this;
  }
  WorldBuilder& Room(std::shared_ptr<const sim::RoomShape> room) {
    _room = std::move(room);
    return *this;
  }
  WorldBuilder& Player(sim::Vec2 position, sim::AbilityId primary = sim::AbilityId::None,
                       sim::AbilityId secondary = sim::AbilityId::None) {
    _players.push_back({position, primary, secondary});
    return *this;
  }
  WorldBuilder& Enemy(sim::EnemyKind kind, sim::Vec2 position,
                      sim::EnemyModifier modifier = sim::EnemyModifier::None) {
    _enemies.push_back({kind, position, modifier});
    return *this;
  }

  // Players first (ids from 1), then enemies.
  std::unique_ptr<sim::Simulation> Build() const {
    auto simulation = std::make_unique<sim::Simulation>(_room, _seed);
    sim::SimWorld& world = simulation->World();
    for (const PlayerSpec& p : _players) world.AddPlayer(p.Position, p.Primary, p.Secondary);
    for (const EnemySpec& e : _enemies) world.SpawnEnemy(e.Kind, e.Position, e.Modifier);
    world.Events.clear();
    world.RoomOutcomes.clear();
    return simulation;
  }

 private:
  struct PlayerSpec {
    sim::Vec2 Position;
    sim::AbilityId Primary;
    sim::AbilityId Secondary;
  };
  struct EnemySpec {
    sim::EnemyKind Kind;
    sim::Vec2 Position;
    sim::EnemyModifier Modifier;
  };

  int _seed = 1;
  std::shared_ptr<const sim::RoomShape> _room;
  std::vector<PlayerSpec> _players;
  std::vector<EnemySpec> _enemies;
};

// Vec2 from whole numbers.
inline sim::Vec2 At(int x, int y) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(y)); }

}  // namespace sim_testing
