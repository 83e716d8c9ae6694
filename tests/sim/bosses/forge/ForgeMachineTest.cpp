/*
 * Checks the Colossus's state machine as a table: which stages each attack has, how long they
 * last, what may interrupt them and what the boss may do meanwhile. A state is either a stage
 * alone, such as Staggered, or an attack paired with a stage. Most tests build a fresh machine
 * with ForgeMachine::Build and query its rows, and one also fetches the registered machine through
 * AiMachines.
 */
#include "sim/bosses/forge/ForgeMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "tests/support/SimMatchers.h"

namespace {

using namespace sim;
using sim_testing::ThrowsSim;

TEST(ForgeMachine, QueriesRefuseAttacksTheColossusDoesNotHave) {
  // Attacks of other enemies and None are refused by an exception that names the parameter. A
  // missing entry is thus caught at the query and does not turn into an empty stage list or a zero
  // length.
  for (const AiAttack attack :
       {AiAttack::RivetShot, AiAttack::BellowsBlast, AiAttack::HoundBite, AiAttack::None}) {
    SCOPED_TRACE(ToString(attack));
    EXPECT_THAT([&] { ForgeMachine::Stages(attack); },
                ThrowsSim<ArgumentOutOfRangeException>("not a Colossus attack", "attack"));
    EXPECT_THAT([&] { ForgeMachine::WindUp(attack); },
                ThrowsSim<ArgumentOutOfRangeException>("not a Colossus attack", "attack"));
    EXPECT_THAT([&] { ForgeMachine::Recovery(attack); },
                ThrowsSim<ArgumentOutOfRangeException>("not a Colossus attack", "attack"));
  }
}

TEST(ForgeMachine, BuildsTenFixedRowsAndEveryAttackStage) {
  const AiMachine m = ForgeMachine::Build();
  EXPECT_EQ(m.Kind, EnemyKind::ForgeBoss);
  EXPECT_EQ(m.StopDistance, Tuning::ForgeStopRange);
  // Ten rows are stages without an attack, and 31 are the stages of the eight attacks added
  // together. Adding a stage changes this sum and the 41 below.
  EXPECT_EQ(m.Rows.size(), 10u + 31u);
  ASSERT_EQ(m.Attacks.size(), 8u);
  EXPECT_EQ(m.Attacks.back().Attack, AiAttack::Overheat);
  const std::vector<AiStage> overheat{AiStage::Stand, AiStage::WindUp, AiStage::Bursting,
                                      AiStage::Recovery};
  EXPECT_EQ(m.Attack(AiAttack::Overheat).Stages, overheat);
  // The six are chase, wind-up, growing, fuse, bursting and recovery.
  EXPECT_EQ(m.Attack(AiAttack::GreatForging).Stages.size(), 6u);
  EXPECT_EQ(m.Next(StateId(AiStage::RiftOpening)), StateId(AiStage::Emerging));
  EXPECT_EQ(m.Next(StateId(AiAttack::Overheat, AiStage::Stand)),
            StateId(AiAttack::Overheat, AiStage::WindUp));
  // The fights are registered before the machine is looked up by enemy kind.
  RegisterBossFights();
  // Comparing addresses shows that repeated lookups return the same stored machine and do not
  // build another.
  EXPECT_EQ(&AiMachines::For(EnemyKind::ForgeBoss), &AiMachines::For(EnemyKind::ForgeBoss));
  EXPECT_EQ(AiMachines::For(EnemyKind::ForgeBoss).Rows.size(), 41u);
}

TEST(ForgeMachine, StaggeredTakesEveryTriggerButASecondStagger) {
  const AiMachine m = ForgeMachine::Build();
  const StateId staggered(AiStage::Staggered);
  StateId to;
  // Staggered has its own interrupt list without Stagger, so a stagger cannot be restarted while
  // it lasts.
  EXPECT_FALSE(m.TryInterrupt(staggered, AiTrigger::Stagger, to));
  ASSERT_TRUE(m.TryInterrupt(staggered, AiTrigger::PhaseChange, to));
  EXPECT_EQ(to, StateId(AiStage::Sunk));
  ASSERT_TRUE(m.TryInterrupt(staggered, AiTrigger::Ultimate, to));
  // The ultimate is entered at its chase stage, not at the wind-up, so the boss first goes to its
  // place.
  EXPECT_EQ(to, StateId(AiAttack::GreatForging, AiStage::Chase));
  ASSERT_TRUE(m.TryInterrupt(staggered, AiTrigger::Death, to));
  EXPECT_EQ(to, StateId(AiStage::Dead));
  // An attack stage takes the full list from its group.
  ASSERT_TRUE(m.TryInterrupt(StateId(AiAttack::Stomp, AiStage::Stomping), AiTrigger::Stagger, to));
  EXPECT_EQ(to, staggered);
  // Dead refuses even Death, so a boss cannot die a second time.
  EXPECT_FALSE(m.TryInterrupt(StateId(AiStage::Dead), AiTrigger::Death, to));
}

TEST(ForgeMachine, OnlyTheUltimatesRecoveryIsTargetable) {
  const AiMachine m = ForgeMachine::Build();
  for (const AiStage stage : ForgeMachine::Stages(AiAttack::GreatForging)) {
    SCOPED_TRACE(ToString(stage));
    // From the chase to the last pulse the boss cannot be targeted, and recovery is the stage that
    // opens it up again.
    EXPECT_EQ(m.Row(StateId(AiAttack::GreatForging, stage)).Targeted, stage == AiStage::Recovery);
  }
  EXPECT_TRUE(m.Row(StateId(AiAttack::HammerSlam, AiStage::WindUp)).Targeted);
}

TEST(ForgeMachine, RowsCarryTheirLengths) {
  // One expected row: how its length is determined and the seconds stored with it. Caller rows
  // store zero, because their length is supplied from outside the table.
  struct Case {
    StateId Id;
    DurationKind Kind;
    SimScalar Seconds;
  };
  const Case cases[] = {
      {StateId(AiAttack::HammerSlam, AiStage::Active), DurationKind::Seconds,
       Tuning::HammerCascadeSeconds},
      {StateId(AiAttack::ForgeSweep, AiStage::Active), DurationKind::Caller, SimScalar::Zero},
      {StateId(AiAttack::GreatForging, AiStage::WindUp), DurationKind::Scaled, SimScalar(5)},
      {StateId(AiAttack::FurnaceVent, AiStage::WindUp), DurationKind::Scaled, SimScalar(2)},
      {StateId(AiAttack::Stomp, AiStage::WindUp), DurationKind::Scaled, SimScalar(1)},
      {StateId(AiAttack::AnvilToss, AiStage::Flight), DurationKind::Scaled, SimScalar(1)},
      {StateId(AiAttack::Overheat, AiStage::Bursting), DurationKind::Scaled, SimScalar(2)},
      {StateId(AiAttack::GreatForging, AiStage::Bursting), DurationKind::Seconds, SimScalar(2)},
      {StateId(AiAttack::GreatForging, AiStage::Fuse), DurationKind::Seconds,
       SimScalar::Decimal("0.5")},
      {StateId(AiAttack::Overheat, AiStage::Stand), DurationKind::Seconds, SimScalar(6)},
      {StateId(AiAttack::GreatForging, AiStage::Chase), DurationKind::Caller, SimScalar::Zero},
      {StateId(AiAttack::AnvilToss, AiStage::Turn), DurationKind::Caller, SimScalar::Zero},
      {StateId(AiAttack::FurnaceVent, AiStage::Recovery), DurationKind::Seconds, SimScalar(1)},
  };
  const AiMachine m = ForgeMachine::Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Id));
    const StateRow& row = m.Row(c.Id);
    EXPECT_EQ(row.Duration.Kind, c.Kind);
    EXPECT_EQ(row.Duration.Seconds, c.Seconds);
  }
  const StateRow& stomping = m.Row(StateId(AiAttack::Stomp, AiStage::Stomping));
  // Compares the whole flag set, so an extra permission fails as well as a missing one. Stomping
  // both moves and turns, while the turn before an anvil toss may do nothing but turn.
  EXPECT_EQ(stomping.Can, Can::Move | Can::Turn);
  EXPECT_EQ(m.Row(StateId(AiAttack::AnvilToss, AiStage::Turn)).Can, Can::Turn);
  EXPECT_TRUE(m.Row(StateId(AiStage::Intro)).HoldsPlayers);
  EXPECT_FALSE(m.Row(StateId(AiStage::SeatStep)).Targeted);
}

}  // namespace
