/*
 * Compares the state tables of the enemy kinds with expectations written out by hand, without a
 * world or a running tick. Build makes one kind's machine and AiMachines::For looks one up; rows
 * are then found by state and attacks by attack kind, while TryInterrupt and Next are asked where
 * a state leads. Because the expectations repeat the rules, a change to a checked row has to be
 * made here as well.
 */
#include "sim/enemies/EnemyMachines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/enemies/AiMachines.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using K = EnemyKind;
using S = AiStage;
using A = AiAttack;
using T = AiTrigger;
using EnemyMachines::Interruptible;

std::vector<StateId> Ids(const AiMachine& m) {
  std::vector<StateId> ids;
  for (const StateRow& row : m.Rows) ids.push_back(row.Id);
  return ids;
}

// Writes the ids with one space between them and none before the first, so that a whole machine
// compares with one string and a mismatch prints both row orders.
std::string Text(const std::vector<StateId>& ids) {
  std::string text;
  for (const StateId id : ids) text += (text.empty() ? "" : " ") + ToString(id);
  return text;
}

TEST(EnemyMachines, DeadIsTheStageAlone) {
  // The packed number is pinned as well, so a change to the stage numbering or the packing shows
  // up here.
  EXPECT_EQ(EnemyMachines::Dead.Packed(), 3072);
  EXPECT_EQ(EnemyMachines::Dead.Attack, A::None);
}

TEST(EnemyMachines, BuildsEachKindsRowsInOrder) {
  struct Case {
    K Kind;
    const char* Rows;
    SimScalar Stop;
  };
  // Movement rows come first, then the attack's stages in order, then Dead. Kinds with a Retreat
  // row have a stop distance of 0; the others stop at 1 or 2. The last three have Idle alone, with
  // no attack and no Dead row, which the trigger test relies on.
  const Case cases[] = {
      {K::Runner, "Idle Chase Wander Lunge.WindUp Lunge.Dash Dead", 2},
      {K::SmallRunner, "Idle Chase Wander Lunge.WindUp Lunge.Dash Dead", 2},
      {K::Bruiser, "Idle Chase Wander Slam.WindUp Slam.Active Dead", 2},
      {K::Spitter, "Idle Chase Wander Retreat Spit.WindUp Spit.Active Dead", 0},
      {K::Shielder, "Idle Chase Wander Swing.WindUp Swing.Active Dead", 1},
      {K::Leaper, "Idle Chase Wander Retreat Leap.WindUp Leap.Airborne Leap.Recovery Dead", 0},
      {K::Charger, "Idle Chase Wander Retreat Charge.WindUp Charge.Rush Dead", 0},
      {K::Bombardier, "Idle Chase Wander Retreat Bombard.WindUp Bombard.Active Dead", 0},
      {K::Mender, "Idle Chase Wander Retreat Mend.WindUp Mend.Active Dead", 0},
      {K::Dummy, "Idle", 1},
      {K::Anvil, "Idle", 1},
      {K::Tome, "Idle", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Kind));
    const AiMachine m = EnemyMachines::Build(c.Kind);
    EXPECT_EQ(m.Kind, c.Kind);
    EXPECT_EQ(Text(Ids(m)), c.Rows);
    EXPECT_EQ(m.StopDistance, c.Stop);
    EXPECT_EQ(m.Attacks.size(),
              c.Kind == K::Dummy || c.Kind == K::Anvil || c.Kind == K::Tome ? 0u : 1u);
  }
}

TEST(EnemyMachines, RowsCarryTheirDurationsAndCapabilities) {
  struct Case {
    K Kind;
    StateId Id;
    DurationKind Duration;
    int Ticks;
    Can Allows;
    bool Targeted;
    Can Needs;
  };
  // Open and Caller rows have no length of their own, so DefaultTicks gives 0; a Caller row gets
  // its ticks from whoever enters it. The leaper's recovery is the one row listed with a fixed
  // time, half a second or 15 ticks.
  const Case cases[] = {
      {K::Runner, StateId(S::Idle), DurationKind::Open, 0, Can::All, true, Can::None},
      {K::Runner, StateId(S::Chase), DurationKind::Open, 0, Can::All, true, Can::None},
      {K::Spitter, StateId(S::Retreat), DurationKind::Open, 0, Can::All, true, Can::None},
      {K::Runner, StateId(A::Lunge, S::WindUp), DurationKind::Caller, 0, Can::None, true,
       Can::Attack},
      {K::Shielder, StateId(A::Swing, S::WindUp), DurationKind::Caller, 0, Can::Turn, true,
       Can::Attack},
      {K::Mender, StateId(A::Mend, S::WindUp), DurationKind::Caller, 0, Can::None, true,
       Can::Attack},
      {K::SmallRunner, StateId(A::Lunge, S::Dash), DurationKind::Caller, 0, Can::None, true,
       Can::Move},
      {K::Charger, StateId(A::Charge, S::Rush), DurationKind::Caller, 0, Can::None, true,
       Can::Move},
      {K::Leaper, StateId(A::Leap, S::Airborne), DurationKind::Caller, 0, Can::None, false,
       Can::Move},
      {K::Leaper, StateId(A::Leap, S::Recovery), DurationKind::Seconds, 15, Can::None, true,
       Can::None},
      {K::Bruiser, StateId(A::Slam, S::Active), DurationKind::Open, 0, Can::None, true, Can::None},
      {K::Bombardier, StateId(A::Bombard, S::Active), DurationKind::Open, 0, Can::None, true,
       Can::None},
      {K::Leaper, EnemyMachines::Dead, DurationKind::Open, 0, Can::None, false, Can::None},
      {K::Tome, StateId(S::Idle), DurationKind::Open, 0, Can::All, true, Can::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Kind) + " " + ToString(c.Id));
    const AiMachine& m = AiMachines::For(c.Kind);
    const StateRow& row = m.Row(c.Id);
    EXPECT_EQ(row.Duration.Kind, c.Duration);
    EXPECT_EQ(AiCore::DefaultTicks(row, 0, 1), c.Ticks);
    EXPECT_EQ(row.Can, c.Allows);
    EXPECT_EQ(row.Targeted, c.Targeted);
    EXPECT_EQ(row.Needs, c.Needs);
    EXPECT_FALSE(row.HoldsPlayers);
    // No row checked here names a state to fall into when its time is up; code such as
    // EnemySystem::Dash moves the enemy on instead.
    EXPECT_FALSE(row.OnTimeout.has_value());
  }
}

TEST(EnemyMachines, AttackRowsByAttackKind) {
  struct Case {
    K Kind;
    A Attack;
    std::vector<S> Stages;
    Can Requires;
    LaneGuard Lane;
  };
  // Attacks that carry the body along need Move as well as Attack. The lane guard follows what
  // crosses the floor: the body for dash and rush, the shot for the spit, and none for the leap or
  // the attacks made on the spot.
  const Case cases[] = {
      {K::Runner, A::Lunge, {S::WindUp, S::Dash}, Can::Move | Can::Attack, LaneGuard::Body},
      {K::Charger, A::Charge, {S::WindUp, S::Rush}, Can::Move | Can::Attack, LaneGuard::Body},
      {K::Leaper,
       A::Leap,
       {S::WindUp, S::Airborne, S::Recovery},
       Can::Move | Can::Attack,
       LaneGuard::None},
      {K::Spitter, A::Spit, {S::WindUp, S::Active}, Can::Attack, LaneGuard::Shot},
      {K::Bruiser, A::Slam, {S::WindUp, S::Active}, Can::Attack, LaneGuard::None},
      {K::Shielder, A::Swing, {S::WindUp, S::Active}, Can::Attack, LaneGuard::None},
      {K::Bombardier, A::Bombard, {S::WindUp, S::Active}, Can::Attack, LaneGuard::None},
      {K::Mender, A::Mend, {S::WindUp, S::Active}, Can::Attack, LaneGuard::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Kind));
    const AiMachine& m = AiMachines::For(c.Kind);
    const AttackRow& row = m.Attack(c.Attack);
    EXPECT_EQ(row.Stages, c.Stages);
    EXPECT_EQ(row.Requires, c.Requires);
    EXPECT_EQ(row.Lane, c.Lane);
    EXPECT_TRUE(row.GroupInterrupts.empty());
    EXPECT_EQ(m.FirstStage(c.Attack), StateId(c.Attack, S::WindUp));
  }
}

// What each trigger does, as the rules say it, checked against every row of
// every regular machine.
TEST(EnemyMachines, TriggersRouteAsTheRulesSay) {
  const T triggers[] = {T::Stagger,   T::Death, T::Taunt,      T::PhaseChange, T::ControlDenied,
                        T::Knockback, T::Moved, T::BlinkBreak, T::Ultimate};
  for (const K kind : AiMachines::RegularKinds) {
    const AiMachine& m = AiMachines::For(kind);
    // These kinds have no Dead row to go to, so Death must be refused for them like the other
    // triggers.
    const bool fixture = kind == K::Dummy || kind == K::Anvil || kind == K::Tome;
    for (const StateRow& row : m.Rows) {
      const S stage = row.Id.Stage;
      const bool windUp = stage == S::WindUp;
      const bool travel = stage == S::Dash || stage == S::Rush;
      for (const T on : triggers) {
        SCOPED_TRACE(ToString(kind) + " " + ToString(row.Id) + " " + ToString(on));
        // The default is a refusal. Stagger, PhaseChange, BlinkBreak and Ultimate keep it on every
        // row, and Active, Airborne and Recovery rows keep it for everything but Death.
        bool expected = false;
        StateId target = StateId::Idle;
        if (on == T::Death) {
          expected = !fixture && stage != S::Dead;
          target = expected ? EnemyMachines::Dead : StateId::Idle;
        } else if (on == T::Taunt || on == T::ControlDenied) {
          // Taunts and denied control break a wind-up as well as a dash or rush. Being knocked
          // back or moved breaks only the travel, so a pushed enemy keeps winding up.
          expected = windUp || travel;
        } else if (on == T::Knockback || on == T::Moved) {
          expected = travel;
        }
        // Seeded with a state that a refusal must not leave behind: TryInterrupt writes Idle when
        // it refuses, so only its return value tells a refusal from a real move to Idle.
        StateId to = EnemyMachines::Dead;
        EXPECT_EQ(m.TryInterrupt(row.Id, on, to), expected);
        EXPECT_EQ(to, target);
      }
    }
  }
}

TEST(EnemyMachines, RowBuildersListInterruptsInPriorityOrder) {
  const StateId idle = StateId::Idle;
  // The flags are passed in a different order from the result, because the builder fixes the order
  // of the list whatever the caller writes.
  const StateRow all =
      EnemyMachines::Moving(A::Lunge, S::Dash, true,
                            Interruptible::Death | Interruptible::Control | Interruptible::Taunt |
                                Interruptible::Moved | Interruptible::Knockback);
  EXPECT_EQ(all.Interrupts, (std::vector<Interrupt>{{T::Knockback, idle},
                                                    {T::Moved, idle},
                                                    {T::Taunt, idle},
                                                    {T::ControlDenied, idle},
                                                    {T::Death, EnemyMachines::Dead}}));
  const StateRow some =
      EnemyMachines::Moving(A::Charge, S::Rush, false, Interruptible::Taunt | Interruptible::Moved);
  EXPECT_EQ(some.Interrupts,
            (std::vector<Interrupt>{
                {T::Moved, idle}, {T::Taunt, idle}, {T::Death, EnemyMachines::Dead}}));
  EXPECT_FALSE(some.Targeted);
  EXPECT_EQ(some.Duration.Kind, DurationKind::Caller);
  // Death is always last, even when nothing else is asked for.
  EXPECT_EQ(EnemyMachines::Moving(A::Leap, S::Airborne, false, Interruptible::None).Interrupts,
            (std::vector<Interrupt>{{T::Death, EnemyMachines::Dead}}));

  // Unlike Moving, Locomotion adds no Death for None, which suits kinds with no Dead row. Asked
  // for Taunt it lists Death alone, in line with the trigger test, where a taunt breaks no
  // movement row.
  EXPECT_TRUE(EnemyMachines::Locomotion(S::Wander, Interruptible::None).Interrupts.empty());
  const StateRow walk = EnemyMachines::Locomotion(S::Wander, Interruptible::Taunt);
  EXPECT_EQ(walk.Id, StateId(S::Wander));
  EXPECT_EQ(walk.Interrupts, (std::vector<Interrupt>{{T::Death, EnemyMachines::Dead}}));
}

TEST(EnemyMachines, WindUpRowsBreakInTauntControlDeathOrder) {
  const AiMachine& m = AiMachines::For(K::Spitter);
  EXPECT_EQ(m.Row(StateId(A::Spit, S::WindUp)).Interrupts,
            (std::vector<Interrupt>{{T::Taunt, StateId::Idle},
                                    {T::ControlDenied, StateId::Idle},
                                    {T::Death, EnemyMachines::Dead}}));
}

TEST(EnemyMachines, NextChainsTheAttacksStages) {
  // Regular enemies advance stages in code, but the data still chains them.
  const AiMachine& m = AiMachines::For(K::Leaper);
  // A stage leads to the next one in the attack's list. The last stage, and a state that belongs
  // to no attack, lead to Idle.
  EXPECT_EQ(m.Next(StateId(A::Leap, S::WindUp)), StateId(A::Leap, S::Airborne));
  EXPECT_EQ(m.Next(StateId(A::Leap, S::Recovery)), StateId::Idle);
  EXPECT_EQ(m.Next(StateId(S::Chase)), StateId::Idle);
}

TEST(EnemyMachines, BuildFailsForAKindWithoutACatalogEntry) {
  // The cast makes a value with no catalog entry, and Build must throw rather than hand back an
  // empty machine. Should a kind ever take the number 4, this test needs another one.
  EXPECT_THROW(EnemyMachines::Build(static_cast<K>(4)), ArgumentException);
}

}  // namespace
}  // namespace sim
