#pragma once
// Where a shield-bearing enemy's shield is, which the hit rules and the bots
// read; how it moves is in sim/enemies/ShieldMotion.h.
#include "sim/core/Vec2.h"

namespace sim {
struct EnemyState;
}  // namespace sim

namespace sim::ShieldGeometry {

Vec2 Centre(const EnemyState& enemy);

}  // namespace sim::ShieldGeometry
