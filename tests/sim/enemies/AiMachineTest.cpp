/*
 * Checks the state table of one enemy kind and the tick arithmetic that times its states. Fixture
 * builds a small machine for most of the table tests: Next picks the state after a time-out,
 * TryInterrupt the state a trigger leads to, and Has, Row and Attack find entries by key. Other
 * tests build their own tables for cases such as duplicate keys or empty lists. The AiCore tests
 * need no machine: DefaultTicks turns a row's duration into a length, Set stores a state with its
 * start and end tick, and TimedOut reads that end tick.
 */
#include "sim/enemies/AiMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

const StateId Dead{AiStage::Dead};
const StateId SlamWindUp{AiAttack::Slam, AiStage::WindUp};
const StateId SlamActive{AiAttack::Slam, AiStage::Active};
const StateId SlamRecovery{AiAttack::Slam, AiStage::Recovery};
const StateId SpitWindUp{AiAttack::Spit, AiStage::WindUp};
const StateId Chase{AiStage::Chase};

// Sets only the id and the interrupts, so OnTimeout keeps StateRow's default. The Next tests
// depend on that default meaning "no successor of its own".
StateRow Row(StateId id, std::vector<Interrupt> interrupts = {}) {
  StateRow row;
  row.Id = id;
  row.Interrupts = std::move(interrupts);
  return row;
}

// A three-stage attack whose group list routes Taunt and Stagger, one state
// overriding Taunt, and a state with its own time-out.
AiMachine Fixture() {
  // The push order fixes the indexes: SlamActive goes in fourth, and IndexesRowsAndAttacks expects
  // it at Rows[3]. A row inserted before it breaks that test.
  std::vector<StateRow> rows;
  rows.push_back(Row(StateId::Idle));
  rows.push_back(Row(Chase));
  // A row may name the same trigger twice, and the first entry wins: Taunt leads to Dead here, not
  // to Chase and not to the Idle of the group list.
  rows.push_back(Row(SlamWindUp, {{AiTrigger::Taunt, Dead}, {AiTrigger::Taunt, Chase}}));
  rows.push_back(Row(SlamActive));
  StateRow recovery = Row(SlamRecovery);
  recovery.OnTimeout = Chase;
  rows.push_back(recovery);
  // Spit gets a state row but no AttackRow, so Next has no stage list to follow from here and
  // Attack(AiAttack::Spit) throws.
  rows.push_back(Row(SpitWindUp));
  rows.push_back(Row(Dead));

  std::vector<AttackRow> attacks(1);
  attacks[0].Attack = AiAttack::Slam;
  attacks[0].Stages = {AiStage::WindUp, AiStage::Active, AiStage::Recovery};
  // Group entries are the fallback for states of this attack. Chase belongs to no attack, so the
  // same Taunt does nothing there.
  attacks[0].GroupInterrupts = {{AiTrigger::Taunt, StateId::Idle},
                                {AiTrigger::Stagger, SlamRecovery}};
  return AiMachine(EnemyKind::Bruiser, SimScalar(2), std::move(rows), std::move(attacks));
}

TEST(AiMachine, NextFollowsTheAttacksStagesThenIdle) {
  const AiMachine m = Fixture();
  EXPECT_EQ(m.Next(SlamWindUp), SlamActive);
  // Active has no OnTimeout: the attack's next stage.
  EXPECT_EQ(m.Next(SlamActive), SlamRecovery);
  // The last stage names its own successor.
  EXPECT_EQ(m.Next(SlamRecovery), Chase);
  // Outside attacks, and for an attack without a row.
  EXPECT_EQ(m.Next(Chase), StateId::Idle);
  EXPECT_EQ(m.Next(SpitWindUp), StateId::Idle);
}

TEST(AiMachine, NextOfTheLastStageWithoutOnTimeoutIsIdle) {
  std::vector<StateRow> rows{Row(StateId(AiAttack::Lunge, AiStage::WindUp)),
                             Row(StateId(AiAttack::Lunge, AiStage::Dash)),
                             Row(StateId(AiAttack::Lunge, AiStage::Active))};
  std::vector<AttackRow> attacks(1);
  attacks[0].Attack = AiAttack::Lunge;
  // Dash ends the list, so nothing follows it, even though a row for Active exists. Stages alone
  // decides the path, not the presence of rows.
  attacks[0].Stages = {AiStage::WindUp, AiStage::Dash};
  const AiMachine m(EnemyKind::Runner, SimScalar(2), std::move(rows), std::move(attacks));
  EXPECT_EQ(m.Next(StateId(AiAttack::Lunge, AiStage::Dash)), StateId::Idle);
  // A row of the attack in a stage the attack never passes through.
  EXPECT_EQ(m.Next(StateId(AiAttack::Lunge, AiStage::Active)), StateId::Idle);
}

TEST(AiMachine, TryInterruptPrefersTheRowsFirstEntryOverTheGroup) {
  const AiMachine m = Fixture();
  // Starts at a value other than the expected Dead, so a true result that forgot to write the
  // output would be noticed.
  StateId to = Chase;
  EXPECT_TRUE(m.TryInterrupt(SlamWindUp, AiTrigger::Taunt, to));
  EXPECT_EQ(to, Dead);
  // The group list covers what the row does not name, in every stage.
  EXPECT_TRUE(m.TryInterrupt(SlamWindUp, AiTrigger::Stagger, to));
  EXPECT_EQ(to, SlamRecovery);
  EXPECT_TRUE(m.TryInterrupt(SlamActive, AiTrigger::Taunt, to));
  EXPECT_EQ(to, StateId::Idle);
}

TEST(AiMachine, TryInterruptWithAnUnnamedTriggerLeavesIdleAndFalse) {
  const AiMachine m = Fixture();
  // A failed TryInterrupt still writes its output: Dead is replaced by Idle. A caller must
  // therefore look at the returned bool before it uses the state.
  StateId to = Dead;
  EXPECT_FALSE(m.TryInterrupt(SlamActive, AiTrigger::Death, to));
  EXPECT_EQ(to, StateId::Idle);
  to = Dead;
  EXPECT_FALSE(m.TryInterrupt(Chase, AiTrigger::Taunt, to));
  EXPECT_EQ(to, StateId::Idle);
}

TEST(AiMachine, IndexesRowsAndAttacks) {
  const AiMachine m = Fixture();
  EXPECT_EQ(m.Kind, EnemyKind::Bruiser);
  EXPECT_EQ(m.StopDistance, SimScalar(2));
  EXPECT_TRUE(m.Has(SlamRecovery));
  EXPECT_FALSE(m.Has(StateId(AiAttack::Spit, AiStage::Active)));
  // Comparing addresses shows that the lookups return references into the machine's own vectors;
  // an equal copy would not pass.
  EXPECT_EQ(&m.Row(SlamActive), &m.Rows[3]);
  EXPECT_EQ(&m.Attack(AiAttack::Slam), &m.Attacks[0]);
  EXPECT_EQ(m.FirstStage(AiAttack::Slam), SlamWindUp);
}

// Every attack and stage value against a plain search of the rows.
TEST(AiMachine, FindsExactlyTheRowsItHolds) {
  const AiMachine m = Fixture();
  // The loops try 256 * 64 = 16384 ids, of which the fixture holds seven, so an id mistaken for a
  // held one shows up as a wrong Has.
  for (int attack = 0; attack < 256; ++attack) {
    for (int stage = 0; stage < 64; ++stage) {
      const StateId id(static_cast<AiAttack>(attack), static_cast<AiStage>(stage));
      const StateRow* held = nullptr;
      // The scan keeps the last match, which is also the only one, since the constructor rejects
      // two rows with one id.
      for (const StateRow& row : m.Rows)
        if (row.Id == id) held = &row;
      SCOPED_TRACE(testing::Message() << attack << " " << stage);
      ASSERT_EQ(m.Has(id), held != nullptr);
      if (held != nullptr) {
        EXPECT_EQ(&m.Row(id), held);
      }
    }
  }
}

TEST(AiMachine, MissingRowsAndAttacksFailWithTheKindAndTheName) {
  const AiMachine m = Fixture();
  const StateId missing(AiAttack::Lunge, AiStage::WindUp);
  EXPECT_THAT([&] { m.Row(missing); },
              ThrowsSim<InvalidOperationException>("Bruiser has no state Lunge.WindUp"));
  // Next and TryInterrupt need the row of the state they are given, so an unknown state throws
  // instead of yielding Idle or false. The message names an attack's state as Attack.Stage and
  // other states by the stage alone.
  EXPECT_THAT([&] { m.Next(StateId(AiStage::Wander)); },
              ThrowsSim<InvalidOperationException>("Bruiser has no state Wander"));
  StateId to = Dead;
  EXPECT_THAT([&] { m.TryInterrupt(missing, AiTrigger::Death, to); },
              ThrowsSim<InvalidOperationException>("Bruiser has no state Lunge.WindUp"));
  EXPECT_THAT([&] { m.Attack(AiAttack::Spit); },
              ThrowsSim<InvalidOperationException>("Bruiser has no attack Spit"));
  EXPECT_THAT([&] { m.FirstStage(AiAttack::Charge); },
              ThrowsSim<InvalidOperationException>("Bruiser has no attack Charge"));
}

TEST(AiMachine, DuplicateKeysFailInTheConstructor) {
  EXPECT_THAT(
      [] {
        AiMachine(EnemyKind::Runner, SimScalar(0), {Row(Chase), Row(Chase)}, {});
      },
      ThrowsSim<ArgumentException>("Runner has two rows for the state Chase"));
  // Neither entry has stages and the row list is empty; the repeated attack key alone makes the
  // constructor throw.
  std::vector<AttackRow> attacks(2);
  attacks[0].Attack = AiAttack::Leap;
  attacks[1].Attack = AiAttack::Leap;
  EXPECT_THAT([&] { AiMachine(EnemyKind::Leaper, SimScalar(0), {}, attacks); },
              ThrowsSim<ArgumentException>("Leaper has two rows for the attack Leap"));
}

TEST(AiMachine, EmptyListsMakeAnEmptyMachine) {
  const AiMachine m(EnemyKind::Dummy, SimScalar(1), {}, {});
  EXPECT_TRUE(m.Rows.empty());
  EXPECT_FALSE(m.Has(StateId::Idle));
}

TEST(AiCore, SetOpensTheStateForLengthsBelowOne) {
  struct Case {
    int Duration;
    int End;
  };
  // The end tick is start plus length, 100 + 15 = 115. Lengths of 0 and below store 0 instead of a
  // sum, so INT_MIN does not turn into a large negative end tick.
  const Case cases[] = {{1, 101}, {15, 115}, {0, 0}, {-1, 0}, {INT_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Duration);
    AiState ai;
    AiCore::Set(ai, SlamActive, 100, c.Duration);
    EXPECT_EQ(ai.State, SlamActive);
    EXPECT_EQ(ai.StateStartTick, 100);
    EXPECT_EQ(ai.StateEndTick, c.End);
  }
}

TEST(AiCore, TimedOutAtTheEndTickAndNeverWhenOpen) {
  AiState ai;
  AiCore::Set(ai, SlamActive, 100, 15);
  EXPECT_FALSE(AiCore::TimedOut(ai, 114));
  EXPECT_TRUE(AiCore::TimedOut(ai, 115));
  EXPECT_TRUE(AiCore::TimedOut(ai, 116));
  AiCore::Set(ai, SlamActive, 100, 0);
  // An end tick of 0 is a marker for "open", not a time. A bare tick >= end test would report a
  // time-out for all three of these ticks.
  for (const int tick : {0, 100, INT_MAX}) EXPECT_FALSE(AiCore::TimedOut(ai, tick));
}

TEST(AiCore, DefaultTicksByDurationKind) {
  StateRow row;
  row.Duration = StateDuration::Of(SimScalar::Decimal("0.5"));
  EXPECT_EQ(AiCore::DefaultTicks(row, 0, 1), 15);
  // This raw lies slightly above 0.6, so 30 times it is just over 18. Rounding that product up
  // would give 19.
  row.Duration = StateDuration::Of(SimScalar::FromRaw(0x99999A00));  // 0.6
  EXPECT_EQ(AiCore::DefaultTicks(row, 3, 7), 18);
  row.Duration = StateDuration::Open();
  EXPECT_EQ(AiCore::DefaultTicks(row, 0, 1), 0);
  // A caller-resolved row yields 0 just like an open one, so the number alone cannot tell them
  // apart. EnemyAi::Enter throws for such a row when it gets no length.
  row.Duration = StateDuration::Caller();
  EXPECT_EQ(AiCore::DefaultTicks(row, 2, 1), 0);

  std::vector<SimScalar> table{SimScalar::Decimal("0.5"), SimScalar(1)};
  row.Duration = StateDuration::OfTier(table);
  table.assign(2, SimScalar(9));  // the row keeps its own copy
  // Tiers count from 1: tier 1 reads entry 0 (0.5, 15 ticks) and tier 2 reads entry 1 (1, 30
  // ticks). Tier 0 and below give 0, but a tier past the end of the table throws.
  EXPECT_EQ(AiCore::DefaultTicks(row, 0, 1), 0);
  EXPECT_EQ(AiCore::DefaultTicks(row, -3, 1), 0);
  EXPECT_EQ(AiCore::DefaultTicks(row, 1, 1), 15);
  EXPECT_EQ(AiCore::DefaultTicks(row, 2, 1), 30);
  EXPECT_THROW(AiCore::DefaultTicks(row, 3, 1), IndexOutOfRangeException);
}

TEST(AiCore, DefaultTicksOfAScaledRowFollowTheBossLadder) {
  StateRow row;
  row.Id = SlamWindUp;
  row.Duration = StateDuration::OfScaled(SimScalar(1));
  EXPECT_EQ(AiCore::DefaultTicks(row, 1, 1), 30);
  // Only the last argument changes from the line before, and the same base length of 1 drops from
  // 30 ticks to 28.
  EXPECT_EQ(AiCore::DefaultTicks(row, 1, 2), 28);
  EXPECT_EQ(AiCore::DefaultTicks(row, 3, 20), 11);
}

}  // namespace
}  // namespace sim
