#pragma once
// The driver of one deterministic world: each Step is one tick of 1/30 s,
// running the systems in one fixed order on the commands of that tick.
#include <memory>
#include <span>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"

namespace sim {

class KitSpec;
class RoomPoints;
class RoomShape;
class RoomSpec;
class RunState;
class SkillTree;
struct PlayerState;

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
  // The same step, its events written over `events`, whose storage is kept:
  // a caller stepping every tick with one list allocates nothing for them
  // once the list has grown to the busiest tick's size.
  void Step(std::span<const PlayerCommand> commands, std::vector<SimEvent>& events);

  // The one run of the world; ids 1 to 4 are its seats, in class order.
  // Events emitted here come out of the next Step ahead of its own.
  RunState& StartRun(std::shared_ptr<const RoomPoints> arena, std::span<const ClassId> classes);
  RunState& StartRun(std::shared_ptr<const RoomPoints> arena, std::shared_ptr<const SkillTree> tree,
                     std::span<const ClassId> classes);
  // A generated run: room 1 is built from the seed before the seats.
  RunState& StartRun(int runSeed, std::span<const ClassId> classes);
  RunState& StartPractice(std::span<const ClassId> classes);

  // A late joiner, or a member whose avatar was removed coming back with
  // what it held.
  PlayerState& Arrive(int playerId, ClassId cls);

  // Staging puts a running run into a chosen situation without playing up
  // to it; the normal flow continues from there.
  void StageRoom(int floor, int room, const RoomSpec& spec, bool cleared);
  // Tier 0 empties the relic's slot.
  void StageItem(int playerId, RelicId item, int tier);
  void StageKit(int playerId, const KitSpec* kit);
  void StageTree(int playerId, const std::vector<int>* nodes);
  void StopWaves() noexcept;

 private:
  friend struct SimulationTestAccess;

  // What a held player's command keeps: its seat and its aim, written over
  // `into`.
  static void Held(std::span<const PlayerCommand> commands, std::vector<PlayerCommand>& into);
  // Rising players press nothing and keep their own aim. The commands are
  // copied into storage on the first replacement only; otherwise the very
  // same list comes back.
  static std::span<const PlayerCommand> Rising(const SimWorld& world,
                                               std::span<const PlayerCommand> commands,
                                               std::vector<PlayerCommand>& storage);

  RunState& Seat(std::unique_ptr<RunState> run, const SkillTree& tree,
                 std::span<const ClassId> classes, bool alreadyBuilt);
  void PlaceArrival(PlayerState& player);
  bool TryArrivalSeat(PlayerState& player, Vec2 candidate);

  SimWorld _world;
  // The step's own scratch for replaced commands, kept so a held or rising
  // tick allocates nothing; never part of the world, its hash or snapshot.
  std::vector<PlayerCommand> _held;
  std::vector<PlayerCommand> _risen;
};

}  // namespace sim
