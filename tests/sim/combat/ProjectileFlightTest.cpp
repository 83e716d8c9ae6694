/*
 * Checks how projectiles fly: the tick of the first move, the length of each step, the stop at a
 * wall and the way a homing bolt picks and follows its target. Tests that need a world build one
 * with a single player, set the world tick by hand and call EffectSystem directly. Travel is
 * worked out from the ticks since StartTick, so changing the world tick changes the step even if
 * the effect has not moved. Expected distances are written as raw fixed-point products so that
 * rounding must match too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;

constexpr std::int64_t kOne = SimScalar::Scale;

// A Bolt of player 1 cast at tick 10 from the origin toward +x.
EffectState& CastBolt(SimWorld& world) {
  PlayerState& player = *world.Players[0];
  player.Facing = Vec2(1, 0);
  world.Tick = 10;
  return world.AddEffect(CastingSystem::Build(world, player, AbilityCatalog::Bolt(), 0));
}

// Wall tests pass a room of their own; the others leave the pointer null.
std::unique_ptr<Simulation> OnePlayer(std::shared_ptr<const RoomShape> room = nullptr) {
  return sim_testing::WorldBuilder()
      .Room(std::move(room))
      .Player(At(0, 0), AbilityId::Bolt)
      .Build();
}

// With StartTick 10, a forked bolt and an IceEffigy projectile first move at 11, while a plain
// bolt moves at 10. The fork flag alone does not delay: a forked Fireball still moves at 10, and
// so does an IceEffigy with a Zone body.
TEST(ProjectileFlight, FirstFlightTickByKind) {
  struct Row {
    AbilityId Source;
    // The type is qualified because the field has the same name and would otherwise clash with it
    // inside the struct.
    sim::Body Body;
    bool Forked;
    int First;
  };
  const Row rows[] = {
      {AbilityId::Bolt, Body::Projectile, false, 10},
      {AbilityId::Bolt, Body::Projectile, true, 11},
      {AbilityId::IceEffigy, Body::Projectile, false, 11},
      {AbilityId::IceEffigy, Body::Zone, false, 10},
      {AbilityId::Fireball, Body::Projectile, true, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Source) * 10 + (row.Forked ? 1 : 0));
    EffectState e;
    e.Source = row.Source;
    e.Body = row.Body;
    e.Forked = row.Forked;
    e.StartTick = 10;
    EXPECT_EQ(EffectSystem::ProjectileFirstFlightTick(e), row.First);
    EXPECT_EQ(EffectSystem::UsesBoltFacets(e),
              row.Body == Body::Projectile &&
                  (row.Source == AbilityId::Bolt || row.Source == AbilityId::IceEffigy));
  }
}

TEST(ProjectileFlight, StepShrinksToTheTravelLeftThenStops) {
  auto sim = OnePlayer();
  SimWorld& world = sim->World();
  world.Tick = 10;
  // The ball is never advanced in this test; only world.Tick changes, which shows that the step
  // comes from elapsed ticks and not from the position.
  EffectState& ball = world.AddEffect(
      CastingSystem::Build(world, *world.Players[0], AbilityCatalog::Get(AbilityId::Fireball), 1));
  // 14 units a second; 23.5 - 2 x 0.35 of budget.
  const std::int64_t step = 14 * 0x8888890LL;
  const std::int64_t budget = 24 * kOne - kOne / 2 - 2 * 0x59999980LL;
  struct Row {
    int Flown;
    std::int64_t Step;
  };
  // A full step is about 0.467, so 48 of them cover 22.4 of the 22.8 budget and the next is cut to
  // 0.4. After 49 the budget is used up, and the step is zero rather than negative.
  const Row rows[] = {{0, step}, {48, budget - 48 * step}, {49, 0}, {80, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Flown);
    world.Tick = 10 + row.Flown;
    EXPECT_EQ(EffectSystem::ProjectileStep(world, ball).Raw, row.Step);
  }
  // A forked bolt flies its own Length.
  EffectState fork;
  // A fork first moves one tick after its start, at 11. At tick 12 one move of 0.8 is behind it,
  // leaving 1.2 of its Length of 2; by tick 20 nine moves would have gone far past that, so the
  // step is zero.
  fork.Source = AbilityId::Bolt;
  fork.Forked = true;
  fork.Speed = 24;
  fork.Length = 2;
  fork.StartTick = 10;
  world.Tick = 12;  // one tick flown
  EXPECT_EQ(EffectSystem::ProjectileTravelLeft(world, fork, AbilityCatalog::Bolt()).Raw,
            2 * kOne - 24 * 0x8888890LL);
  world.Tick = 20;
  EXPECT_EQ(EffectSystem::ProjectileStep(world, fork), SimScalar::Zero);
}

TEST(ProjectileFlight, StopsAtAWallAndLeavesTheEndToTheHitPass) {
  auto sim = OnePlayer(std::make_shared<const RoomShape>(std::vector<Box>{Box(At(3, -5), At(4, 5))},
                                                         std::nullopt, std::vector<Box>{}, -1));
  SimWorld& world = sim->World();
  EffectState& bolt = CastBolt(world);
  int wallTick = 0;
  // The loop ends on the tick that meets the wall, so PreviousPosition still holds the start of
  // that move for the sweep below.
  for (int tick = 10; tick < 20 && wallTick == 0; ++tick) {
    world.Tick = tick;
    const Vec2 from = bolt.Position;
    EffectSystem::Advance(world);
    EXPECT_EQ(bolt.PreviousPosition, from);
    if (bolt.EndsThisTick) wallTick = tick;
  }
  // From x = 0.8 at 0.8 a tick, the third move reaches into the wall.
  EXPECT_EQ(wallTick, 12);
  // Reaching the wall only sets EndsThisTick; the bolt is not yet dead when Advance returns.
  EXPECT_FALSE(bolt.Dead);
  Vec2 stop;
  // Repeats the sweep over the full 0.8 step from the same start, so the bolt must rest exactly
  // where the collision code puts the stop.
  ASSERT_TRUE(Collision::SweepHitsWall(
      *world.Room(), bolt.PreviousPosition,
      bolt.PreviousPosition + Vec2(SimScalar::FromRaw(24 * 0x8888890LL), 0), bolt.Radius, stop,
      true));
  EXPECT_EQ(bolt.Position, stop);
}

// The bolt starts at 3.75, inside the box from 3 to 4, and moves outward by 1. Its starting
// overlap must not count as a hit, or it would be held in the wall instead of reaching 4.75.
TEST(ProjectileFlight, BoltInsideAWallItLeavesIsNotStopped) {
  auto sim = OnePlayer(std::make_shared<const RoomShape>(std::vector<Box>{Box(At(3, -5), At(4, 5))},
                                                         std::nullopt, std::vector<Box>{}, -1));
  SimWorld& world = sim->World();
  EffectState bolt;
  bolt.Source = AbilityId::Bolt;
  bolt.Position = Vec2(SimScalar::Decimal("3.75"), 0);
  bolt.Direction = Vec2(1, 0);
  bolt.Radius = SimScalar::Decimal("0.25");
  EffectSystem::MoveProjectile(world, bolt, SimScalar(1));
  EXPECT_FALSE(bolt.EndsThisTick);
  EXPECT_EQ(bolt.Position, Vec2(SimScalar::Decimal("4.75"), 0));
}

TEST(ProjectileFlight, HomingBoltLocksOnItsStartTickAndTurnsFromTheThird) {
  auto sim = OnePlayer();
  SimWorld& world = sim->World();
  // The rule is seated before the cast, so the bolt is built with homing and HomingHeading is
  // already set.
  SeatMember(world, 1, {RuleId::Homing});
  EnemyState& decoy =
      world.SpawnEnemy(EnemyKind::Runner, At(8, -8), EnemyModifier::None);  // outside 30 degrees
  // Seen from the origin the target is about 14 degrees off the heading and the decoy 45, so only
  // the target lies within the 30 degrees.
  EnemyState& target = world.SpawnEnemy(EnemyKind::Runner, At(8, 2), EnemyModifier::None);
  EffectState& bolt = CastBolt(world);
  ASSERT_EQ(bolt.HomingHeading, Vec2(1, 0));
  std::vector<Vec2> directions;
  for (int tick = 10; tick <= 13; ++tick) {
    world.Tick = tick;
    EffectSystem::Advance(world);
    if (tick == 10) {
      EXPECT_EQ(bolt.HomingTargetId, target.Id);
    }
    // Index 0 belongs to tick 10, so directions[3] is tick 13, the first one that turns.
    directions.push_back(bolt.Direction);
  }
  EXPECT_NE(decoy.Id, bolt.HomingTargetId);
  EXPECT_EQ(directions[0], Vec2(1, 0));
  EXPECT_EQ(directions[1], Vec2(1, 0));
  EXPECT_EQ(directions[2], Vec2(1, 0));
  // 180 degrees a second: at most 6 degrees in the tick.
  EXPECT_GT(directions[3].Y, SimScalar::Zero);
  // At 30 ticks a second the limit is 180 / 30 = 6 degrees. The target is still more than 20
  // degrees off by then, so the turn uses the whole limit and y lands near sin 6 degrees, about
  // 0.1045.
  EXPECT_GT(directions[3].Y.Raw, 446676598);  // 0.104 < sin 6 degrees < 0.105
  EXPECT_LT(directions[3].Y.Raw, 450971566);
  // A lost target is dropped, and the bolt flies straight on.
  target.Health = SimScalar::Zero;
  world.Tick = 14;
  const Vec2 before = bolt.Direction;
  EffectSystem::Advance(world);
  // The lock falls back to 0 although the decoy is still alive.
  EXPECT_EQ(bolt.HomingTargetId, 0);
  EXPECT_EQ(bolt.Direction, before);
}

// The first two enemies share one spot, so only the id separates them. The third is less aligned
// and slightly farther away, and is chosen once both others are in HitEnemies, which bars an enemy
// from being locked again.
TEST(ProjectileFlight, LockPrefersAlignmentThenDistanceThenLowerId) {
  auto sim = OnePlayer();
  SimWorld& world = sim->World();
  SeatMember(world, 1, {RuleId::Homing});
  EnemyState& first = world.SpawnEnemy(EnemyKind::Runner, At(6, 0), EnemyModifier::None);
  EnemyState& twin = world.SpawnEnemy(EnemyKind::Runner, At(6, 0), EnemyModifier::None);
  EnemyState& offAxis = world.SpawnEnemy(EnemyKind::Runner, At(6, 1), EnemyModifier::None);
  EffectState& bolt = CastBolt(world);
  EffectSystem::LockBoltTarget(world, bolt, SimScalar::Zero);
  EXPECT_EQ(bolt.HomingTargetId, first.Id);
  bolt.HitEnemies.Add(first.Id);
  EffectSystem::LockBoltTarget(world, bolt, SimScalar::Zero);
  EXPECT_EQ(bolt.HomingTargetId, twin.Id);
  bolt.HitEnemies.Add(twin.Id);
  EffectSystem::LockBoltTarget(world, bolt, SimScalar::Zero);
  EXPECT_EQ(bolt.HomingTargetId, offAxis.Id);
  // No travel left, no target.
  EffectSystem::LockBoltTarget(world, bolt, SimScalar(30));
  EXPECT_EQ(bolt.HomingTargetId, 0);
}

TEST(ProjectileFlight, HomingCandidateEdges) {
  auto sim = OnePlayer();
  SimWorld& world = sim->World();
  EnemyState& enemy = world.SpawnEnemy(EnemyKind::Runner, At(5, 2), EnemyModifier::None);
  // This bolt is filled in by hand, so its heading has to be set along with its direction.
  EffectState bolt;
  bolt.Source = AbilityId::Bolt;
  bolt.Direction = Vec2(1, 0);
  bolt.HomingHeading = Vec2(1, 0);
  bolt.Radius = SimScalar::Decimal("0.25");
  SimScalar alignment;
  SimScalar distance;
  // A least alignment of -1 opens the cone fully, so this call measures the enemy's alignment
  // without the cone refusing it. The value then serves as the exact edge for the next two calls.
  ASSERT_TRUE(EffectSystem::HomingCandidate(bolt, enemy, 20, -1, alignment, distance));
  const SimScalar edge = alignment;
  EXPECT_EQ(distance, At(5, 2).Length());
  // Exactly on the cone's edge counts; one raw inside does not.
  EXPECT_TRUE(EffectSystem::HomingCandidate(bolt, enemy, 20, edge, alignment, distance));
  EXPECT_FALSE(EffectSystem::HomingCandidate(bolt, enemy, 20, edge + SimScalar::FromRaw(1),
                                             alignment, distance));
  EXPECT_EQ(alignment, edge);  // set before the cone test refuses
  struct Row {
    const char* Name;
    Vec2 At;
    SimScalar Reach;
  };
  // These rows also run with the cone fully open, so something other than the cone limit must
  // refuse them. In the last row each axis offset is 4, equal to the reach, but the true distance
  // is about 5.66.
  const Row refused[] = {
      {"beside", sim_testing::At(0, 2), 20},
      {"behind", sim_testing::At(-3, 0), 20},
      {"beyond the square", sim_testing::At(30, 0), 20},
      {"beyond the reach", sim_testing::At(4, 4), 4},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.Name);
    enemy.Position = row.At;
    EXPECT_FALSE(EffectSystem::HomingCandidate(bolt, enemy, row.Reach, -1, alignment, distance));
  }
  enemy.Position = At(5, 0);
  // The enemy is now straight ahead and in reach, so having been hit is the only reason to refuse
  // it. Both outputs read zero afterwards, unlike the cone refusal above, which keeps the measured
  // alignment.
  bolt.HitEnemies.Add(enemy.Id);
  EXPECT_FALSE(EffectSystem::HomingCandidate(bolt, enemy, 20, -1, alignment, distance));
  EXPECT_EQ(alignment, SimScalar::Zero);
  EXPECT_EQ(distance, SimScalar::Zero);
}

}  // namespace
}  // namespace sim
