/*
 * Checks the state table that steers the Warden: which rows and attacks it has, which stages each
 * attack passes through, and which states may be interrupted. The tests read the registered
 * machine and run no simulation, so a change to the table shows up here as a wrong count, flag or
 * transition.
 */
#include "sim/bosses/warden/WardenMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>
#include "sim/bosses/BossFights.h"

#include "sim/core/Errors.h"
#include "sim/enemies/AiMachines.h"
#include "tests/support/SimMatchers.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::AiTrigger;
using sim::StateId;

// Registers the fights before the lookup, since For needs the Warden's entry. Several tests call
// this in one process, so registration has to bear being repeated.
const sim::AiMachine& Machine() {
  sim::RegisterBossFights();
  return sim::AiMachines::For(sim::EnemyKind::Warden);
}

TEST(WardenMachine, RegisteredUnderTheWardenKind) {
  const sim::AiMachine& m = Machine();
  EXPECT_EQ(m.Kind, sim::EnemyKind::Warden);
  EXPECT_EQ(m.StopDistance, sim::SimScalar::Zero);
  EXPECT_FALSE(m.Has(StateId(AiStage::Chase)));
  // 14 rows outside the attacks, then 5 turns + 9 wind-ups + 2 actives + 9 recoveries.
  EXPECT_EQ(m.Rows.size(), 14u + 25u);
  // One more than the nine wind-ups counted above: RiftHold comes on top and stands first in the
  // list.
  EXPECT_EQ(m.Attacks.size(), 10u);
  EXPECT_EQ(m.Attacks[0].Attack, AiAttack::RiftHold);
}

TEST(WardenMachine, StagesOfAnAttack) {
  using S = AiStage;
  // The two flags add Turn and Active; WindUp and Recovery are there either way, and the order is
  // fixed.
  EXPECT_EQ(sim::WardenMachine::Stages(true, true),
            (std::vector<S>{S::Turn, S::WindUp, S::Active, S::Recovery}));
  EXPECT_EQ(sim::WardenMachine::Stages(false, false), (std::vector<S>{S::WindUp, S::Recovery}));
  EXPECT_EQ(Machine().Attack(AiAttack::ThunderCall).Stages,
            (std::vector<S>{S::Turn, S::WindUp, S::Active, S::Recovery}));
  EXPECT_EQ(Machine().Attack(AiAttack::GlacialRing).Stages,
            (std::vector<S>{S::WindUp, S::Recovery}));
}

TEST(WardenMachine, RowFlags) {
  const sim::AiMachine& m = Machine();
  const sim::StateRow& nova = m.Row(StateId(AiAttack::VelmoraNova, AiStage::WindUp));
  // The nova aims at nobody, so neither its wind-up nor its active row needs a target.
  EXPECT_FALSE(nova.Targeted);
  EXPECT_EQ(nova.Duration.Kind, sim::DurationKind::Scaled);
  EXPECT_EQ(nova.Duration.Seconds, sim::SimScalar(5));
  EXPECT_FALSE(m.Row(StateId(AiAttack::VelmoraNova, AiStage::Active)).Targeted);
  // The volley may keep turning while it winds up, the rain may not.
  EXPECT_EQ(m.Row(StateId(AiAttack::ShardVolley, AiStage::WindUp)).Can, sim::Can::Turn);
  EXPECT_EQ(m.Row(StateId(AiAttack::EmberRain, AiStage::WindUp)).Can, sim::Can::None);
  EXPECT_TRUE(m.Row(StateId(AiStage::Intro)).HoldsPlayers);
  EXPECT_FALSE(m.Row(StateId(AiStage::Sunk)).HoldsPlayers);
  // A Caller duration is supplied by the code that enters the state, so the row holds no length of
  // its own.
  EXPECT_EQ(m.Row(StateId(AiStage::Teleport)).Duration.Kind, sim::DurationKind::Caller);
  // OnTimeout is dereferenced, so this row must have a follow-up state.
  EXPECT_EQ(*m.Row(StateId(AiStage::RiftOpening)).OnTimeout, StateId(AiStage::Emerging));
}

TEST(WardenMachine, UltimateTakenOnlyWhereTheWardenCanAct) {
  struct Case {
    StateId From;
    bool Taken;
  };
  // Idle, staggered, standing in the hold and attacking all give way to the ultimate. Element
  // changes, rift moves, the intro, sunk and dead do not.
  const std::vector<Case> cases{
      {StateId::Idle, true},
      {sim::WardenMachine::Staggered, true},
      {StateId(AiAttack::RiftHold, AiStage::Stand), true},
      {StateId(AiAttack::FlameSweep, AiStage::Turn), true},
      {StateId(AiAttack::ThunderCall, AiStage::Active), true},
      {StateId(AiStage::ElementTelegraph), false},
      {StateId(AiStage::RiftStep), false},
      {StateId(AiStage::Teleport), false},
      {StateId(AiStage::RiftOpening), false},
      {StateId(AiStage::Intro), false},
      {sim::WardenMachine::Sunk, false},
      {sim::WardenMachine::Dead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::ToString(c.From));
    StateId to{};
    EXPECT_EQ(Machine().TryInterrupt(c.From, AiTrigger::Ultimate, to), c.Taken);
    // The target is meaningful just when the interrupt was taken, so it is not compared otherwise.
    if (c.Taken) {
      EXPECT_EQ(to, sim::WardenMachine::Ultimate);
    }
  }
  StateId to{};
  // Death follows a rule of its own: Sunk refuses the ultimate yet still accepts death, while Dead
  // accepts neither and so cannot die twice.
  EXPECT_FALSE(Machine().TryInterrupt(sim::WardenMachine::Dead, AiTrigger::Death, to));
  EXPECT_TRUE(Machine().TryInterrupt(sim::WardenMachine::Sunk, AiTrigger::Death, to));
  EXPECT_EQ(to, sim::WardenMachine::Dead);
}

TEST(WardenMachine, WindUpOfANonAttackThrows) {
  EXPECT_EQ(sim::WardenMachine::WindUp(sim::WardenAttack::RimLash).Seconds, sim::SimScalar(2));
  // The matcher calls the lambda itself to catch the exception. Message and parameter name are
  // both compared, so rewording either one breaks the test.
  EXPECT_THAT(
      [] { sim::WardenMachine::WindUp(sim::WardenAttack::None); },
      sim_testing::ThrowsSim<sim::ArgumentOutOfRangeException>("not a Warden attack", "attack"));
}

}  // namespace
