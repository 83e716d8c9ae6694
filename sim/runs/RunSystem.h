#pragma once
// The run from room to room: entering a room, and the flow after every tick
// that clears it, opens and locks its doors, runs the door vote and takes
// the party through the chosen door, until the run ends.
#include <memory>

#include "sim/combat/Revival.h"
#include "sim/core/SimScalar.h"

namespace sim {

class RoomLayout;
class RoomShape;
class RunPlayer;
class RunState;
class SimWorld;
struct PlayerState;

namespace RunSystem {

// A room as generated: its layout and the shape the world should use.
struct GeneratedRoom {
  std::shared_ptr<const RoomLayout> Layout;
  std::shared_ptr<const RoomShape> Shape;
};

// Depends only on the run's seed, floor, room and current spec (or on the
// practice room), so snapshots rebuild rooms with it instead of storing them.
GeneratedRoom Generate(const RunState& run);
// Builds the current room and installs it in the world and the run.
void BuildRoom(SimWorld& world, RunState& run);
// Enters the run's current room (Floor, Room and Current already set).
// alreadyBuilt: the caller has built the room itself.
void EnterRoom(SimWorld& world, bool alreadyBuilt);
// Moves an avatar out of the sealed doorways.
void EvictFromSeals(SimWorld& world, PlayerState& player);
// Spell effects that must not survive a room change.
void EndPendingBursts(SimWorld& world);
void EndLingeringAreas(SimWorld& world);

// The tick's run flow; the last system of every tick.
void AfterStep(SimWorld& world);
void End(SimWorld& world, RunState& run);
// Returns the health actually gained.
SimScalar Heal(PlayerState& player, SimScalar fraction);
void ReviveFallen(SimWorld& world);
bool AnyoneAlive(const SimWorld& world, const RunState& run);
// Orb pick-up and expiry.
void Pickups(SimWorld& world);
// The room is cleared.
void OpenDoors(SimWorld& world);
// The gates of locked doors.
bool ServiceGateMet(const SimWorld& world, const RunState& run);
bool PicksPending(const SimWorld& world, const RunState& run);
void CountReactions(const SimWorld& world, RunState& run);
// Shop relic offers.
void OfferRelics(SimWorld& world, RunState& run);
void OfferRelicsTo(SimWorld& world, RunPlayer& member);

}  // namespace RunSystem

}  // namespace sim
