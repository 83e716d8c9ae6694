#pragma once
// How a projectile travels each tick: its remaining range, the move that
// stops at walls, and the cone a homing bolt locks a target in and turns to.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct AbilityDef;
struct EffectState;
struct EnemyState;
}  // namespace sim

namespace sim::EffectSystem {

// The tick on which the projectile first moves.
int ProjectileFirstFlightTick(const EffectState& effect);
// Never below 0.
SimScalar ProjectileTravelLeft(const SimWorld& world, const EffectState& effect,
                               const AbilityDef& ability);
SimScalar ProjectileStep(const SimWorld& world, const EffectState& effect);
// Moves along Direction; a wall contact stops it and sets EndsThisTick. The
// hit pass ends it.
void MoveProjectile(const SimWorld& world, EffectState& effect, SimScalar step);
void SteerBolt(const SimWorld& world, EffectState& bolt, SimScalar time);
void LockBoltTarget(const SimWorld& world, EffectState& bolt, SimScalar spentThisTick);
// Both outputs are set on every path (0 when refused).
bool HomingCandidate(const EffectState& bolt, const EnemyState& enemy, SimScalar reach,
                     SimScalar cosine, SimScalar& alignment, SimScalar& distance);
// A Bolt or an effigy's bolt.
bool UsesBoltFacets(const EffectState& effect);

}  // namespace sim::EffectSystem
