#pragma once
// The barrels an enemy's strike reaches, found through the enemy's attack
// shape; the rest of Demolition is in sim/combat/Demolition.h.
namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::Demolition {

// An enemy's strike also hits the barrels its attack shape reaches.
void EnemyAttack(SimWorld& world, const EnemyState& enemy);

}  // namespace sim::Demolition
