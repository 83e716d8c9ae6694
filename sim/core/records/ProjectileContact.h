#pragma once
// One body or shield surface a projectile's sweep enters this tick.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct EnemyState;

struct ProjectileContact {
  EnemyState* Enemy = nullptr;
  SimScalar Distance{};  // along the path from PreviousPosition
  bool Shield = false;
  Vec2 Normal{};  // the shield's outward normal; zero for a body
};

}  // namespace sim
