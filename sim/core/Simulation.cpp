#include "sim/core/Simulation.h"

#include <utility>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/ContactSystem.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/runs/RunState.h"

namespace sim {

namespace {

// The tick's events in emission order; the world's list is emptied, keeping
// its storage, and a tick without events allocates nothing.
std::vector<SimEvent> TakeEvents(SimWorld& world) {
  std::vector<SimEvent> events(world.Events.begin(), world.Events.end());
  world.Events.clear();
  return events;
}

}  // namespace

Simulation::Simulation(std::shared_ptr<const RoomShape> room, int seed)
    : _world(std::move(room), seed) {}

std::vector<SimEvent> Simulation::Step(std::span<const PlayerCommand> commands) {
  SimWorld& world = _world;
  world.Ended.clear();
  world.RoomOutcomes.clear();
  world.StrikeLabels.clear();
  ++world.Tick;

  // A finished run only counts its ticks.
  if (world.Run != nullptr && world.Run->Over) return TakeEvents(world);

  PlayerSystem::Move(world, commands);
  CastingSystem::RecoverFrostwindCooldowns(world);
  CastingSystem::Cast(world, commands);
  EffectSystem::Advance(world);
  ContactSystem::Resolve(world);

  return TakeEvents(world);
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
