#pragma once
// The driver of one deterministic world: each Step is one tick of 1/30 s,
// running the systems in one fixed order on the commands of that tick.
#include <memory>
#include <span>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"

namespace sim {

class RoomShape;

class Simulation {
 public:
  // A null room stands for RoomShape::Empty(); the seed seeds the world's
  // generator. No run, hub or player yet, and tick 0.
  Simulation(std::shared_ptr<const RoomShape> room, int seed);

  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  SimWorld& World() noexcept { return _world; }
  const SimWorld& World() const noexcept { return _world; }

  // One command per seat that sends input, in the caller's order; neither
  // sorted nor checked. The result holds the events of the tick, led by any
  // emitted since the previous step, and never changes afterwards.
  std::vector<SimEvent> Step(std::span<const PlayerCommand> commands);

 private:
  friend struct SimulationTestAccess;

  // What a held player's command keeps: its seat and its aim.
  static std::vector<PlayerCommand> Held(std::span<const PlayerCommand> commands);
  // Rising players press nothing and keep their own aim. The commands are
  // copied into storage on the first replacement only; otherwise the very
  // same list comes back.
  static std::span<const PlayerCommand> Rising(const SimWorld& world, std::span<const PlayerCommand> commands,
                                               std::vector<PlayerCommand>& storage);

  SimWorld _world;
};

}  // namespace sim
