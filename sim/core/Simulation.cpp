#include "sim/core/Simulation.h"

#include <utility>

namespace sim {

Simulation::Simulation(std::shared_ptr<const RoomShape> room, int seed)
    : _world(std::move(room), seed) {}

std::vector<SimEvent> Simulation::Step([[maybe_unused]] std::span<const PlayerCommand> commands) {
  SimWorld& world = _world;
  world.Ended.clear();
  world.RoomOutcomes.clear();
  world.StrikeLabels.clear();
  ++world.Tick;

  // A tick without events hands back an empty result without allocating.
  std::vector<SimEvent> events(world.Events.begin(), world.Events.end());
  world.Events.clear();
  return events;
}

std::vector<PlayerCommand> Simulation::Held(std::span<const PlayerCommand> commands) {
  std::vector<PlayerCommand> held;
  held.reserve(commands.size());
  for (const PlayerCommand& command : commands) {
    PlayerCommand masked;
    masked.PlayerId = command.PlayerId;
    masked.AimPoint = command.AimPoint;
    held.push_back(std::move(masked));
  }
  return held;
}

}  // namespace sim
