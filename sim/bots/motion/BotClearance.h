#pragma once
// Clearance tests that bot movement shares: whether a step walks into an
// enemy body, and whether it crowds another player.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct PlayerState;

namespace BotClearance {

// Whether the walk from the player to the goal stays clear of every standing
// enemy body; a body the player already overlaps does not hold back a step
// that points away from it or beside it.
bool BodiesClear(const SimWorld& world, const PlayerState& player, Vec2 goal);

// Whether stepping from `from` to `to` brings a walker closer to `other`
// (who moves by `travel` meanwhile) than both where it stands now and the
// contact distance. The square is taken as given, since callers compare
// against different exact squares.
bool StepCrowds(Vec2 from, Vec2 to, Vec2 other, Vec2 travel, SimScalar contactSquared);

}  // namespace BotClearance
}  // namespace sim
