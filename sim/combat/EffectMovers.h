#pragma once
// Spell effects that move enemies: a flame wall sweeping forward and shoving
// what stands in front of it, a meteor dragging the enemies its polarity
// marked into the impact, and magnetic lightning orbs drawing enemies in.
// Only targetable enemies that knockback can move are ever moved or marked.
// The effect pass runs the sweep and the meteor pull; the enemy step reads
// the carry and the magnetic pull.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
class SimWorld;
struct EffectState;
struct EnemyState;
}  // namespace sim

namespace sim::EffectSystem {

// One tick of a sweeping wall; it stops for good by taking a zero Velocity.
void Sweep(SimWorld& world, EffectState& wall, SimScalar dt);
// Whether the wall runs head-on into the room's walls or bound; a glancing
// contact slides the wall's Velocity along them instead.
bool SweepBlocked(const RoomShape& room, EffectState& wall, SimScalar dt);
// Strictly inside one of the outer wall boxes.
bool Inside(const RoomShape& room, Vec2 point);
// The point of wall box index nearest centre also lies in another outer box,
// so the contact is on a join between boxes rather than a face.
bool Seam(const RoomShape& room, Vec2 centre, int index);

bool Sweeping(const SimWorld& world);
// The Velocity of the first sweeping wall carrying the enemy, else zero.
Vec2 CarryVelocity(const SimWorld& world, const EnemyState& enemy);
bool Carried(const SimWorld& world, const EnemyState& enemy);

// This tick's displacement toward the nearest magnetic orb in reach.
Vec2 MagneticStep(const SimWorld& world, const EnemyState& enemy);
bool AnyMagnetic(const SimWorld& world);

SimScalar PolarityRadius(const SimWorld& world, const EffectState& meteor);
// At the cast: the enemies in the polarity radius go into HitEnemies.
void MarkMeteorTargets(SimWorld& world, EffectState& meteor);
// Each of the first ticks of an unforked meteor: the marked enemies are
// drawn toward the impact, nearest first.
void PullMeteorTargets(SimWorld& world, const EffectState& meteor);

}  // namespace sim::EffectSystem

// What the enemy view extrapolates between ticks.
namespace sim::ForcedMove {
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy);
}

namespace sim::MagneticPull {
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy);
}
