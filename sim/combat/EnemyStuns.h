#pragma once
// Stunning an enemy, which the hit, relic and ultimate rules do; the enemy
// tick itself is in sim/enemies/EnemySystem.h.
#include "sim/core/SimScalar.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemyStuns {

void Stun(SimWorld& world, EnemyState& e, SimScalar seconds, int ownerId);
void HeatShockStun(SimWorld& world, EnemyState& e, int ownerId, SimScalar seconds);
void ApplyStun(SimWorld& world, EnemyState& e, SimScalar seconds, int ownerId, bool heatShock);

}  // namespace sim::EnemyStuns
