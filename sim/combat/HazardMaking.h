#pragma once
// Making a ground hazard, the death blast a kill leaves, the lava square's
// shape, ending the players' statuses, and the timed lava, storm strikes and
// patches: the parts of RoomHazards the fight rules and the hazard tick call. Laying out a room's
// hazards is in sim/runs/RoomHazards.h.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

class SimWorld;
struct HazardState;
struct PlayerState;
class RunState;

namespace HazardMaking {

// Every active status ends with a PlayerStatusChanged of amount 0.
void ClearStatuses(SimWorld& world);
void ClearStatuses(SimWorld& world, PlayerState& player);

// Signed distance to a square of half size half with cut corners; negative inside.
SimScalar LavaDistance(Vec2 centre, SimScalar half, Vec2 point);

void DeathBlast(SimWorld& world, Vec2 at, int tier, EnemyKind kind);
SimScalar DeathBlastRadius(EnemyKind kind) noexcept;

// The floor multiplier of the run's scaling floor; 1 without a run.
SimScalar FloorScale(const SimWorld& world);

// The returned record lives in the world's hazard list.
HazardState& Add(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                 int endTick, SimScalar damage);
HazardState& AddHazard(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                       int endTick, SimScalar damage, EnemyKind dropEnemy);

// Lights half of the room's grates, rounded up.
void Erupt(SimWorld& world, int tier);
// A volley of storm strikes: one on a living player, more by the tier.
void MarkVolley(SimWorld& world, const RunState& run, int tier);
// Live from the next tick.
HazardState& AddStormPatch(SimWorld& world, Vec2 at, SimScalar radius);
SimScalar OrbitalDropKnockback(EnemyKind kind) noexcept;

}  // namespace HazardMaking

}  // namespace sim
