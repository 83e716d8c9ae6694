#pragma once
// Shoves on enemies: who can be shoved and how much velocity a shove adds.
// The enemy step carries the enemy along and lets the velocity decay by
// KnockbackDecay per second, so a shove of m metres travels about m metres.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::Knockback {

// Bosses, warded enemies, dummies and fixtures.
bool Immune(const EnemyState& enemy);
SimScalar Factor(const EnemyState& enemy);

// Directly away from point; an enemy standing on the point goes along (0, 1).
void FromPoint(SimWorld& world, EnemyState& enemy, Vec2 point, SimScalar metres);
// direction is used as given; callers pass unit vectors.
void Along(SimWorld& world, EnemyState& enemy, Vec2 direction, SimScalar metres);

}  // namespace sim::Knockback
