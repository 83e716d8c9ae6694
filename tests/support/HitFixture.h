#pragma once
// A fixture for the hit passes: a player at the origin and two Runners on the
// +x axis, at 10 and at secondX, each of 100 health and radius 0.5, at tick 20;
// and the effects player 1 casts among them.
#include <gtest/gtest.h>

#include <memory>

#include "sim/Simulation.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

class HitFixture : public ::testing::Test {
 protected:
  explicit HitFixture(int secondX = 11)
      : _simulation(WorldBuilder()
                        .Player(At(0, 0))
                        .Enemy(sim::EnemyKind::Runner, At(10, 0))
                        .Enemy(sim::EnemyKind::Runner, At(secondX, 0))
                        .Build()),
        world(_simulation->World()) {
    world.Tick = 20;
    for (const auto& e : world.Enemies) {
      e->Health = 100;
      e->MaxHealth = 100;
      e->Radius = sim::SimScalar::Decimal("0.5");
    }
  }

  // An effect of player 1's slot-1 cast at the point; the caller sets its
  // timing and adds it.
  static std::shared_ptr<sim::EffectState> NewEffect(sim::AbilityId source, sim::Element element,
                                                     sim::Body body, sim::Vec2 at,
                                                     sim::SimScalar radius, sim::SimScalar damage) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = source;
    effect->Element = element;
    effect->Body = body;
    effect->OwnerId = 1;
    effect->CastSlot = 1;
    effect->Position = at;
    effect->Radius = radius;
    effect->Damage = damage;
    return effect;
  }

 private:
  std::unique_ptr<sim::Simulation> _simulation;

 protected:
  sim::SimWorld& world;
};

}  // namespace sim_testing
