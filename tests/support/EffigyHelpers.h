#pragma once
// Effigies put straight into a world's list, owned by no one and with no
// timers: enough for the passes that target, hit or count them.
#include <memory>

#include "sim/core/SimScalar.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffigyState.h"

namespace sim_testing {

inline std::shared_ptr<sim::EffigyState> PlaceEffigy(sim::SimWorld& world, int id, sim::Vec2 at,
                                                     sim::SimScalar health,
                                                     sim::SimScalar maxHealth = {}) {
  auto effigy = std::make_shared<sim::EffigyState>();
  effigy->Id = id;
  effigy->Position = at;
  effigy->Health = health;
  effigy->MaxHealth = maxHealth;
  world.Effigies.push_back(effigy);
  return effigy;
}

// The same under the world's next id.
inline std::shared_ptr<sim::EffigyState> PlaceEffigy(sim::SimWorld& world, sim::Vec2 at,
                                                     sim::SimScalar health,
                                                     sim::SimScalar maxHealth = {}) {
  return PlaceEffigy(world, world.NextId(), at, health, maxHealth);
}

}  // namespace sim_testing
