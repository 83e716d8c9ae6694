/*
 * Checks the enemy step against exact fixed-point numbers, in whole fights and in the crowd's pair
 * sums. Fights run tick by tick and are judged by recorded events, AI states and positions. Most
 * crowd tests let Gather fill the sums, then add up the same pairs another way and require equal
 * raws. Coincident pairs draw from the world's random generator, so the order of pairs is part of
 * what must agree. Raw values have 32 fractional bits: 4294967296 is 1.
 */
#include "sim/enemies/EnemySystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyCrowd.h"
#include "sim/enemies/EnemyMachines.h"
#include "tests/sim/enemies/EnemyFight.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::EnemyKind;
using sim::EnemyState;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EnemyFight;
using sim_testing::WorldBuilder;

// One enemy 16 units north of a standing player in an open room.
struct StagedFight {
  EnemyKind Kind;
  int TelegraphTick;       // TelegraphStarted
  std::int64_t WindUpRaw;  // its amount, the wind-up in seconds
  // Raw y of the enemy on the telegraph tick. The Runner's 12670150600 is 2.95, which is 16 less
  // 87 steps of 0.15.
  std::int64_t AtTelegraphY;
  int AttackedTick;  // the first EnemyAttacked
  int HitTick;       // the first hit that landed, 0 for none
  // Damage of the one hit; 34359738368 is 8 units.
  std::int64_t DamageRaw;
};

TEST(EnemySystem, EveryRegularKindClosesWindsUpTelegraphsAndStrikes) {
  // A wind-up is a whole number of ticks times the tick's raw, 143165584: 18 ticks give
  // 2576980512, and 30 give 4294967520, a little over one second. TelegraphTick plus the wind-up
  // is AttackedTick, as in 87 + 18 = 105, except for the Leaper: it takes off at 53 + 30 = 83 and
  // its attack event comes with the landing.
  const StagedFight cases[] = {
      // Runner: 0.15 per tick to 2.95 (gap 2), 18-tick wind-up, a dash that
      // reaches the player on its third tick.
      {EnemyKind::Runner, 87, 2576980512, 12670150600, 105, 108, 34359738368},
      {EnemyKind::SmallRunner, 79, 2576980512, 12169071056, 97, 100, 21474836480},
      // Bruiser: 2.2 per second to 3.3, slams after one second.
      {EnemyKind::Bruiser, 174, 4294967520, 13915690276, 204, 204, 85899345920},
      // Spitter: stops inside 12 and fires a shot that has not arrived.
      {EnemyKind::Spitter, 35, 3435974016, 51181692696, 59, 0, 0},
      // Shielder: turns 3 degrees a tick toward the player before it walks.
      {EnemyKind::Shielder, 180, 4294967520, 9193704850, 210, 210, 60129542144},
      // Leaper: takes off at 83, lands on the player 15 ticks later.
      {EnemyKind::Leaper, 53, 4294967520, 38368372928, 98, 98, 51539607552},
      // Charger: rushes from 77 and runs the player over at 100.
      {EnemyKind::Charger, 47, 4294967520, 51224643095, 77, 100, 77309411328},
      // Bombardier: winds up inside 14; its shell is the support rules'.
      {EnemyKind::Bombardier, 20, 4294967520, 60129541696, 50, 0, 0},
  };
  for (const StagedFight& c : cases) {
    SCOPED_TRACE(std::string(sim::NameOf(c.Kind)));
    EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(c.Kind, At(0, 16)).Build());
    const int id = f.Enemy().Id;
    std::int64_t atTelegraphY = 0;
    // The cap at tick 260 turns an enemy that does not telegraph into a failed check instead of an
    // endless loop. The position is read after the tick, so the value left over belongs to the
    // telegraph tick.
    while (f.World().Tick < 260 && f.Count(SimEventType::TelegraphStarted) == 0) {
      f.Tick();
      atTelegraphY = f.Enemy().Position.Y.Raw;
    }
    const auto* telegraph = f.First(SimEventType::TelegraphStarted);
    ASSERT_NE(telegraph, nullptr);
    EXPECT_EQ(telegraph->first, c.TelegraphTick);
    EXPECT_EQ(telegraph->second.Subject, id);
    EXPECT_EQ(telegraph->second.Other, 1);
    EXPECT_EQ(telegraph->second.Amount.Raw, c.WindUpRaw);
    EXPECT_EQ(telegraph->second.Position, f.Enemy().AttackOrigin);
    EXPECT_EQ(atTelegraphY, c.AtTelegraphY);
    EXPECT_EQ(f.Enemy().Position.X.Raw, 0);
    EXPECT_TRUE(f.Enemy().WindingUp());

    int hitTick = 0;
    // A kind with a hit to come runs on until the player is hit. One with HitTick 0 stops at its
    // attack event, before a shot in flight has time to land.
    while (f.World().Tick < 260 && hitTick == 0 &&
           (c.HitTick != 0 || f.Count(SimEventType::EnemyAttacked) == 0)) {
      f.Tick();
      if (f.Count(SimEventType::PlayerHit) != 0) hitTick = f.World().Tick;
    }
    const auto* attacked = f.First(SimEventType::EnemyAttacked);
    ASSERT_NE(attacked, nullptr);
    EXPECT_EQ(attacked->first, c.AttackedTick);
    EXPECT_EQ(attacked->second.Subject, id);
    EXPECT_EQ(attacked->second.Other, 1);
    EXPECT_EQ(f.Count(SimEventType::TelegraphCancelled), 0);
    EXPECT_EQ(hitTick, c.HitTick);
    if (c.HitTick == 0) {
      EXPECT_EQ(f.Count(SimEventType::PlayerHit), 0);
      // The bombardier's shell is in flight instead.
      EXPECT_EQ(f.World().EnemyDeliveries.size(), c.Kind == EnemyKind::Bombardier ? 1u : 0u);
      continue;
    }
    ASSERT_EQ(f.Count(SimEventType::PlayerHit), 1);
    const sim::SimEvent& hit = f.First(SimEventType::PlayerHit)->second;
    EXPECT_EQ(hit.Subject, 1);
    EXPECT_EQ(hit.Amount.Raw, c.DamageRaw);
    EXPECT_EQ(hit.Other, id);
    EXPECT_EQ(hit.Element, sim::Element::None);
    EXPECT_EQ(hit.Reaction, sim::ReactedState::None);
    EXPECT_EQ(hit.Group, sim::DamageGroup::Direct);
    EXPECT_EQ(f.World().Players[0]->Health.Raw, sim::Tuning::PlayerHealth.Raw - c.DamageRaw);
  }
}

TEST(EnemySystem, SpitterShotLeavesOneRadiusAheadOfItsOrigin) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Spitter, At(0, 16)).Build());
  // The Spitter telegraphs at 35 and winds up for 24 ticks, so 59 is the tick on which the shot
  // appears.
  f.Ticks(59);
  ASSERT_EQ(f.World().Hostiles.size(), 1u);
  const sim::HostileState& shot = *f.World().Hostiles[0];
  EXPECT_EQ(shot.OwnerId, f.Enemy().Id);
  EXPECT_EQ(shot.Position.X.Raw, 0);
  EXPECT_EQ(shot.Position.Y.Raw, 51181692696 - 1932735232);  // origin - 0.45
  EXPECT_EQ(shot.Damage, SimScalar(10));
  EXPECT_EQ(shot.TargetId, 1);
  // The 36 ticks of waiting count from the shot, not from the telegraph.
  EXPECT_EQ(f.Enemy().NextAttackTick, 59 + 36);
}

TEST(EnemySystem, MenderWalksToAWoundedAllyAndHealsIt) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, -30))
                   .Enemy(EnemyKind::Bruiser, At(0, 0))
                   .Enemy(EnemyKind::Mender, At(0, 12))
                   .Build());
  EnemyState& ally = f.Enemy(0);
  // Half health makes the Bruiser worth healing. The Mender starts 12 away, beyond the heal's
  // reach of 10, so it has to walk before it can telegraph.
  ally.Health = ally.MaxHealth / 2;
  ally.StunEndTick = 1000;  // keeps it where it is
  f.Ticks(120);
  const auto* telegraph = f.First(SimEventType::TelegraphStarted);
  ASSERT_NE(telegraph, nullptr);
  EXPECT_EQ(telegraph->second.Subject, f.Enemy(1).Id);
  // The telegraph names the ally as its target, not the player, and no hit may come of it.
  EXPECT_EQ(telegraph->second.Other, ally.Id);
  EXPECT_EQ(f.Enemy(1).HealTargets[0], ally.Id);
  const auto* attacked = f.First(SimEventType::EnemyAttacked);
  ASSERT_NE(attacked, nullptr);
  EXPECT_EQ(attacked->first, telegraph->first + 30);
  EXPECT_GE(f.Count(SimEventType::EnemyDeliveryReleased), 1);
  EXPECT_TRUE(f.Hits.empty());
}

TEST(EnemySystem, MenderWithNoAllyAndNoThreatNearStands) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Mender, At(0, 16)).Build());
  // Wandering draws a direction from the generator, so an unchanged state shows that the Mender
  // stands still by choice of its rules and not by a draw that came to nothing.
  const std::uint32_t random = f.World().RandomState();
  f.Ticks(60);
  EXPECT_EQ(f.Enemy().Position, At(0, 16));
  EXPECT_EQ(f.World().RandomState(), random);
  EXPECT_TRUE(f.Events.empty());
}

TEST(EnemySystem, MenderBacksOffFromAPlayerWithinSix) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Mender, At(0, 4)).Build());
  f.Tick();
  EXPECT_GT(f.Enemy().Position.Y, SimScalar(4));
  EXPECT_EQ(f.Enemy().Ai.State, StateId(AiStage::Retreat));
}

TEST(EnemySystem, RunnerWithoutTargetWandersAndDrawsEveryThirtyTicks) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build());
  f.Tick();
  const Vec2 first = f.Enemy().WanderDirection;
  EXPECT_EQ(f.Enemy().NextWanderTick, 31);
  EXPECT_EQ(f.Enemy().Ai.State, StateId(AiStage::Wander));
  EXPECT_NE(f.Enemy().Position, At(0, 0));
  // Ticks 2 to 30 keep the direction drawn at tick 1; tick 31 draws the next one.
  f.Ticks(29);
  EXPECT_EQ(f.Enemy().WanderDirection, first);
  f.Tick();
  EXPECT_NE(f.Enemy().WanderDirection, first);
  EXPECT_EQ(f.Enemy().NextWanderTick, 61);
}

TEST(EnemySystem, KilledEnemyGoesToDeadAtItsTurnAndIsNotMoved) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Runner, At(0, 10)).Build());
  f.Enemy().Health = SimScalar::Zero;
  // A leftover velocity that would carry the body by 0.1 if the dead were still moved.
  f.Enemy().Velocity = At(3, 0);
  f.Tick();
  EXPECT_EQ(f.Enemy().Ai.State, sim::EnemyMachines::Dead);
  EXPECT_EQ(f.Enemy().Position, At(0, 10));
  // A living body found in Dead comes back to Idle and acts.
  f.Enemy().Health = SimScalar(5);
  f.Tick();
  EXPECT_EQ(f.Enemy().Ai.State, StateId(AiStage::Chase));
}

TEST(EnemySystem, KnockbackMovesAStandingEnemyAndKeepsTwoThirds) {
  EnemyFight f(WorldBuilder()
                   .Enemy(EnemyKind::Dummy, At(20, 20))
                   .Enemy(EnemyKind::Bruiser, At(0, 0))
                   .Build());
  EnemyState& e = f.Enemy(1);
  e.StunEndTick = 100;  // no walk wish of its own
  e.Velocity = At(3, 0);
  f.Tick();
  // 3 x raw 143165584, and 3 x (1 - 10 x dt).
  EXPECT_EQ(e.Position.X.Raw, 429496752);
  EXPECT_EQ(e.Position.Y.Raw, 0);
  // The position above used the undamped 3, so damping comes after the move. Ten times the tick's
  // raw is about a third, which leaves roughly 2.
  EXPECT_EQ(e.Velocity.X.Raw, 3 * (4294967296 - 1431655840));
}

TEST(EnemySystem, StunBreaksAWindUpAndHoldsTheEnemy) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(0, 3)).Build());
  f.Tick();
  ASSERT_TRUE(f.Enemy().WindingUp());
  sim::EnemyStuns::Stun(f.World(), f.Enemy(), SimScalar(2), 1);
  EXPECT_EQ(f.Enemy().Ai.State, StateId::Idle);
  EXPECT_EQ(f.Count(SimEventType::TelegraphCancelled), 0);  // not yet copied
  ASSERT_EQ(f.World().Events.size(), 2u);
  EXPECT_EQ(f.World().Events[0].Type, SimEventType::TelegraphCancelled);
  const sim::SimEvent& stunned = f.World().Events[1];
  EXPECT_EQ(stunned.Type, SimEventType::EnemyStunned);
  EXPECT_EQ(stunned.Subject, f.Enemy().Id);
  EXPECT_EQ(stunned.Amount, SimScalar(2));
  EXPECT_EQ(stunned.Owner, 1);
  EXPECT_EQ(stunned.Ability, sim::AbilityId::None);
  // Two seconds are 60 ticks, from tick 1 to 61. The end is exclusive: the Bruiser is held through
  // tick 60 and telegraphs again at 61.
  EXPECT_EQ(f.Enemy().StunEndTick, 61);
  EXPECT_EQ(f.Enemy().NextAttackTick, 61);
  // While stunned it neither walks nor starts an attack.
  f.World().Events.clear();
  f.Events.clear();
  f.Ticks(59);
  EXPECT_EQ(f.Count(SimEventType::TelegraphStarted), 0);
  EXPECT_EQ(f.Enemy().Position, At(0, 3));
  f.Tick();
  ASSERT_EQ(f.Count(SimEventType::TelegraphStarted), 1);
  EXPECT_EQ(f.First(SimEventType::TelegraphStarted)->first, 61);
}

TEST(EnemySystem, StunNeverShortensAndSkipsWardedBodies) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  // Two seconds from tick 0 end at 60. The negative id passed here is reported as owner 0.
  sim::EnemyStuns::HeatShockStun(f.World(), e, -3, SimScalar(2));
  EXPECT_EQ(e.StunEndTick, 60);
  EXPECT_EQ(f.World().Events.back().Ability, sim::AbilityId::Inferno);
  EXPECT_EQ(f.World().Events.back().Owner, 0);
  // One second would end at 30, so the later end is kept.
  sim::EnemyStuns::Stun(f.World(), e, SimScalar(1), 1);
  EXPECT_EQ(e.StunEndTick, 60);
  // With a Ward of 1 up the next stun, which would have ended at 150, has no effect and leaves no
  // event.
  e.Ward = SimScalar(1);
  f.World().Events.clear();
  sim::EnemyStuns::Stun(f.World(), e, SimScalar(5), 1);
  EXPECT_EQ(e.StunEndTick, 60);
  EXPECT_TRUE(f.World().Events.empty());
}

TEST(EnemySystem, StunnedChargerLeavesItsRushAtOnce) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Charger, At(0, 10)).Build());
  f.Ticks(31);
  ASSERT_EQ(f.Enemy().Ai.State, StateId(AiAttack::Charge, AiStage::Rush));
  // Written directly, without a call to Stun, so the enemy's own step has to notice it and break
  // the rush at tick 32. The next attack then waits 60 ticks from there.
  f.Enemy().StunEndTick = 200;
  f.Tick();
  EXPECT_EQ(f.Enemy().Ai.State, StateId::Idle);
  EXPECT_EQ(f.Enemy().NextAttackTick, 32 + 60);
}

TEST(EnemySystem, StunnedLeaperInTheAirKeepsFlying) {
  EnemyFight f(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Leaper, At(0, 8)).Build());
  f.Ticks(31);
  ASSERT_EQ(f.Enemy().Ai.State, StateId(AiAttack::Leap, AiStage::Airborne));
  const Vec2 before = f.Enemy().Position;
  // Unlike a rush on the ground, a leap that is already in the air is not broken: y goes on
  // falling toward the player.
  f.Enemy().StunEndTick = 500;
  f.Tick();
  EXPECT_EQ(f.Enemy().Ai.State, StateId(AiAttack::Leap, AiStage::Airborne));
  EXPECT_LT(f.Enemy().Position.Y, before.Y);
}

TEST(EnemySystem, ShielderWalksSlowerWhileTurnedAway) {
  // Facing (0, 1); a player to the east is 90 degrees off: no speed at first.
  EnemyFight f(WorldBuilder().Player(At(10, 0)).Enemy(EnemyKind::Shielder, At(0, 0)).Build());
  f.Tick();
  const EnemyState& e = f.Enemy();
  EXPECT_EQ(e.Position.X.Raw, 0);
  EXPECT_GT(e.Facing.X, SimScalar::Zero);  // turned 3 degrees
  // The Shielder turns 3 degrees a tick, and its walk speeds up as its facing closes on the
  // player. After these ticks it has moved, but by less than the full distance.
  f.Ticks(29);
  const SimScalar halfWay = e.Position.X;
  EXPECT_GT(halfWay, SimScalar::Zero);
  EXPECT_LT(halfWay, SimScalar(3));  // 30 ticks at full speed would cover 3
}

TEST(EnemySystem, SwingFollowsTheShieldersFacingDuringItsWindUp) {
  EnemyFight f(WorldBuilder().Player(At(0, 2)).Enemy(EnemyKind::Shielder, At(0, 0)).Build());
  f.Tick();
  ASSERT_TRUE(f.Enemy().WindingUp());
  f.World().Players[0]->Position = At(2, 0);
  f.Ticks(5);
  // The player is now a quarter turn away. The blow is not locked at the telegraph; its direction
  // stays equal to Facing, which is turning toward the new spot.
  EXPECT_EQ(f.Enemy().AttackDirection, f.Enemy().Facing);
  EXPECT_GT(f.Enemy().Facing.X, SimScalar::Zero);
}

// ---- Crowd ----

TEST(EnemySystemCrowd, HeavyPartnerIsPushedAThirdAsFar) {
  EnemyFight f(WorldBuilder()
                   .Enemy(EnemyKind::Bruiser, At(0, 0))
                   .Enemy(EnemyKind::Runner, Vec2(SimScalar::FromRaw(0x140000000), SimScalar(0)))
                   .Build());
  // Gap 0: the two radii add up to exactly 1.25.
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(f.World(), 2, 1, false);
  // Two light bodies would get 1 each. Here the same total of 2 is split by weights of 3 to 1: the
  // Bruiser moves 2 x 1/4 = 0.5 and the Runner 2 x 3/4 = 1.5.
  EXPECT_EQ(crowd.Space[0].X.Raw, -(4294967296 / 2));
  EXPECT_EQ(crowd.Space[1].X.Raw, 4294967296 * 3 / 2);
  EXPECT_EQ(crowd.Space[0].Y.Raw, 0);
}

TEST(EnemySystemCrowd, LightPartnersSplitTheSpacingEvenly) {
  // Two Runners touching: gap 0, a full unit of spacing each way.
  const std::int64_t touching = 2 * std::int64_t{0x73333300};
  EnemyFight f(WorldBuilder()
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Enemy(EnemyKind::Runner, Vec2(SimScalar::FromRaw(touching), SimScalar(0)))
                   .Build());
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(f.World(), 2, 1, false);
  EXPECT_EQ(crowd.Space[0].X.Raw, -4294967296);
  EXPECT_EQ(crowd.Space[1].X.Raw, 4294967296);
  EXPECT_EQ(crowd.Space[0].Y.Raw, 0);
}

TEST(EnemySystemCrowd, CoincidentPairDrawsOneDirectionAndNothingElse) {
  EnemyFight f(
      WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Enemy(EnemyKind::Runner, At(0, 0)).Build());
  const std::uint32_t before = f.World().RandomState();
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(f.World(), 2, 1, false);
  EXPECT_NE(f.World().RandomState(), before);
  // With equal centres there is no line to push along, so one drawn direction serves both bodies
  // with opposite signs. Spacing and blocking have no use for a drawn direction and stay at zero.
  EXPECT_EQ(crowd.Separation[0], -crowd.Separation[1]);
  EXPECT_NE(crowd.Separation[0], Vec2::Zero);
  EXPECT_EQ(crowd.Space[0], Vec2::Zero);
  EXPECT_EQ(crowd.BlockStrength[0], SimScalar::Zero);
}

TEST(EnemySystemCrowd, GridGivesTheSameAccumulatorsAsAllPairs) {
  WorldBuilder builder;
  // Neighbours stand 1.25 apart in x and 1.5 in y, more than the 0.9 at which two Runners touch.
  // So there is spacing to compare, but no overlap and no random draw.
  for (int k = 0; k < 30; ++k)
    builder.Enemy(EnemyKind::Runner, Vec2(SimScalar(k % 6) * SimScalar::Decimal("1.25"),
                                          SimScalar(k / 6) * SimScalar::Decimal("1.5")));
  builder.Player(At(4, 30));
  EnemyFight grid(builder.Build());
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(grid.World(), 30, 1, false);
  ASSERT_TRUE(sim::EnemySystem::TryBuildPairGrid(crowd, grid.World(), 30));
  std::vector<Vec2> space(crowd.Space.begin(), crowd.Space.begin() + 30);
  std::vector<SimScalar> block(crowd.BlockStrength.begin(), crowd.BlockStrength.begin() + 30);

  // The same pairs by brute force on a fresh crowd.
  EnemyFight pairs(builder.Build());
  sim::EnemySystem::Crowd& again = sim::EnemySystem::Gather(pairs.World(), 30, 1, false);
  // The pair sums are cleared, while Walk, Target, Body and the other inputs from this gather
  // stay, because PairInteract reads them.
  for (int i = 0; i < 30; ++i) again.Space[static_cast<std::size_t>(i)] = Vec2::Zero;
  for (int i = 0; i < 30; ++i) again.BlockStrength[static_cast<std::size_t>(i)] = SimScalar::Zero;
  for (int i = 0; i < 30; ++i)
    for (int j = i + 1; j < 30; ++j)
      sim::EnemySystem::PairInteract(pairs.World(), again, i, j, *pairs.World().Enemies[i],
                                     *pairs.World().Enemies[j]);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.Space[static_cast<std::size_t>(i)], space[static_cast<std::size_t>(i)]);
    EXPECT_EQ(again.BlockStrength[static_cast<std::size_t>(i)], block[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(space[0], Vec2::Zero);
}

// Dead and sunk enemies among the crowd are no members: below the grid's
// size every member pair is tested, above it the grid's; both must equal
// the plain pair loop over the members.
TEST(EnemySystemCrowd, PairsSkipTheEnemiesThatAreNoMembers) {
  struct Case {
    int Count;
    bool Grid;
  };
  // Of 36 enemies 5 are dead and 3 sunk, which leaves 28 members, still past the 24 at which the
  // grid starts. Of 20 there are 15 left, and no grid.
  for (const Case c : {Case{20, false}, Case{36, true}}) {
    const int count = c.Count;
    SCOPED_TRACE(count);
    WorldBuilder builder;
    for (int k = 0; k < count; ++k)
      builder.Enemy(EnemyKind::Runner,
                    Vec2(SimScalar(k % 9) * SimScalar::Decimal("0.75"), SimScalar(k / 9 * 2)));
    builder.Player(At(4, 30));
    // Gives by index what prepare below sets on the bodies. The two must change together, or the
    // plain loop would leave out the wrong enemies.
    const auto member = [](int k) { return k % 7 != 3 && k % 11 != 5; };
    const auto prepare = [&](EnemyFight& fight) {
      for (int k = 0; k < count; ++k) {
        EnemyState& e = *fight.World().Enemies[static_cast<std::size_t>(k)];
        if (k % 7 == 3) e.Health = SimScalar::Zero;
        if (k % 11 == 5) e.SetSunk(true);
      }
    };
    EnemyFight fast(builder.Build());
    // Has to come before Gather, which decides there who takes part in the pairs.
    prepare(fast);
    sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(fast.World(), count, 1, false);
    const auto upto = [count](const auto& list) {
      return std::vector(list.begin(), list.begin() + count);
    };
    // Copies, taken before TryBuildPairGrid is called on the same crowd.
    const auto separation = upto(crowd.Separation);
    const auto space = upto(crowd.Space);
    const auto block = upto(crowd.BlockStrength);
    EXPECT_EQ(sim::EnemySystem::TryBuildPairGrid(crowd, fast.World(), count), c.Grid);

    EnemyFight plain(builder.Build());
    prepare(plain);
    sim::EnemySystem::Crowd& again = sim::EnemySystem::Gather(plain.World(), count, 1, false);
    for (int i = 0; i < count; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      again.Separation[ui] = again.Space[ui] = Vec2::Zero;
      again.BlockStrength[ui] = SimScalar::Zero;
    }
    for (int i = 0; i < count; ++i)
      for (int j = i + 1; j < count; ++j)
        if (member(i) && member(j))
          sim::EnemySystem::PairInteract(plain.World(), again, i, j, *plain.World().Enemies[i],
                                         *plain.World().Enemies[j]);
    EXPECT_EQ(upto(again.Separation), separation);
    EXPECT_EQ(upto(again.Space), space);
    EXPECT_EQ(upto(again.BlockStrength), block);
    // Neighbours in a row overlap, so a pair with a non-member would push.
    EXPECT_NE(separation[0], Vec2::Zero);
    EXPECT_NE(space[0], Vec2::Zero);
  }
}

// The reset clears only the pair sums; every other entry must be written by
// the gather on each of its paths, or what the world's crowd still holds (an
// earlier tick's, a busier room's, the world's before a restore) leaks into
// this tick.
TEST(EnemySystemCrowd, AGatherLeavesNothingOfTheTickBefore) {
  constexpr int kCount = 8;
  const auto mixed = [] {
    EnemyFight f(WorldBuilder()
                     .Player(At(0, 0))
                     .Enemy(EnemyKind::Runner, At(0, 20))
                     .Enemy(EnemyKind::Runner, At(3, 20))
                     .Enemy(EnemyKind::Dummy, At(6, 20))
                     .Enemy(EnemyKind::Warden, At(-8, 20))
                     .Enemy(EnemyKind::Runner, At(9, 20))
                     .Enemy(EnemyKind::Runner, At(12, 20))
                     .Enemy(EnemyKind::Runner, At(15, 20))
                     .Enemy(EnemyKind::Spitter, At(1, 3))
                     .Build());
    // The bodies differ in how the gather has to treat them: 0 is a plain Runner, 1 dead, 2 a
    // Dummy, 3 a Warden, 4 sunk, 5 frozen, 6 stunned, and 7 a Spitter close to the player.
    auto& enemies = f.World().Enemies;
    enemies[1]->Health = SimScalar::Zero;
    enemies[4]->SetSunk(true);
    enemies[5]->FreezeEndTick = 50;
    enemies[6]->StunEndTick = 50;
    return f;
  };
  // Copies the first kCount entries, since the lists are as long as the crowd's capacity and
  // belong to the world. Entries past the count are not written by the gather and must not be
  // compared.
  const auto snapshot = [](const sim::EnemySystem::Crowd& c) {
    const auto upto = [](const auto& list) {
      return std::vector(list.begin(), list.begin() + kCount);
    };
    return std::tuple(upto(c.Target), upto(c.Pace), upto(c.Carried), upto(c.Walk), upto(c.Retreat),
                      upto(c.Body), upto(c.Separation), upto(c.Space), upto(c.FiringSpace),
                      upto(c.StopShare), upto(c.BlockStrength));
  };
  EnemyFight first = mixed();
  const auto fresh = snapshot(sim::EnemySystem::Gather(first.World(), kCount, 1, false));
  // The second world's crowd holds in every entry what no gather leaves there.
  EnemyFight second = mixed();
  sim::EnemySystem::Crowd& kept = second.World().Query.Crowd;
  const auto poison = [](auto& list, auto value) { std::fill(list.begin(), list.end(), value); };
  poison(kept.Target, sim::EnemyTarget(99, At(7, 7), SimScalar(3), true));
  poison(kept.Pace, SimScalar(5));
  // The flags get 7 because a leftover 0 or 1 could pass for a right answer.
  poison(kept.Carried, std::uint8_t{7});
  poison(kept.Walk, Vec2(SimScalar(3), SimScalar(-3)));
  poison(kept.Retreat, std::uint8_t{7});
  poison(kept.Body, std::uint8_t{7});
  poison(kept.Separation, Vec2(SimScalar(3), SimScalar(-3)));
  poison(kept.Space, Vec2(SimScalar(3), SimScalar(-3)));
  poison(kept.FiringSpace, Vec2(SimScalar(3), SimScalar(-3)));
  poison(kept.StopShare, SimScalar(5));
  poison(kept.BlockStrength, SimScalar(5));
  // Not part of the snapshot. A stale membership would still show, because it would change which
  // pairs add to the sums.
  poison(kept.PairMember, std::uint8_t{7});
  const auto after = snapshot(sim::EnemySystem::Gather(second.World(), kCount, 1, false));
  // Compares the arrays one at a time, so that a failure names the one that differs. The number is
  // its place in the snapshot's tuple: 0 is Target and 10 is BlockStrength.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    const auto same = [](const auto& got, const auto& want, std::size_t array) {
      EXPECT_EQ(got, want) << "array " << array;
    };
    (same(std::get<I>(after), std::get<I>(fresh), I), ...);
  }
  (std::make_index_sequence<std::tuple_size_v<decltype(fresh)>>{});
}

// The crowd is the world's own: a world holds lists for the busiest room's
// crowd from its making, a gather fills them in place, and another world's
// gather leaves them alone. A larger crowd grows them once.
TEST(EnemySystemCrowd, EachWorldGathersIntoItsOwnKeptLists) {
  using sim::EnemySystem::Crowd;
  const auto overlapping = [](int count) {
    WorldBuilder builder;
    builder.Player(At(0, 0));
    for (int k = 0; k < count; ++k)
      builder.Enemy(EnemyKind::Runner,
                    Vec2(SimScalar(k % 16) * SimScalar::Decimal("0.75"), SimScalar(4 + k / 16)));
    return EnemyFight(builder.Build());
  };
  // The capacity sets the length of the lists, not the number of enemies present. Bits is made of
  // 64-bit words, rounded up: 65 entries need (65 + 63) / 64 = 2.
  const auto sizedFor = [](const Crowd& c, std::int32_t count) {
    const auto n = static_cast<std::size_t>(count);
    EXPECT_EQ(c.Capacity, count);
    for (const std::size_t size :
         {c.Target.size(),      c.Pace.size(),       c.Carried.size(),       c.Walk.size(),
          c.Retreat.size(),     c.Body.size(),       c.Separation.size(),    c.Space.size(),
          c.FiringSpace.size(), c.StopShare.size(),  c.BlockStrength.size(), c.Apart.size(),
          c.ApartLength.size(), c.PairMember.size(), c.Candidates.size(),    c.Ally.size(),
          c.CellOf.size(),      c.CellItems.size(),  c.Members.size(),       c.Spots.size()})
      EXPECT_EQ(size, n);
    EXPECT_EQ(c.Bits.size(), (n + 63) / 64);
  };
  EnemyFight a = overlapping(8);
  EnemyFight b = overlapping(8);
  Crowd& kept = a.World().Query.Crowd;
  sizedFor(kept, Crowd::kRoomCrowd);
  // The address is kept to show later that a gather fills the list in place and does not
  // reallocate it.
  const Vec2* storage = kept.Space.data();
  EXPECT_EQ(&sim::EnemySystem::Gather(a.World(), 8, 1, false), &kept);
  // Saved before the other world gathers; if the two shared one crowd, that call would write over
  // these sums.
  const std::vector<Vec2> sums(kept.Space.begin(), kept.Space.begin() + 8);
  EXPECT_NE(sums[0], Vec2::Zero);
  EXPECT_EQ(&sim::EnemySystem::Gather(b.World(), 8, 1, false), &b.World().Query.Crowd);
  EXPECT_EQ(std::vector<Vec2>(kept.Space.begin(), kept.Space.begin() + 8), sums);
  EXPECT_EQ(kept.Space.data(), storage);
  sizedFor(kept, Crowd::kRoomCrowd);

  // One enemy past the room size doubles the capacity instead of adding a single entry. A second
  // gather of the same size then has to reuse the storage.
  const int more = Crowd::kRoomCrowd + 1;
  EnemyFight big = overlapping(more);
  Crowd& grown = sim::EnemySystem::Gather(big.World(), more, 1, false);
  sizedFor(grown, 2 * Crowd::kRoomCrowd);
  const Vec2* grownStorage = grown.Space.data();
  sim::EnemySystem::Gather(big.World(), more, 2, false);
  EXPECT_EQ(grown.Space.data(), grownStorage);
}

// The pair sums and the generator's state after the crowd's own pair pass
// and after the plain loop over every pair of members, and that start.
auto SweptAndPlain(EnemyFight& f, int count) {
  // Supplies the inputs that both runs share, such as Walk, Target and Pace. The sums it leaves
  // behind are thrown away by run.
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(f.World(), count, 1, false);
  // The sweep is the path without a grid, so the count has to stay below the grid's threshold.
  // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  EXPECT_FALSE(sim::EnemySystem::TryBuildPairGrid(crowd, f.World(), count));
  const std::uint32_t before = f.World().RandomState();
  const auto run = [&](const auto& pairs) {
    for (int i = 0; i < count; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      crowd.Separation[ui] = crowd.Space[ui] = crowd.FiringSpace[ui] = Vec2::Zero;
      crowd.BlockStrength[ui] = SimScalar::Zero;
    }
    // Both runs must start from one generator state. Otherwise coincident pairs would draw
    // different directions, and the sums would differ even with the right pairs.
    f.World().RestoreRandomState(before);
    pairs();
    const auto upto = [&](const auto& list) {
      return std::vector(list.begin(), list.begin() + count);
    };
    return std::tuple(upto(crowd.Separation), upto(crowd.Space), upto(crowd.FiringSpace),
                      upto(crowd.BlockStrength), f.World().RandomState());
  };
  auto swept = run([&] { sim::EnemySystem::InteractPairs(f.World(), crowd, count); });
  auto plain = run([&] {
    const auto member = [&](int k) {
      const EnemyState& e = *f.World().Enemies[static_cast<std::size_t>(k)];
      return e.Alive() && !e.Moving();
    };
    for (int i = 0; i < count; ++i)
      for (int j = i + 1; j < count; ++j)
        if (member(i) && member(j))
          sim::EnemySystem::PairInteract(f.World(), crowd, i, j, *f.World().Enemies[i],
                                         *f.World().Enemies[j]);
  });
  return std::tuple(swept, plain, before);
}

// Without the grid the pairs are found by a sweep over x; the pairs it
// tests, and the order of their draws, must be the plain loop's.
TEST(EnemySystemCrowd, SweptPairsMatchThePlainLoop) {
  struct Layout {
    const char* Name;
    int Count;
    SimScalar Step;  // x apart of neighbours in x order
    int Rows;
  };
  // 7 shares no factor with 20, 22 or 18, so at * 7 % Count gives different places to different
  // values of at: in the first layout index 1 lands on place 7 and index 3 on place 1. A Step of
  // zero puts everyone on the same x, where sorting by x separates nobody.
  const Layout layouts[] = {
      {"interleaved", 20, SimScalar::Decimal("0.5625"), 3},
      {"spread", 22, SimScalar(4), 1},
      {"one column", 18, SimScalar::Zero, 9},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.Name);
    WorldBuilder builder;
    for (int k = 0; k < l.Count; ++k) {
      // Index order is not x order; every sixth enemy sits on the one before.
      const int at = k % 6 == 5 ? k - 1 : k;
      builder.Enemy(k % 5 == 2 ? EnemyKind::Bruiser : EnemyKind::Runner,
                    Vec2(SimScalar(at * 7 % l.Count) * l.Step,
                         SimScalar(at % l.Rows) * SimScalar::Decimal("0.625")));
    }
    builder.Player(At(4, 30));
    EnemyFight f(builder.Build());
    // Kills 3, 10 and 17 and sinks 8 and, where there is one, 19. The stacked pair 4 and 5 stays a
    // member in all three layouts, so at least one direction is sure to be drawn.
    for (int k = 0; k < l.Count; ++k) {
      EnemyState& e = *f.World().Enemies[static_cast<std::size_t>(k)];
      if (k % 7 == 3) e.Health = SimScalar::Zero;
      if (k % 11 == 8) e.SetSunk(true);
    }
    const auto [swept, plain, before] = SweptAndPlain(f, l.Count);
    EXPECT_EQ(swept, plain);
    EXPECT_NE(std::get<4>(plain), before);  // the stacked pairs drew
  }
}

// A frozen Runner 1.9 beyond a walker's edge blocks it: their centres are
// more than one radius past the block's look-ahead apart, and still in reach.
TEST(EnemySystemCrowd, SweptPairsReachAcrossTwoRadii) {
  // The Runner's radius, 0.45. The centres are 0.9 + 1.875 = 2.775 apart: more than 0.45 + 2, but
  // within the pair's reach of 0.9 + 2.01 = 2.91. A sweep that allowed for a single radius would
  // lose the pair.
  const std::int64_t radius = 0x73333300;
  EnemyFight f(WorldBuilder()
                   .Player(At(30, 0))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Enemy(EnemyKind::Runner,
                          Vec2(SimScalar::FromRaw(2 * radius) + SimScalar::Decimal("1.875"),
                               SimScalar::Zero))
                   .Build());
  f.World().Enemies[1]->FreezeEndTick = 50;
  const auto [swept, plain, before] = SweptAndPlain(f, 2);
  EXPECT_EQ(swept, plain);
  EXPECT_GT(std::get<3>(swept)[0], SimScalar::Zero);
}

// How many members ended with a sum that is not zero, by kind of push. Callers check these counts,
// so that a layout in which nobody touches cannot pass by comparing zeros.
struct CrowdCounts {
  int Pushed = 0;
  int Spaced = 0;
  int Blocked = 0;
};

// Every accumulator of the gather against the pair test run on all pairs,
// from the same generator state, with the same draws; how many members each
// kind of push reached.
CrowdCounts ExpectGatherMatchesAllPairs(const WorldBuilder& builder, int count) {
  EnemyFight skipped(builder.Build());
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(skipped.World(), count, 1, false);
  const auto n = static_cast<std::size_t>(count);
  const std::vector<Vec2> separation(crowd.Separation.begin(), crowd.Separation.begin() + n);
  const std::vector<Vec2> space(crowd.Space.begin(), crowd.Space.begin() + n);
  const std::vector<SimScalar> block(crowd.BlockStrength.begin(), crowd.BlockStrength.begin() + n);

  EnemyFight every(builder.Build());
  // Taken before the gather, which makes draws of its own. Restoring it lets the plain loop repeat
  // those draws from the same start, while the rest of the gather's results serve as its inputs.
  const std::uint32_t start = every.World().RandomState();
  sim::EnemySystem::Crowd& again = sim::EnemySystem::Gather(every.World(), count, 1, false);
  every.World().RestoreRandomState(start);
  for (std::size_t i = 0; i < n; ++i) {
    again.Separation[i] = Vec2::Zero;
    again.Space[i] = Vec2::Zero;
    again.BlockStrength[i] = SimScalar::Zero;
  }
  for (int i = 0; i < count; ++i) {
    const EnemyState& a = *every.World().Enemies[static_cast<std::size_t>(i)];
    if (!a.Alive() || a.Moving()) continue;
    for (int j = i + 1; j < count; ++j) {
      const EnemyState& b = *every.World().Enemies[static_cast<std::size_t>(j)];
      if (b.Alive() && !b.Moving())
        sim::EnemySystem::PairInteract(every.World(), again, i, j, a, b);
    }
  }
  // Coincident pairs are the ones that draw, so a different state would mean that such a pair was
  // skipped or tested twice.
  EXPECT_EQ(every.World().RandomState(), skipped.World().RandomState());
  CrowdCounts counts;
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.Separation[i], separation[i]);
    EXPECT_EQ(again.Space[i], space[i]);
    EXPECT_EQ(again.BlockStrength[i], block[i]);
    counts.Pushed += separation[i] != Vec2::Zero ? 1 : 0;
    counts.Spaced += space[i] != Vec2::Zero ? 1 : 0;
    counts.Blocked += block[i] > SimScalar::Zero ? 1 : 0;
  }
  return counts;
}

// The gather skips pairs farther apart on an axis than their reach; every
// accumulator must match the pair test run on every pair. Columns of Runners
// and Bruisers sit at gaps from overlapping to a raw past the reach, in
// layouts of 20 (all pairs) and of 30 (the grid).
TEST(EnemySystemCrowd, AxisReachSkipsOnlyPairsThatDoNothing) {
  const SimScalar reachGap = SimScalar(2) + SimScalar::FromRaw(42949672);  // 2.01
  // Distances between the edges of two bodies, from an overlap to one raw past the reach. The
  // values a raw to either side of 2 and 2.01 would show a comparison that is strict on one path
  // and not on the other.
  const std::vector<SimScalar> gaps = {-SimScalar::Decimal("0.25"),
                                       SimScalar::Decimal("0.25"),
                                       SimScalar::Decimal("1.5"),
                                       SimScalar(2) - SimScalar::FromRaw(1),
                                       SimScalar(2),
                                       reachGap - SimScalar::FromRaw(1),
                                       reachGap,
                                       reachGap + SimScalar::FromRaw(1)};
  for (const int count : {20, 30}) {
    SCOPED_TRACE(count);
    WorldBuilder builder;
    builder.Player(At(3, 36));
    SimScalar y = SimScalar::Zero;
    SimScalar previous = SimScalar::Zero;
    for (int k = 0; k < count; ++k) {
      const EnemyKind kind = k % 4 == 3 ? EnemyKind::Bruiser : EnemyKind::Runner;
      const SimScalar radius = sim::EnemyCatalog::Get(kind).Radius;
      if (k % 10 == 0) {
        y = SimScalar::Zero;
      } else {
        // Both radii are added, so the gap is exactly the listed one whichever kinds meet. For k =
        // 1, two Runners: 0 + 0.45 + 0.45 + 0.25 = 1.15.
        y = y + previous + radius + gaps[static_cast<std::size_t>(k % gaps.size())];
      }
      previous = radius;
      // Columns 2.5 apart walking up them, every other enemy a raw aside.
      builder.Enemy(
          kind, Vec2(SimScalar(k / 10) * SimScalar::Decimal("2.5") + SimScalar::FromRaw(k % 2), y));
    }
    const CrowdCounts counts = ExpectGatherMatchesAllPairs(builder, count);
    EXPECT_GT(counts.Pushed, 0);
    EXPECT_GT(counts.Spaced, 0);
    EXPECT_GT(counts.Blocked, 0);
  }
}

// The falloffs' products stand for quotients by 0.5 and by 2.
TEST(EnemySystemCrowd, HalvingAndDoublingMatchTheQuotients) {
  const SimScalar half = SimScalar::Decimal("0.5");
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int k = 0; k < 4000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Magnitudes from a raw to well past any distance, both signs.
    const int shift = k % 50;
    // At most 50 bits are kept, so doubling stays well inside 64 bits. The growing shift brings
    // the values down to a few raws, where an odd last bit shows how each form rounds.
    const auto raw = static_cast<std::int64_t>(state >> (14 + shift)) * (k % 2 == 0 ? 1 : -1);
    const SimScalar v = SimScalar::FromRaw(raw);
    SCOPED_TRACE(raw);
    EXPECT_EQ((v * 2).Raw, (v / half).Raw);
    EXPECT_EQ((v * half).Raw, (v / 2).Raw);
  }
}

// Crowds on either side of the grid's threshold and well past it, with
// coincident pairs that draw directions, so the order of the pairs shows.
TEST(EnemySystemCrowd, CrowdsAroundTheGridMatchAllPairsAndTheirDraws) {
  for (const int count : {23, 24, 90}) {
    SCOPED_TRACE(count);
    WorldBuilder builder;
    builder.Player(At(4, 60));
    // There are 7 x 3 = 21 spots, so enemy k + 21 lands on enemy k. With 23 enemies two pairs
    // coincide; with 90 a spot holds four or five.
    for (int k = 0; k < count; ++k)
      builder.Enemy(k % 5 == 4 ? EnemyKind::Bruiser : EnemyKind::Runner,
                    Vec2(SimScalar(k % 7) * SimScalar::Decimal("0.75"),
                         SimScalar(k / 7 % 3) * SimScalar::Decimal("0.875")));
    EXPECT_GT(ExpectGatherMatchesAllPairs(builder, count).Pushed, count / 4);
  }
}

// The walk's step over one tick against the two operations it stands for:
// raws around multiples of the tick's odd factor (where nothing truncates),
// generated magnitudes of every size, and the edge where the quotient
// leaves the range, which must fail as the expression does.
TEST(EnemySystemStep, ThroughTickRateMatchesTheQuotientTimesTheTick) {
  const SimScalar dt = sim::Tuning::TickSeconds;
  // Gives the type and message of a thrown sim::Exception as text, or an empty text if nothing was
  // thrown. Comparing the texts checks that both forms fail in the same way, not just on the same
  // input.
  const auto failure = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const sim::Exception& e) {
      return std::string(typeid(e).name()) + ": " + e.what();
    }
    return "";
  };
  // 8947849 is 143165584 / 16, so its multiples divide exactly: 8947849 x 2^32 / 143165584 is
  // 2^28. One raw to either side the division starts to truncate.
  std::vector<std::int64_t> raws = {0,         1,         -1,
                                    8947849,   -8947849,  8947848,
                                    8947850,   143165584, 2 * 143165584 + 1,
                                    INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // Divided by the tick, edge gives 2^31 units, a raw of 2^63, one more than INT64_MAX; edge - 1
  // still fits. The negative range goes one further, so both signs are tried.
  const std::int64_t edge = std::int64_t{143165584} << 31;
  for (const std::int64_t d : {-2, -1, 0, 1}) {
    raws.push_back(edge + d);
    raws.push_back(-(edge + d));
  }
  for (std::int64_t k = 1; k < 2000; ++k) {
    raws.push_back(k * 8947849 * 37);
    raws.push_back(-k * 8947849 + (k % 3) - 1);
  }
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int k = 0; k < 20000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto raw = static_cast<std::int64_t>(state >> (k % 63));
    raws.push_back(k % 2 == 0 ? raw : -raw);
  }
  int failed = 0;
  for (const std::int64_t raw : raws) {
    SCOPED_TRACE(raw);
    // The axes get different values, so that mixing them up would show.
    const Vec2 step(SimScalar::FromRaw(raw), SimScalar::FromRaw(raw / 3));
    Vec2 expected, got;
    // The division and the product both truncate, so the result need not equal the step: a raw of
    // 1 becomes 29 and then 0. ThroughTickRate has to reproduce that loss, not repair it.
    const std::string former = failure([&] { expected = (step / dt) * dt; });
    EXPECT_EQ(failure([&] { got = sim::EnemySystem::detail::ThroughTickRate(step); }), former);
    if (former.empty()) {
      EXPECT_EQ(got, expected);
    } else {
      ++failed;
    }
  }
  // Makes sure that the failing side was really visited, since equal empty texts alone would prove
  // nothing about it.
  EXPECT_GT(failed, 100);
}

TEST(EnemySystemCrowd, TwentyThreeMembersUseAllPairs) {
  WorldBuilder builder;
  for (int k = 0; k < 23; ++k) builder.Enemy(EnemyKind::Runner, At(3 * k, 0));
  EnemyFight f(builder.Build());
  sim::EnemySystem::Crowd& crowd = f.World().Query.Crowd;
  // The grid is asked for without a gather, so the crowd has to be reset for the count first, and
  // again once the 24th enemy has been spawned.
  sim::EnemySystem::ResetCrowd(crowd, 23);
  EXPECT_FALSE(sim::EnemySystem::TryBuildPairGrid(crowd, f.World(), 23));
  f.World().SpawnEnemy(EnemyKind::Runner, At(3 * 23, 0), sim::EnemyModifier::None);
  sim::EnemySystem::ResetCrowd(crowd, 24);
  EXPECT_TRUE(sim::EnemySystem::TryBuildPairGrid(crowd, f.World(), 24));
}

TEST(EnemySystemCrowd, TrailingZerosFindsTheLowestBit) {
  for (int p = 0; p < 64; ++p) {
    SCOPED_TRACE(p);
    // Bit 63 is set as well, so an answer that finds the highest bit would fail. For p = 63 it is
    // the sole bit.
    EXPECT_EQ(sim::EnemySystem::TrailingZeros((1ull << p) | (p < 63 ? 1ull << 63 : 0)), p);
  }
}

// The pair test as it stood before it shared one direction between the push
// and the spacing and before it skipped Blocks for enemies that do not walk.
void FormerPairInteract(sim::SimWorld& world, sim::EnemySystem::Crowd& crowd, int i, int j,
                        const EnemyState& a, const EnemyState& b) {
  namespace Enemy = sim::EnemySystem;
  namespace Tuning = sim::Tuning;
  const auto ui = static_cast<std::size_t>(i);
  const auto uj = static_cast<std::size_t>(j);
  // The margin is about 0.01. Centres no more than about 0.0001 apart, the value below, count as
  // coincident, since their difference is too short to give a direction.
  const SimScalar margin = SimScalar::FromRaw(42949672);
  const SimScalar coincident = SimScalar::FromRaw(429496);
  const SimScalar half = SimScalar::Decimal("0.5");
  const Vec2 d = a.Position - b.Position;
  const SimScalar reach = a.Radius + b.Radius + SimScalar(2) + margin;
  // Comparing squares spares the square root for pairs out of reach. Two Runners stop mattering to
  // each other past 0.9 + 2.01 = 2.91.
  if (d.LengthSquared() > reach * reach) return;
  const SimScalar dist = d.Length();
  const SimScalar overlap = a.Radius + b.Radius - dist;
  if (overlap > SimScalar::Zero) {
    // n points from b to a, so a is pushed along it and b against it, by half the overlap each.
    // The draw happens for coincident centres alone, which ties the generator's state to the order
    // in which such pairs arrive here.
    const Vec2 n = dist > coincident ? d / dist : Enemy::RandomDirection(world);
    const Vec2 push = n * (overlap * half);
    crowd.Separation[ui] = crowd.Separation[ui] + push;
    crowd.Separation[uj] = crowd.Separation[uj] - push;
  }
  // A body flagged 0 has had its push above, but takes no part in spacing, firing spread or
  // blocking. Coincident centres stop here too, before the division by dist.
  if (crowd.Body[ui] == 0 || crowd.Body[uj] == 0 || dist <= coincident) return;
  const Vec2 n = d / dist;
  const SimScalar gap = -overlap;
  // An overlap counts as gap 0; otherwise the falloffs below would rise above their full value.
  const SimScalar positiveGap = sim::SimMath::Max(SimScalar::Zero, gap);
  if (gap < Tuning::EnemySpaceGap) {
    // Full weight at contact, half of it at a gap of 0.25 and none at 0.5.
    const SimScalar w = Tuning::EnemySpaceWeight * (1 - positiveGap * 2);
    const SimScalar wa = Enemy::SpaceWeight(a);
    const SimScalar wb = Enemy::SpaceWeight(b);
    const bool even = !a.Heavy && !b.Heavy;
    // Each side is moved by the other's weight, so the heavier one moves less: weights 3 and 1
    // turn the total of 2w into 0.5w and 1.5w. Two light bodies get w each.
    const SimScalar toA = even ? w : ((w * 2) * wb) / (wa + wb);
    const SimScalar toB = even ? w : ((w * 2) * wa) / (wa + wb);
    crowd.Space[ui] = crowd.Space[ui] + n * toA;
    crowd.Space[uj] = crowd.Space[uj] - n * toB;
  }
  // The spread needs one shared target, and id 0 is ruled out so that two enemies without a target
  // do not match. The comparison is strict while the one for blocking is not: at a gap of exactly
  // the look-ahead the spread is skipped and Blocks still runs.
  if (gap < Tuning::EnemyBlockLookAhead && crowd.Target[ui].Id != 0 &&
      crowd.Target[ui].Id == crowd.Target[uj].Id && Enemy::FiringPosition(a) &&
      Enemy::FiringPosition(b)) {
    const SimScalar s = 1 - positiveGap * half;
    crowd.FiringSpace[ui] = crowd.FiringSpace[ui] + n * s;
    crowd.FiringSpace[uj] = crowd.FiringSpace[uj] - n * s;
  }
  if (gap <= Tuning::EnemyBlockLookAhead) {
    // Asked once from either side, because a walker can have the other in its way without being in
    // the other's.
    Enemy::Blocks(crowd, i, j, a, b, gap);
    Enemy::Blocks(crowd, j, i, b, a, gap);
  }
}

// Crowded layouts with coincident and overlapping bodies, every kind of
// walker, retreat, pace, share and target: each accumulator and the
// generator's state must match the former pair test bit for bit.
TEST(EnemySystemCrowd, PairTestMatchesTheFormerOne) {
  const EnemyKind kinds[] = {EnemyKind::Runner, EnemyKind::Bruiser, EnemyKind::Spitter,
                             EnemyKind::Bombardier, EnemyKind::Shielder};
  // A fixed start makes the run repeatable, so the layout number in a failure is enough to find
  // the case again.
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  const auto scalar = [&next](std::int64_t unitsBelow) {
    return SimScalar::FromRaw(static_cast<std::int64_t>(next(std::uint64_t(unitsBelow) << 32)) -
                              (unitsBelow << 31));
  };
  constexpr int kCount = 14;
  for (int layout = 0; layout < 60; ++layout) {
    SCOPED_TRACE(layout);
    WorldBuilder builder;
    builder.Player(At(0, 30));
    for (int k = 0; k < kCount; ++k) {
      // A few share one spot; the rest crowd a 6 x 6 square.
      const Vec2 at =
          k > 0 && next(5) == 0 ? Vec2(SimScalar(1), SimScalar(1)) : Vec2(scalar(6), scalar(6));
      builder.Enemy(kinds[next(5)], at);
    }
    EnemyFight fast(builder.Build());
    EnemyFight former(builder.Build());
    // One crowd is the world's own and the other stands alone. Neither goes through Gather, so the
    // entries that the pair tests read are all filled by hand below.
    sim::EnemySystem::Crowd& crowd = fast.World().Query.Crowd;
    sim::EnemySystem::ResetCrowd(crowd, kCount);
    sim::EnemySystem::Crowd reference;
    sim::EnemySystem::ResetCrowd(reference, kCount);
    for (std::size_t k = 0; k < kCount; ++k) {
      const Vec2 walk = next(4) == 0 ? Vec2::Zero : Vec2(scalar(2), scalar(2));
      const sim::EnemyTarget target =
          next(3) == 0
              ? sim::EnemyTarget::None
              : sim::EnemyTarget(1 + static_cast<int>(next(2)), Vec2(scalar(20), scalar(20)),
                                 SimScalar::Decimal("0.5"), false);
      // Values are drawn once and written to both crowds. Drawing inside this loop would give the
      // two tests different inputs.
      for (sim::EnemySystem::Crowd* c : {&crowd, &reference}) {
        c->Walk[k] = walk;
        c->Target[k] = target;
      }
      const std::uint8_t retreat = next(4) == 0 ? 1 : 0;
      const std::uint8_t body = next(8) == 0 ? 0 : 1;
      const SimScalar pace = scalar(4);
      const SimScalar share = next(3) == 0 ? SimScalar::Zero : scalar(2);
      for (sim::EnemySystem::Crowd* c : {&crowd, &reference}) {
        c->Retreat[k] = retreat;
        c->Body[k] = body;
        c->Pace[k] = pace;
        c->StopShare[k] = share;
      }
    }
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j) {
        // Both tests get the pairs in the same order, in worlds built alike, so coincident pairs
        // have to draw the same directions in both.
        sim::EnemySystem::PairInteract(fast.World(), crowd, i, j, *fast.World().Enemies[i],
                                       *fast.World().Enemies[j]);
        FormerPairInteract(former.World(), reference, i, j, *former.World().Enemies[i],
                           *former.World().Enemies[j]);
      }
    EXPECT_EQ(fast.World().RandomState(), former.World().RandomState());
    for (std::size_t k = 0; k < kCount; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(crowd.Separation[k], reference.Separation[k]);
      EXPECT_EQ(crowd.Space[k], reference.Space[k]);
      EXPECT_EQ(crowd.FiringSpace[k], reference.FiringSpace[k]);
      EXPECT_EQ(crowd.BlockStrength[k], reference.BlockStrength[k]);
    }
  }
}

// The pair test decides the push, the spacing, the firing spread and the
// block from the squared length: walk the length across each of those edges
// raw by raw, on an axis and off it, against the former test.
TEST(EnemySystemCrowd, PairTestMatchesTheFormerOneAtEveryEdge) {
  WorldBuilder builder;
  builder.Player(At(0, 30));
  builder.Enemy(EnemyKind::Spitter, At(0, 0));
  builder.Enemy(EnemyKind::Spitter, At(0, 0));
  EnemyFight fast(builder.Build());
  EnemyFight former(builder.Build());
  const SimScalar contact = fast.World().Enemies[0]->Radius + fast.World().Enemies[1]->Radius;
  // The centre distances at which a contribution starts or stops: touching for the push, then the
  // end of the spacing, then the end of the spread and the block.
  const SimScalar edges[] = {contact, contact + sim::Tuning::EnemySpaceGap,
                             contact + sim::Tuning::EnemyBlockLookAhead};
  // Near the direction (3/5, 4/5), and along x.
  const int across[][2] = {{3, 4}, {5, 0}};
  // The first walks straight at the second, toward a target behind it, so
  // the block is sure but for the gap.
  bool pushed = false, spaced = false, spread = false, blocked = false;
  for (const SimScalar edge : edges)
    for (const auto& way : across)
      for (std::int64_t step = -48; step <= 48; ++step) {
        const sim::EnemyTarget target(1, Vec2(SimScalar(-2 * way[0]), SimScalar(-2 * way[1])),
                                      SimScalar::Decimal("0.5"), false);
        // A unit vector from the first enemy toward the second, which stays at the origin; the
        // target lies 10 beyond it. Both enemies get this target, since the firing spread needs a
        // shared one.
        const Vec2 walk(SimScalar(-way[0]) / 5, SimScalar(-way[1]) / 5);
        SCOPED_TRACE(testing::Message() << edge.Raw << " " << way[0] << " " << step);
        // Along x a step changes the length by one raw; on the slanted way it changes it by about
        // 0.6, so the length is rounded differently there.
        const Vec2 at(edge * way[0] / 5 + SimScalar::FromRaw(step), edge * way[1] / 5);
        sim::EnemySystem::Crowd& crowd = fast.World().Query.Crowd;
        sim::EnemySystem::ResetCrowd(crowd, 2);
        sim::EnemySystem::Crowd reference;
        sim::EnemySystem::ResetCrowd(reference, 2);
        for (sim::EnemySystem::Crowd* c : {&crowd, &reference})
          for (std::size_t k = 0; k < 2; ++k) {
            c->Walk[k] = k == 0 ? walk : Vec2::Zero;
            c->Target[k] = target;
            c->Retreat[k] = 0;
            c->Body[k] = 1;
            c->Pace[k] = SimScalar::One;
            c->StopShare[k] = SimScalar::One;
          }
        for (EnemyFight* f : {&fast, &former}) {
          f->World().Enemies[0]->Position = at;
          f->World().Enemies[1]->Position = Vec2::Zero;
        }
        sim::EnemySystem::PairInteract(fast.World(), crowd, 0, 1, *fast.World().Enemies[0],
                                       *fast.World().Enemies[1]);
        FormerPairInteract(former.World(), reference, 0, 1, *former.World().Enemies[0],
                           *former.World().Enemies[1]);
        for (std::size_t k = 0; k < 2; ++k) {
          EXPECT_EQ(crowd.Separation[k], reference.Separation[k]);
          EXPECT_EQ(crowd.Space[k], reference.Space[k]);
          EXPECT_EQ(crowd.FiringSpace[k], reference.FiringSpace[k]);
          EXPECT_EQ(crowd.BlockStrength[k], reference.BlockStrength[k]);
        }
        // Collected over all steps, because the comparisons would also hold if neither test did
        // anything. Each contribution has to appear at least once.
        pushed = pushed || crowd.Separation[0] != Vec2::Zero;
        spaced = spaced || crowd.Space[0] != Vec2::Zero;
        spread = spread || crowd.FiringSpace[0] != Vec2::Zero;
        blocked = blocked || crowd.BlockStrength[0] > SimScalar::Zero;
      }
  EXPECT_TRUE(pushed && spaced && spread && blocked);
}

TEST(EnemySystemCrowd, WalkerKeepsTheStrongerOfTwoBlocks) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, 20))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Enemy(EnemyKind::Bruiser, At(0, 2))
                   .Enemy(EnemyKind::Bruiser, At(1, 3))
                   .Build());
  // The second Bruiser stands off to the side at a distance of about 3.16, a gap of 1.91, where
  // the falloff is down to about 0.04. The walker keeps the larger block, not the sum of both.
  sim::EnemySystem::Crowd& crowd = sim::EnemySystem::Gather(f.World(), 3, 1, false);
  // The bruisers are slower, so each blocks with full share; the one straight
  // ahead at gap 0.75 gives (1 - 0.75/2) x 1.
  EXPECT_EQ(crowd.BlockStrength[0], SimScalar::Decimal("0.625"));
}

TEST(EnemySystem, TheFlowFieldFollowsThePlayersEveryFifthTick) {
  auto sim = WorldBuilder()
                 .Room(std::make_shared<const sim::RoomShape>(
                     std::vector<sim::Box>{}, sim::Circle(Vec2::Zero, SimScalar(20)),
                     std::vector<sim::Box>{}, -1))
                 .Player(At(-10, 0))
                 .Enemy(EnemyKind::Runner, At(10, 10))
                 .Build();
  sim::SimWorld& world = sim->World();
  sim::PlayerState& player = *world.Players[0];
  std::vector<sim::PendingHit> hits;
  std::vector<int> built;
  Vec2 seededAt{};
  // The world's tick is the loop counter itself, as Step leaves it alone.
  for (world.Tick = 0; world.Tick <= 10; ++world.Tick) {
    player.Position = At(-10 + world.Tick, 0);  // a metre a tick
    sim::EnemySystem::Step(world, hits);
    built.push_back(world.Flow().BuiltTick);
    // Moves along with a rebuild alone: the player is at -10, -5 and 0 on ticks 0, 5 and 10. On
    // the ticks between, the player has walked on, but distance 0 stays at the old spot.
    if (world.Flow().BuiltTick == world.Tick) seededAt = player.Position;
    // The seed stays where the player stood at the last rebuild.
    EXPECT_EQ(world.Flow().DistanceAt(seededAt), 0) << world.Tick;
  }
  EXPECT_EQ(built, (std::vector<int>{0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 10}));
  // After the rebuild at tick 10 the seed is (0, 0), so the spot one unit back must have a
  // distance again.
  EXPECT_NE(world.Flow().DistanceAt(At(-1, 0)), 0) << "the player's spot at tick 9";
}

}  // namespace
