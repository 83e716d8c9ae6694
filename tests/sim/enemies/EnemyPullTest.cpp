/*
 * Puts an orb or a wall owned by player 1 into small fights and checks how they move enemies. The
 * helpers add a zone effect straight to the world; the tests then call the pull and gather
 * functions directly, or run ticks and read the enemy's position and AI state. Magnetic has to be
 * seated on player 1, because the added effects carry OwnerId 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/combat/EffectMovers.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyCrowd.h"
#include "sim/enemies/EnemySystem.h"
#include "tests/sim/enemies/EnemyFight.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EnemyFight;
using sim_testing::WorldBuilder;

constexpr std::int64_t kTick = 143165584;  // raw of one tick in seconds

// Gives player 1 the Magnetic facet (tier 1: reach 2, 2 per second).
void Magnetic(SimWorld& world) { sim_testing::SeatMember(world, 1, {RuleId::Magnetic}); }

void AddOrb(SimWorld& world, Vec2 at) {
  auto orb = std::make_shared<EffectState>();
  orb->Source = AbilityId::LightningOrb;
  orb->Body = sim::Body::Zone;
  orb->OwnerId = 1;
  orb->Position = at;
  orb->Speed = 1;
  orb->Radius = AbilityCatalog::Get(AbilityId::LightningOrb).Radius;
  // Far past the ticks these tests run, so the orb cannot expire midway.
  orb->EndTick = 100000;
  world.AddEffect(std::move(orb));
}

void AddWall(SimWorld& world, Vec2 at) {
  auto wall = std::make_shared<EffectState>();
  wall->Source = AbilityId::FlameWall;
  wall->Body = sim::Body::Zone;
  wall->OwnerId = 1;
  wall->Position = at;
  // The line reaches 2 to both sides of its centre along y, while the wall itself moves along +x.
  wall->LineHalf = At(0, 2);
  wall->Radius = 1;
  wall->Velocity = At(3, 0);
  wall->EndTick = 100000;
  world.AddEffect(std::move(wall));
}

TEST(EnemySystem, PullAddsOnlyTheFlaggedPulls) {
  EnemyFight f(WorldBuilder().Player(At(0, -40)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
  Magnetic(f.World());
  AddOrb(f.World(), At(1, 0));
  const EnemyState& e = f.Enemy();
  // With both flags off the orb adds nothing, although it is in reach; the last flag alone lets
  // its step through.
  EXPECT_EQ(EnemySystem::Pull(f.World(), e, false, false), Vec2::Zero);
  EXPECT_EQ(EnemySystem::Pull(f.World(), e, false, true), EffectSystem::MagneticStep(f.World(), e));
  EXPECT_EQ(EnemySystem::Pull(f.World(), e, true, true),
            EffectSystem::MagneticStep(f.World(), e));  // no aura
}

TEST(EnemySystem, AMagneticOrbDrawsAHeldEnemy) {
  EnemyFight f(WorldBuilder().Player(At(0, -40)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
  Magnetic(f.World());
  AddOrb(f.World(), At(1, 0));
  f.Enemy().StunEndTick = 100;  // no walk and no separation
  f.Tick();
  // 2 per second over one tick, about 0.067, straight along +x toward the orb.
  EXPECT_EQ(f.Enemy().Position, Vec2(SimScalar::FromRaw(2 * kTick), 0));
}

TEST(EnemySystem, APullStopsARushThatMovedCanBreak) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Charger, At(0, 10)).Build());
  f.Ticks(31);
  ASSERT_EQ(f.Enemy().Ai.State, StateId(AiAttack::Charge, AiStage::Rush));
  Magnetic(f.World());
  // Placed from the Charger's present position, since the rush has already moved it; 1 away is
  // within the reach of 2.
  AddOrb(f.World(), f.Enemy().Position + At(1, 0));
  f.Tick();
  EXPECT_EQ(f.Enemy().Ai.State, StateId::Idle);
}

TEST(EnemySystem, GatherMarksEnemiesASweepingWallCarries) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, -40))
                   .Enemy(EnemyKind::Runner, At(1, 0))
                   .Enemy(EnemyKind::Runner, At(-3, 0))
                   .Build());
  AddWall(f.World(), At(0, 0));
  const EnemySystem::Crowd& carried = EnemySystem::Gather(f.World(), 2, f.World().Tick, true);
  // Gather returns the world's own crowd by reference, so carried and still name the same lists,
  // and these two reads must come before the second call. The Runner at 1 lies ahead of the wall's
  // motion, the one at -3 behind it.
  EXPECT_EQ(carried.Carried[0], 1);
  EXPECT_EQ(carried.Carried[1], 0);
  // Not sweeping: nobody is asked.
  const EnemySystem::Crowd& still = EnemySystem::Gather(f.World(), 2, f.World().Tick, false);
  EXPECT_EQ(still.Carried[0], 0);
}

}  // namespace
}  // namespace sim
