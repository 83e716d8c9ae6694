/*
 * Checks how an enemy picks whom to chase and which way it walks, one decision per call and
 * without moving anything. NearestTarget and ChaseTarget choose between players and effigies;
 * Approach and CooldownStep turn a target into a walk vector, and Approach also reports a retreat
 * through its last argument. Tests that expect a steered walk refresh the world's navigation
 * first, because the walk is worked out from it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemySystem.h"
#include "tests/sim/enemies/EnemyFight.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::EnemyKind;
using sim::EnemyState;
using sim::EnemyTarget;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EnemyFight;
using sim_testing::WorldBuilder;
namespace EnemySystem = sim::EnemySystem;

void AddEffigy(sim::SimWorld& world, int id, Vec2 at) {
  sim_testing::PlaceEffigy(world, id, at, SimScalar(10));
}

TEST(EnemySystemChase, NearestPrefersEarlierPlayersAndStrictlyNearerEffigies) {
  EnemyFight f(WorldBuilder().Player(At(3, 0)).Player(At(0, 3)).Build());
  // Both players are 3 away, so the tie goes to the earlier one. The effigy added next is also 3
  // away and loses to the player; the one at 2 is strictly nearer and wins.
  EXPECT_EQ(EnemySystem::NearestTarget(f.World(), At(0, 0), SimScalar(40)).Id, 1);
  AddEffigy(f.World(), 50, At(-3, 0));
  EXPECT_EQ(EnemySystem::NearestTarget(f.World(), At(0, 0), SimScalar(40)).Id, 1);
  AddEffigy(f.World(), 51, At(0, -2));
  const EnemyTarget effigy = EnemySystem::NearestTarget(f.World(), At(0, 0), SimScalar(40));
  EXPECT_EQ(effigy.Id, 51);
  EXPECT_TRUE(effigy.IsEffigy);
  // The range is exclusive.
  EXPECT_TRUE(EnemySystem::NearestTarget(f.World(), At(0, 0), SimScalar(2)).IsNone());
}

TEST(EnemySystemChase, ChaseKeepsItsTargetWithinHalfAUnit) {
  // Player 1 at 10, the previous target 0.375 or 0.625 farther.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    EnemyFight f(WorldBuilder()
                     .Player(At(10, 0))
                     .Player(Vec2(SimScalar(0), keep ? SimScalar::Decimal("10.375")
                                                     : SimScalar::Decimal("10.625")))
                     .Enemy(EnemyKind::Runner, At(0, 0))
                     .Build());
    EnemyState& e = f.Enemy();
    e.ChaseTargetId = 2;
    EXPECT_EQ(EnemySystem::ChaseTarget(f.World(), e, SimScalar(40)).Id, keep ? 2 : 1);
    // ChaseTarget stores its choice on the enemy, so the next call starts from it. With a margin
    // of 0.5, player 2 is kept at 10.375 against player 1 at 10, and dropped at 10.625.
    EXPECT_EQ(e.ChaseTargetId, keep ? 2 : 1);
  }
  // A player is never kept over a nearer effigy.
  EnemyFight f(WorldBuilder().Player(At(10, 0)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
  AddEffigy(f.World(), 60, At(0, 9));
  f.Enemy().ChaseTargetId = 1;
  EXPECT_EQ(EnemySystem::ChaseTarget(f.World(), f.Enemy(), SimScalar(40)).Id, 60);
}

TEST(EnemySystemChase, SpitterBacksOffHoldsOrCloses) {
  struct Case {
    int Distance;
    bool Retreat;
    int Kind;  // 0 reposition, 1 hold, 2 steer
  };
  const Case cases[] = {{7, true, 0}, {10, false, 1}, {13, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Distance);
    EnemyFight f(
        WorldBuilder().Player(At(0, c.Distance)).Enemy(EnemyKind::Spitter, At(0, 0)).Build());
    EnemyState& e = f.Enemy();
    const EnemyTarget target = EnemyTarget::Of(*f.World().Players[0]);
    sim::EnemyNavigation& nav = f.World().Navigation();
    nav.Refresh(f.World().Room(), f.World().Enemies, {});
    bool retreat = false;
    const Vec2 walk = EnemySystem::Approach(f.World(), e, target, retreat);
    EXPECT_EQ(retreat, c.Retreat);
    // The expected walks come from the same navigation calls, so this checks which one Approach
    // picks at 7, 10 and 13, not the path itself. The zero check at the end makes sure the two
    // moving cases really move.
    const Vec2 expected = c.Kind == 0
                              ? nav.Reposition(e.Position, target.Position, e.Radius, SimScalar(8))
                          : c.Kind == 1 ? Vec2::Zero
                                        : nav.Toward(e.Position, target.Position, e.Radius, false);
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(walk == Vec2::Zero, c.Kind == 1);
  }
}

TEST(EnemySystemChase, BombardierHoldsBetweenSevenAndFourteen) {
  for (const int d : {7, 10, 14}) {
    SCOPED_TRACE(d);
    EnemyFight f(WorldBuilder().Player(At(0, d)).Enemy(EnemyKind::Bombardier, At(0, 0)).Build());
    // Starts as true so that the check below proves Approach writes the flag even when the enemy
    // holds still. Both ends, 7 and 14, belong to the hold band.
    bool retreat = true;
    EXPECT_EQ(EnemySystem::Approach(f.World(), f.Enemy(), EnemyTarget::Of(*f.World().Players[0]),
                                    retreat),
              Vec2::Zero);
    EXPECT_FALSE(retreat);
  }
}

TEST(EnemySystemChase, TwoRunnersInSixFlankPlayersButNotEffigies) {
  struct Case {
    int Id;
    bool Effigy;
    int Side;  // sign of the walk's x; 0 goes straight
  };
  // The remainder of the id by 6 picks the role: 7 gives 1 and bears right, 10 gives 4 and bears
  // left, 8 gives 2 and goes straight. The last case reuses id 7 on an effigy at the same spot,
  // where the flank is dropped.
  const Case cases[] = {{7, false, 1}, {10, false, -1}, {8, false, 0}, {7, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    EnemyFight f(WorldBuilder().Player(At(0, 6)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
    EnemyState& e = f.Enemy();
    e.Id = c.Id;
    f.World().Navigation().Refresh(f.World().Room(), f.World().Enemies, {});
    const EnemyTarget target = c.Effigy ? EnemyTarget(70, At(0, 6), sim::Tuning::EffigyRadius, true)
                                        : EnemyTarget::Of(*f.World().Players[0]);
    bool retreat = false;
    const Vec2 walk = EnemySystem::Approach(f.World(), e, target, retreat);
    EXPECT_EQ(sim::SimMath::Sign(walk.X), c.Side);
    EXPECT_GT(walk.Y, SimScalar::Zero);
  }
}

TEST(EnemySystemChase, CooldownSidestepOnlyInTheFirstThirdOfTheInterval) {
  // A runner's interval is 30 ticks, so its first third has 30 down to 21 ticks left. 31 and 20
  // are the nearest values outside it and must give no step.
  for (const int remaining : {31, 30, 21, 20}) {
    SCOPED_TRACE(remaining);
    EnemyFight f(WorldBuilder().Player(At(0, 5)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
    EnemyState& e = f.Enemy();
    e.Id = 7;
    e.NextAttackTick = f.World().Tick + remaining;
    f.World().Navigation().Refresh(f.World().Room(), f.World().Enemies, {});
    const Vec2 step =
        EnemySystem::CooldownStep(f.World(), e, EnemyTarget::Of(*f.World().Players[0]));
    if (remaining > 20 && remaining <= 30)
      EXPECT_EQ(step, Vec2(SimScalar::One / 3, SimScalar::Zero));  // odd id: the right side
    else
      EXPECT_EQ(step, Vec2::Zero);
  }
}

TEST(EnemySystemChase, MenderStandsThreeBehindItsAllyAwayFromThePlayer) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, 20))
                   .Enemy(EnemyKind::Mender, At(0, 0))
                   .Enemy(EnemyKind::Bruiser, At(0, 5))
                   .Build());
  EnemyState& mender = f.Enemy(0);
  const EnemyState& ally = f.Enemy(1);
  f.World().Navigation().Refresh(f.World().Room(), f.World().Enemies, {});
  bool retreat = true;
  // The ally is at y = 5 with the player beyond it at y = 20, so three behind the ally, seen from
  // the player, is y = 2.
  const Vec2 walk = EnemySystem::Approach(
      f.World(), mender, EnemyTarget(ally.Id, ally.Position, ally.Radius, false), retreat);
  EXPECT_FALSE(retreat);
  EXPECT_EQ(walk, At(0, 1));  // the spot (0, 2) is 2 away, clamped to 1
  // A player within 6 is the threat: it backs off.
  const EnemyTarget threat(1, At(0, 3), sim::Tuning::PlayerRadius, false);
  // This target carries player 1's id but sits 3 away, while the player itself stands at 20: the
  // retreat is judged by the position passed in, not by one looked up in the world.
  EnemySystem::Approach(f.World(), mender, threat, retreat);
  EXPECT_TRUE(retreat);
}

}  // namespace
