/*
 * Drives one enemy at a time through its dash, rush or leap by calling the EnemySystem functions
 * directly, without running whole ticks. A test usually calls Aim to put the enemy into a wind-up,
 * then a starter such as StartDash, and then the per-tick function after setting World().Tick by
 * hand. Outcomes are read from the enemy's state and from World().Events, which pile up until a
 * test clears them, so the hits of a whole attack can be counted at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySystem.h"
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
namespace EnemySystem = sim::EnemySystem;

// The hits that landed on players so far.
std::vector<sim::SimEvent> PlayerHits(EnemyFight& f) {
  return sim_testing::EventsOf(f.World(), SimEventType::PlayerHit);
}

// Puts the enemy into its attack's travel, aimed north from where it stands.
void Aim(EnemyFight& f, EnemyState& e, Vec2 point) {
  // Stands in for StartWindUp, with a fixed aim. Target id 1 is set even in tests that build no
  // player; there it still shows up as Other in the EnemyAttacked event.
  sim::EnemyAi::Enter(f.World(), e, StateId(sim::AiAttacks::Of(e.Attack), AiStage::WindUp), 30);
  e.AttackOrigin = e.Position;
  e.AttackDirection = At(0, 1);
  e.AttackPoint = point;
  e.AttackTargetId = 1;
}

TEST(EnemySystemCharges, TheDashsAttackedOutcomeCarriesItsStrike) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, Vec2::Zero);
  EnemySystem::StartDash(f.World(), e);
  ASSERT_EQ(f.World().RoomOutcomes.size(), 1u);
  ASSERT_TRUE(f.World().RoomOutcomes[0].Strike.has_value());
  const sim::EnemyStrike& strike = *f.World().RoomOutcomes[0].Strike;
  const sim::Capsule shape = sim::EnemyAttacks::Shape(e, f.World().Tick);
  EXPECT_EQ(strike.Kind, EnemyKind::Runner);
  EXPECT_EQ(strike.Shape.A, shape.A);
  EXPECT_EQ(strike.Shape.B, shape.B);
  EXPECT_EQ(strike.Shape.Radius, shape.Radius);
  EXPECT_EQ(strike.Origin, At(0, 0));
  EXPECT_EQ(strike.Direction, At(0, 1));
}

TEST(EnemySystemCharges, DashCoversItsLengthInThreeTicks) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Runner, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, Vec2::Zero);
  EnemySystem::StartDash(f.World(), e);
  // Aim passed a zero point, so this value is StartDash's own: the origin plus the direction times
  // LungeLength.
  EXPECT_EQ(e.AttackPoint, Vec2(SimScalar(0), sim::Tuning::LungeLength));
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiAttack::Lunge, AiStage::Dash), 0, 3}));
  ASSERT_EQ(f.World().Events.size(), 1u);
  EXPECT_EQ(
      f.World().Events[0],
      (sim::SimEvent{
          .Type = SimEventType::EnemyAttacked, .Subject = e.Id, .Other = 1, .Position = At(0, 0)}));
  // The state runs from tick 0 to tick 3. Ticks 1 and 2 must leave the runner dashing; the call at
  // tick 3 finishes the travel, returns to Idle and starts the 30-tick cooldown from there, giving
  // 33.
  for (int t = 1; t <= 2; ++t) {
    f.World().Tick = t;
    EnemySystem::Dash(f.World(), e);
    EXPECT_EQ(e.Ai.State.Stage, AiStage::Dash);
  }
  f.World().Tick = 3;
  EnemySystem::Dash(f.World(), e);
  EXPECT_EQ(e.Position.Y, sim::Tuning::LungeLength);
  EXPECT_EQ(e.Ai.State, StateId::Idle);
  EXPECT_EQ(e.NextAttackTick, 3 + 30);
  EXPECT_TRUE(PlayerHits(f).empty());
}

TEST(EnemySystemCharges, DashHitsEachPlayerOnce) {
  // At 0.875 to either side of the lane the first two players are struck; the third, 2 to the
  // side, is out of reach.
  const SimScalar side = SimScalar::Decimal("0.875");
  EnemyFight f(WorldBuilder()
                   .Player(Vec2(side, SimScalar(2)))
                   .Player(Vec2(-side, SimScalar(2)))
                   .Player(Vec2(SimScalar(2), SimScalar(2)))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, Vec2::Zero);
  EnemySystem::StartDash(f.World(), e);
  for (int t = 1; t <= 6 && e.Ai.State.Stage == AiStage::Dash; ++t) {
    f.World().Tick = t;
    EnemySystem::Dash(f.World(), e);
  }
  const std::vector<sim::SimEvent> hits = PlayerHits(f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Subject, 1);
  EXPECT_EQ(hits[1].Subject, 2);
  EXPECT_EQ(hits[0].Amount, SimScalar(8));
  // RushHits works as a set of bits here, one per player index: indexes 0 and 1 give 1 + 2 = 3,
  // where a count would be 2.
  EXPECT_EQ(e.RushHits, 3);
  EXPECT_EQ(e.Ai.State, StateId::Idle);
}

TEST(EnemySystemCharges, DashBlockedOnItsFirstTickEndsAtOnce) {
  EnemyFight f(WorldBuilder()
                   .Player(Vec2(SimScalar(0), SimScalar::Decimal("0.9375")))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, Vec2::Zero);
  EnemySystem::StartDash(f.World(), e);
  f.World().Tick = 1;
  // The player stands 0.9375 straight ahead, so the first step is blocked. The dash ends at tick 1
  // rather than 3, the cooldown runs from there (1 + 30 = 31), and the player in the way is still
  // hit.
  EnemySystem::Dash(f.World(), e);
  EXPECT_EQ(e.Ai.State, StateId::Idle);
  EXPECT_EQ(e.NextAttackTick, 31);
  EXPECT_EQ(PlayerHits(f).size(), 1u);
}

TEST(EnemySystemCharges, RushPassesThroughPlayersHittingEachOnce) {
  EnemyFight f(
      WorldBuilder().Player(At(0, 3)).Player(At(1, 6)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, At(0, 10));
  EnemySystem::StartRush(f.World(), e);
  // 10 at 14 per second: 21 ticks.
  EXPECT_EQ(e.Ai.StateEndTick, 21);
  int ticks = 0;
  while (e.Ai.State.Stage == AiStage::Rush && ticks < 40) {
    f.World().Tick = ++ticks;
    EnemySystem::Rush(f.World(), e);
  }
  // One tick covers 14 / 30 = 0.4667, so 21 ticks reach only 9.8 and a 22nd covers the last 0.2.
  // The rush therefore ends on arrival, one tick past StateEndTick, and must stop exactly on the
  // aimed point.
  EXPECT_EQ(ticks, 22);  // 21.43 steps of 0.4667
  EXPECT_EQ(e.Position, At(0, 10));
  const std::vector<sim::SimEvent> hits = PlayerHits(f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Subject, 1);
  EXPECT_EQ(hits[1].Subject, 2);
  EXPECT_EQ(hits[0].Amount, SimScalar(18));
  EXPECT_EQ(e.StunEndTick, 0);  // its lane ended in open floor
  EXPECT_EQ(e.NextAttackTick, 22 + 60);
  EXPECT_EQ(f.World().Events.size(), 1u + 2u);
}

TEST(EnemySystemCharges, RushShovesOnlyPlayersThatAreNotImmune) {
  EnemyFight f(
      WorldBuilder().Player(At(0, 3)).Player(At(1, 6)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  sim::PlayerState& immune = *f.World().Players[0];
  const sim::PlayerState& plain = *f.World().Players[1];
  // Set beyond the loop's limit of 40 ticks, so the immunity cannot run out during the rush.
  immune.UnyieldingEndTick = 100;
  Aim(f, e, At(0, 10));
  EnemySystem::StartRush(f.World(), e);
  bool plainShoved = false;
  for (int ticks = 1; e.Ai.State.Stage == AiStage::Rush && ticks < 40; ++ticks) {
    f.World().Tick = ticks;
    EnemySystem::Rush(f.World(), e);
    EXPECT_EQ(immune.PushVelocity, Vec2::Zero) << "tick " << ticks;
    plainShoved = plainShoved || plain.PushVelocity != Vec2::Zero;
  }
  EXPECT_EQ(PlayerHits(f).size(), 2u);  // both were hit
  EXPECT_TRUE(plainShoved);
}

TEST(EnemySystemCharges, ShoveGoesToTheSideThePlayerStandsOn) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  e.AttackOrigin = At(0, 0);
  e.AttackDirection = At(0, 1);
  const Vec2 left = At(-25, 0);
  // The attack points north, so left is (-25, 0). These two calls pass the index that would give
  // the other side on the centre line, which shows that the index counts only for a player exactly
  // on that line.
  EXPECT_EQ(EnemySystem::ShoveVelocity(e, At(-1, 3), 1), left);
  EXPECT_EQ(EnemySystem::ShoveVelocity(e, At(1, 3), 0), -left);
  EXPECT_EQ(EnemySystem::ShoveVelocity(e, At(0, 3), 0), left);  // centre line, even index
  EXPECT_EQ(EnemySystem::ShoveVelocity(e, At(0, 3), 1), -left);
}

TEST(EnemySystemCharges, ChargeIntoAWallStunsForTwoSeconds) {
  auto room =
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(-5, 8), At(5, 9))},
                                             std::nullopt, std::vector<sim::Box>{}, 0);
  EnemyFight f(
      WorldBuilder().Room(room).Player(At(0, 5)).Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EnemyState& e = f.Enemy();
  // Uses the real wind-up rather than Aim, so StartWindUp chooses the charge's end point from the
  // player at (0, 5). The wall begins at y = 8, behind that player.
  EnemySystem::StartWindUp(f.World(), e, sim::EnemyTarget::Of(*f.World().Players[0]));
  f.World().Events.clear();
  f.World().Tick = 30;
  EnemySystem::Strike(f.World(), e, f.Hits);
  ASSERT_EQ(e.Ai.State, StateId(AiAttack::Charge, AiStage::Rush));
  while (e.Ai.State.Stage == AiStage::Rush && f.World().Tick < 60) {
    ++f.World().Tick;
    EnemySystem::Rush(f.World(), e);
  }
  const int end = f.World().Tick;
  // Both times count from the tick of impact. The state holds ticks and the event seconds: 60
  // ticks are its 2 seconds at 30 ticks per second.
  EXPECT_EQ(e.StunEndTick, end + 60);
  EXPECT_EQ(e.NextAttackTick, end + 60);
  const sim::SimEvent& stunned = f.World().Events.back();
  EXPECT_EQ(stunned.Type, SimEventType::EnemyStunned);
  EXPECT_EQ(stunned.Amount, SimScalar(2));
  EXPECT_EQ(stunned.Position, e.Position);
  EXPECT_EQ(PlayerHits(f).size(), 1u);
}

TEST(EnemySystemCharges, LeapFliesFifteenTicksAndStompsOnLanding) {
  EnemyFight f(WorldBuilder()
                   .Player(At(0, 6))
                   .Player(At(2, 6))
                   .Player(At(3, 6))
                   .Enemy(EnemyKind::Leaper, At(0, 0))
                   .Build());
  EnemyState& e = f.Enemy();
  Aim(f, e, At(0, 6));
  f.World().Tick = 30;
  EnemySystem::TakeOff(f.World(), e);
  // During a leap this field holds the flight length in ticks instead of the hit marks it holds in
  // a dash, and landing sets it back to 0. Code reading it must know which attack is running.
  EXPECT_EQ(e.RushHits, 15);
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiAttack::Leap, AiStage::Airborne), 30, 45}));
  ASSERT_EQ(f.World().Events.size(), 1u);
  EXPECT_EQ(f.World().Events[0].Type, SimEventType::EnemyLeapt);
  EXPECT_EQ(f.World().Events[0].Amount.Raw, 15LL * 143165584);
  f.World().Tick = 40;
  EnemySystem::Fly(f.World(), e);
  // 10 of 15 ticks along the way.
  EXPECT_EQ(e.Position.Y, SimScalar(6) * (SimScalar(10) / SimScalar(15)));
  EXPECT_FALSE(e.Targetable());
  f.World().Tick = 45;
  EnemySystem::Fly(f.World(), e);
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiAttack::Leap, AiStage::Recovery), 45, 60}));
  EXPECT_EQ(e.RushHits, 0);
  // The 45-tick cooldown starts at landing and overlaps the 15 ticks of recovery, so it ends at
  // tick 90, 30 ticks after recovery does.
  EXPECT_EQ(e.NextAttackTick, 45 + 45);
  // Players 1 and 2 are within the landing circle of 2; player 3 is not.
  const std::vector<sim::SimEvent> hits = PlayerHits(f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].Subject, 2);
  EXPECT_EQ(hits[0].Amount, SimScalar(12));
  // Pushed out of the player it landed on, back along the leap.
  EXPECT_EQ(e.Position, Vec2(SimScalar(0), SimScalar(6) - e.Radius - sim::Tuning::PlayerRadius));
  // The event keeps the landing point (0, 6), although the leaper has been pushed back from it.
  EXPECT_EQ(
      sim_testing::EventsOf(f.World(), SimEventType::EnemyAttacked).back(),
      (sim::SimEvent{
          .Type = SimEventType::EnemyAttacked, .Subject = e.Id, .Other = 1, .Position = At(0, 6)}));
}

TEST(EnemySystemCharges, BodiesLeaveOutDashingPlayersAndAddAnvils) {
  EnemyFight f(
      WorldBuilder().Player(At(0, 0)).Player(At(5, 0)).Enemy(EnemyKind::Anvil, At(9, 9)).Build());
  // The world is at tick 0, so a dash ending at tick 4 is still running and this player is left
  // out.
  f.World().Players[0]->DashEndTick = 4;
  int count = 0;
  const auto bodies = sim::EnemyBodies::FillBodies(f.World(), count, false, false, true);
  ASSERT_EQ(count, 2);
  // The bodies live in the world's scratch buffer, so the view must not be kept across another
  // fill. It is also longer than the list, so loops must stop at count and not at size().
  EXPECT_EQ(bodies.data(), f.World().StepBodyScratch.data());
  EXPECT_GE(bodies.size(), 4u);
  EXPECT_EQ(bodies[0].Position, At(5, 0));
  EXPECT_EQ(bodies[1].Position, At(9, 9));
}

TEST(EnemySystemCharges, RushSpeedFollowsTheKindsBaseSpeed) {
  EnemyFight f(WorldBuilder().Enemy(EnemyKind::Charger, At(0, 0)).Build());
  EXPECT_EQ(EnemySystem::RushSpeed(f.Enemy()), SimScalar(14));
  // Doubling the enemy's own Speed doubles the rush from 14 to 28, so a change to the speed
  // carries over to the charge.
  f.Enemy().Speed = f.Enemy().Speed * 2;
  EXPECT_EQ(EnemySystem::RushSpeed(f.Enemy()), SimScalar(28));
}

}  // namespace
