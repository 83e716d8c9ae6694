#pragma once
// The Mender's frost guard as hits meet it. It belongs with the support
// enemies, but the damage formula spends it, so it sits in this layer.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemyGuard {

// A guard halves one non-status hit of positive damage on an unwarded enemy.
SimScalar GuardDamage(const SimWorld& world, EnemyState& enemy, SimScalar amount,
                      DamageGroup group);

}  // namespace sim::EnemyGuard
