#pragma once
// Allies revive a fallen player by standing in its ring: the earliest ally
// in the ring is the reviver, and once it has stayed long enough the player
// gets up.
namespace sim {

class RunPlayer;
class SimWorld;
struct PlayerState;

namespace ReviveSystem {

// Revive progress of every fallen run member, once per tick, while a
// fought room of a running run lasts.
void Step(SimWorld& world);

// Gets the fallen player up with its revive windows and announces it.
void Revive(SimWorld& world, PlayerState& player, RunPlayer& member, int reviverId);

}  // namespace ReviveSystem

}  // namespace sim
