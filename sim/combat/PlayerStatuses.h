#pragma once
// The elemental statuses enemy attacks and hostile areas leave on players
// (burn, chill, shock), their per-tick upkeep with the relic regain, and the
// test for standing in live frost.
#include "sim/core/SimScalar.h"

namespace sim {
class SimWorld;
struct PlayerState;
}  // namespace sim

namespace sim::HazardSystem {

// Stores part of hit to be paid over the status's duration.
void Burn(SimWorld& world, PlayerState& player, SimScalar hit, int tick);
void Chill(SimWorld& world, PlayerState& player, int tick);
// Announced on every refresh, unlike a chill.
void Shock(SimWorld& world, PlayerState& player, int tick);
// opening: a boss holds the players, so frozen ground chills nobody.
void Statuses(SimWorld& world, int tick, bool opening);
bool InRime(const SimWorld& world, const PlayerState& player, int tick);

}  // namespace sim::HazardSystem
