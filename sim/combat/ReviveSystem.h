#pragma once
// Allies revive a fallen player by standing in its ring: the earliest ally
// in the ring is the reviver, and once it has stayed long enough the player
// gets up.
namespace sim {

class SimWorld;

namespace ReviveSystem {

// Revive progress of every fallen run member, once per tick, while a
// fought room of a running run lasts, outside the practice room. A completed
// revive gets the player up through Revival::Revive.
void Step(SimWorld& world);

}  // namespace ReviveSystem

}  // namespace sim
