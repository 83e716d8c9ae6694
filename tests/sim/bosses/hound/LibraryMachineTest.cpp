/*
 * Pins the boss's state table as plain data: row order, default stage lengths, flags and the
 * interrupts a state accepts. Most tests build a fresh machine with Build() and query it by
 * StateId, which is either a bare stage or an attack paired with a stage, so the same stage can
 * appear in several rows with different values. The first test also goes through the registered
 * lookup, and the last checks a locomotion predicate that depends on the same split between bare
 * and attack-owned stages.
 */
#include "sim/bosses/hound/LibraryMachine.h"

#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/bosses/hound/LibraryLocomotion.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::AiTrigger;
using sim::StateId;

TEST(LibraryMachine, HoldsEveryRowInOrder) {
  const sim::AiMachine m = sim::LibraryMachine::Build();
  EXPECT_EQ(m.Kind, sim::EnemyKind::LibraryBoss);
  EXPECT_EQ(m.StopDistance, sim::Tuning::HoundBiteReach);
  // The four groups are contiguous, so the indices below check their borders: 0 to 10 plain, 11 to
  // 13 zap, 14 to 54 attack stages, 55 to 58 tome window. A row added to one group shifts each
  // later index as well as the total. ASSERT stops the test here, before a short table could be
  // indexed out of range.
  ASSERT_EQ(m.Rows.size(), 59u);  // 11 plain, 3 zap, 41 attack stages, 4 tome-window rows
  EXPECT_EQ(m.Rows[0].Id, StateId::Idle);
  EXPECT_EQ(m.Rows[10].Id, StateId(AiStage::Dead));
  EXPECT_EQ(m.Rows[11].Id, StateId(AiStage::Gathering));
  EXPECT_EQ(m.Rows[14].Id, StateId(AiAttack::HoundBite, AiStage::Turn));
  EXPECT_EQ(m.Rows[58].Id, StateId(AiAttack::PageHold, AiStage::Recovery));
  ASSERT_EQ(m.Attacks.size(), 11u);
  EXPECT_EQ(m.Attacks[0].Attack, AiAttack::HoundBite);
  EXPECT_EQ(m.Attacks[9].Attack, AiAttack::StormCircuit);
  EXPECT_EQ(m.Attacks[10].Attack, AiAttack::PageHold);
  sim::RegisterBossFights();
  // Comparing addresses rather than values proves that Row() hands back a reference into Rows, not
  // a copy, and that two For() calls reach the same machine.
  EXPECT_EQ(&sim::AiMachines::For(sim::EnemyKind::LibraryBoss).Row(StateId::Idle).Id,
            &sim::AiMachines::For(sim::EnemyKind::LibraryBoss).Rows[0].Id);
}

TEST(LibraryMachine, RowLengthsAtFloorOne) {
  const sim::AiMachine m = sim::LibraryMachine::Build();
  const struct {
    StateId State;
    int Ticks;
  } cases[] = {
      {StateId(AiStage::Staggered), 90},
      {StateId(AiStage::Dazed), 30},
      {StateId(AiStage::SeatStep), 18},
      {StateId(AiStage::RiftOpening), 60},
      {StateId(AiStage::Intro), 75},
      {StateId(AiStage::Gathering), 6},
      {StateId(AiAttack::HoundBite, AiStage::WindUp), 30},
      {StateId(AiAttack::HoundBite, AiStage::Recovery), 30},
      {StateId(AiAttack::HoundBite, AiStage::Active), 0},
      {StateId(AiAttack::ThunderCharge, AiStage::Turn), 0},
      {StateId(AiAttack::PageStorm, AiStage::Gathering), 15},
      {StateId(AiAttack::DoubleBack, AiStage::Gathering), 9},
      {StateId(AiAttack::DoubleBack, AiStage::Dash), 12},
      {StateId(AiAttack::StormCircuit, AiStage::Gathering), 60},
      {StateId(AiAttack::StormCircuit, AiStage::Bursting), 0},
      {StateId(AiAttack::PageHold, AiStage::Stand), 180},
      {StateId(AiAttack::PageHold, AiStage::Gathering), 9},
      {StateId(AiAttack::PageHold, AiStage::WindUp), 30},
  };
  // Length belongs to the whole StateId, not to the stage: Gathering alone lasts 6 ticks, but 15
  // under PageStorm, 9 under DoubleBack and 60 under StormCircuit. A zero is an expected default
  // too, as for HoundBite's Active.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State.HashCode());
    EXPECT_EQ(sim::AiCore::DefaultTicks(m.Row(c.State), 1, 1), c.Ticks);
  }
}

TEST(LibraryMachine, FlagsOfTheRows) {
  const sim::AiMachine m = sim::LibraryMachine::Build();
  EXPECT_TRUE(m.Row(StateId(AiStage::Intro)).HoldsPlayers);
  EXPECT_FALSE(m.Row(StateId(AiStage::Intro)).Targeted);
  EXPECT_FALSE(m.Row(StateId(AiStage::Sunk)).HoldsPlayers);
  EXPECT_EQ(m.Row(StateId(AiAttack::ChainLash, AiStage::Turn)).Can, sim::Can::Turn);
  EXPECT_EQ(m.Row(StateId(AiAttack::ChainLash, AiStage::WindUp)).Can, sim::Can::None);
  // Targeted is set per stage, not per attack: StormCircuit is untargeted while gathering and
  // bursting, yet targeted again in its recovery.
  EXPECT_FALSE(m.Row(StateId(AiAttack::StormCircuit, AiStage::Gathering)).Targeted);
  EXPECT_FALSE(m.Row(StateId(AiAttack::StormCircuit, AiStage::Bursting)).Targeted);
  EXPECT_TRUE(m.Row(StateId(AiAttack::StormCircuit, AiStage::Recovery)).Targeted);
  EXPECT_TRUE(m.Row(StateId(AiAttack::DoubleBack, AiStage::Gathering)).Targeted);
  EXPECT_EQ(m.Attack(AiAttack::Cutoff).Requires, sim::Can::Attack);
}

TEST(LibraryMachine, OnlyDeathEndsTheCircuit) {
  const sim::AiMachine m = sim::LibraryMachine::Build();
  const StateId burst(AiAttack::StormCircuit, AiStage::Bursting);
  const StateId windUp(AiAttack::HoundBite, AiStage::WindUp);
  const struct {
    StateId From;
    AiTrigger On;
    bool Moves;
    // For a refused trigger this is the value the out parameter must hold, Idle, so callers have
    // to read the returned bool to tell a refusal from a real move to Idle.
    StateId To;
  } cases[] = {
      {burst, AiTrigger::Stagger, false, StateId::Idle},
      {burst, AiTrigger::PhaseChange, false, StateId::Idle},
      {burst, AiTrigger::Ultimate, false, StateId::Idle},
      {burst, AiTrigger::Death, true, StateId(AiStage::Dead)},
      {windUp, AiTrigger::Stagger, true, StateId(AiStage::Staggered)},
      {windUp, AiTrigger::PhaseChange, true, StateId(AiStage::Sunk)},
      {windUp, AiTrigger::Ultimate, true, StateId(AiAttack::StormCircuit, AiStage::Gathering)},
      {StateId(AiStage::Chase), AiTrigger::Ultimate, true,
       StateId(AiAttack::StormCircuit, AiStage::Gathering)},
      {StateId(AiStage::Intro), AiTrigger::Stagger, false, StateId::Idle},
      {StateId(AiStage::Dead), AiTrigger::Death, false, StateId::Idle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.From.HashCode() * 10 + static_cast<int>(c.On));
    // Declared inside the loop so that a target written by an earlier case cannot satisfy a later
    // one.
    StateId to;
    EXPECT_EQ(m.TryInterrupt(c.From, c.On, to), c.Moves);
    EXPECT_EQ(to, c.To);
  }
}

TEST(LibraryLocomotion, BurstStatesCarryNoAttack) {
  EXPECT_TRUE(sim::LibraryLocomotion::IsBurst(StateId(AiStage::Gathering)));
  EXPECT_TRUE(sim::LibraryLocomotion::IsBurst(StateId(AiStage::Dash)));
  EXPECT_TRUE(sim::LibraryLocomotion::IsBurst(StateId(AiStage::Reform)));
  EXPECT_FALSE(sim::LibraryLocomotion::IsBurst(StateId(AiStage::Chase)));
  // The stage alone does not decide: Gathering and Dash count as bursts when bare, but not when
  // DoubleBack owns them.
  EXPECT_FALSE(sim::LibraryLocomotion::IsBurst(StateId(AiAttack::DoubleBack, AiStage::Gathering)));
  EXPECT_FALSE(sim::LibraryLocomotion::IsBurst(StateId(AiAttack::DoubleBack, AiStage::Dash)));
}

}  // namespace
