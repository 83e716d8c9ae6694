#pragma once
// What the combat rules need of the enemy tick when they push enemies around:
// the bodies and solids enemies move among, and a wind-up that follows its
// moved body. The enemy tick itself is in sim/enemies/EnemySystem.h.
#include <span>

#include "sim/core/Shapes.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemyBodies {

void MoveWindUp(SimWorld& world, EnemyState& e);
void UpdateChargeEndpoint(SimWorld& world, EnemyState& e);
// The bodies that block moving enemies: blocking players, then living
// obstacle enemies. stepScratch fills the world's step scratch, otherwise the
// body scratch is used (replaced when too short).
std::span<const CollisionBody> FillBodies(SimWorld& world, int& count, bool scratch,
                                          bool skipShoved, bool stepScratch);

namespace detail {
// The solids that block enemies: the standing barrels, else the Library
// fight's standing shelves.
std::span<const Obb> EnemySolids(const SimWorld& world);
}  // namespace detail

}  // namespace sim::EnemyBodies
