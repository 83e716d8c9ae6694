#pragma once
// An obstacle body for navigation tests: a living anvil of radius 1.
#include <memory>

#include "sim/core/Vec2.h"
#include "sim/core/records/EnemyState.h"

namespace nav_testing {

inline std::shared_ptr<sim::EnemyState> Anvil(sim::Vec2 position) {
  auto anvil = std::make_shared<sim::EnemyState>();
  anvil->Kind = sim::EnemyKind::Anvil;
  anvil->Position = position;
  anvil->Radius = 1;
  anvil->Health = 1;
  return anvil;
}

}  // namespace nav_testing
