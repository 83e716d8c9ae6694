#pragma once
// Finding what an enemy refers to by id.
#include "sim/enemies/EnemyTarget.h"

namespace sim {
class SimWorld;
}

namespace sim::EnemyTargets {

// A player with the id wins over an effigy with the same id, even when the
// player is down (then the result is None). Dead, absent and 0 give None.
EnemyTarget Find(const SimWorld& world, int id);

}  // namespace sim::EnemyTargets
