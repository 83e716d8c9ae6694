/*
 * Builds a small two-player world for each effigy test and gives short ways to summon, spawn
 * enemies and read events. SetUp replaces sim_, which owns the world, so a test can call it again
 * for each case, but references taken before that call then dangle. Players are indexed from 0,
 * while Rules takes player ids, which start at 1.
 */
#pragma once
// A caster with an ice effigy in slot 1 at (0, 0), aiming at (5, 0), at tick 10.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim::effigy_testing {

using sim_testing::At;

class EffigyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = sim_testing::WorldBuilder().Player(At(0, 0)).Player(At(0, 30)).Build();
    Caster().Slots[1] = AbilityId::IceEffigy;
    Caster().AimPoint = At(5, 0);
    World().Tick = 10;
  }

  SimWorld& World() { return sim_->World(); }
  PlayerState& Caster() { return *World().Players[0]; }
  PlayerState& Other() { return *World().Players[1]; }

  void Rules(int playerId, std::vector<RuleId> rules) {
    sim_testing::SeatMember(World(), playerId, std::move(rules));
  }

  // Returns the newest effigy, so the summon must have succeeded: back() on an empty list is
  // undefined.
  EffigyState& Summon(PlayerState& caster) {
    EffigySystem::Summon(World(), caster, 1, AbilityCatalog::Get(AbilityId::IceEffigy));
    return *World().Effigies.back();
  }
  EffigyState& Summon() { return Summon(Caster()); }

  // Clears all events so far, not just those of the spawn, so call it before the action whose
  // events are to be read.
  EnemyState& Enemy(EnemyKind kind, Vec2 at) {
    EnemyState& e = World().SpawnEnemy(kind, at, EnemyModifier::None);
    World().Events.clear();
    return e;
  }

  std::vector<SimEvent> Events(SimEventType type) { return sim_testing::EventsOf(World(), type); }

  // Effects an effigy added, in order.
  std::vector<const EffectState*> EffigyEffects() {
    std::vector<const EffectState*> found;
    for (const auto& e : World().Effects)
      if (e->Source == AbilityId::IceEffigy) found.push_back(e.get());
    return found;
  }

  std::unique_ptr<Simulation> sim_;
};

}  // namespace sim::effigy_testing
