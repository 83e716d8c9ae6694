#pragma once
// Ground hazards: the enemy side's areas on the floor. Each tick a hazard may
// go live, strike once, pay damage at intervals, or end. Hazards never hurt a
// player directly: their hits are queued and resolved with the other enemy
// hits of the tick, where they may join reactions.
#include <vector>

#include "sim/combat/EliteHazards.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HazardKinds.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingHit.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct PlayerState;

namespace HazardSystem {

// The frost creep's radius: grows from 1.5 to 4 over 3 s after going live.
SimScalar CreepRadius(const HazardState& hazard, int tick);
// Whether a circle at point with radius meets the hazard's shape at tick.
bool TouchesPoint(const HazardState& hazard, Vec2 point, SimScalar radius, int tick);
bool Touches(const HazardState& hazard, const PlayerState& player, int tick);
// False when another live elite fire that is stronger (more damage, or equal
// damage and a lower id) touches the circle: overlapping elite fires hurt
// once, at the strongest rate.
bool StrongestEliteFire(const SimWorld& world, const HazardState& hazard, Vec2 point,
                        SimScalar radius, int tick);

// One damage payment of a ticking hazard; hits go to hits.
void BurnTick(SimWorld& world, HazardState& hazard, int tick, std::vector<PendingHit>& hits);

// Says that the hazard ends, for the views to let its look go.
void EmitEnded(SimWorld& world, const HazardState& hazard);

// Removes the one-strike hazards that have struck, without events.
void DropSpent(SimWorld& world);

// The hazards' tick; hits on players and effigies are appended to hits.
void Step(SimWorld& world, std::vector<PendingHit>& hits);

}  // namespace HazardSystem

}  // namespace sim
