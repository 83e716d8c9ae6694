/*
 * Checks the lich's state table: its rows, the order of stages, which interrupts may break which
 * states, and how long stages last. Build assembles the complete machine, while Stages, Duration
 * and Row answer for a single attack and can be asked without it. The boss registration step makes
 * the same machine available by enemy kind. Durations are read through the shared AI core, which
 * scales some rows and leaves others fixed.
 */
#include "sim/bosses/lich/LichMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/core/Errors.h"
#include "sim/enemies/AiMachines.h"
#include "tests/support/SimMatchers.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::AiTrigger;
using sim::StateId;
namespace LichMachine = sim::LichMachine;

TEST(LichMachine, BuildHoldsTheFixedRowsEveryAttackStageAndNineAttackRows) {
  const sim::AiMachine m = LichMachine::Build();
  EXPECT_EQ(m.Kind, sim::EnemyKind::CatacombBoss);
  EXPECT_EQ(m.StopDistance, sim::SimScalar(6));
  // Eleven fixed rows come first, at indexes 0 to 10, followed by 29 rows for attack stages. The
  // first attack stage therefore sits at index 11 and the total is 40.
  EXPECT_EQ(m.Rows.size(), 11u + 29u);
  EXPECT_EQ(m.Attacks.size(), 9u);
  EXPECT_EQ(m.Rows[0].Id, StateId::Idle);
  EXPECT_EQ(m.Rows[10].Id, LichMachine::Dead);
  EXPECT_EQ(m.Rows[11].Id, StateId(AiAttack::IceSpearVolley, AiStage::Turn));
  EXPECT_EQ(m.Next(StateId(AiStage::RiftOpening)), StateId(AiStage::Emerging));
  // Registration has to come before the lookup by enemy kind, which must then give a table of the
  // same size.
  sim::RegisterBossFights();
  EXPECT_EQ(sim::AiMachines::For(sim::EnemyKind::CatacombBoss).Rows.size(), 40u);
}

TEST(LichMachine, StagesAndDurationRefuseWhatTheLichLacks) {
  // These values exist in the shared attack enum but the lich has no stages for them. The error
  // must name the argument at fault, so the matcher checks both the message and the parameter.
  for (const AiAttack a :
       {AiAttack::Stomp, AiAttack::GraveSpikes, AiAttack::FrostCreep, AiAttack::None}) {
    SCOPED_TRACE(static_cast<int>(a));
    EXPECT_THAT([&] { (void)LichMachine::Stages(a); },
                sim_testing::ThrowsSim<sim::ArgumentOutOfRangeException>("not a Rime Lich attack",
                                                                         "attack"));
  }
  // Here the attack is valid and the stage is not, so the error has to blame the stage.
  EXPECT_THAT(
      [] { (void)LichMachine::Duration(AiAttack::RimeWall, AiStage::Stomping); },
      sim_testing::ThrowsSim<sim::ArgumentOutOfRangeException>("not a Rime Lich stage", "stage"));
}

TEST(LichMachine, StaggerCannotBreakShatterOrTeleportButTheRestStillApplies) {
  const sim::AiMachine m = LichMachine::Build();
  struct Case {
    StateId From;
    AiTrigger On;
    // When an interrupt is refused, the out value is expected to be Idle, so To is Idle in those
    // rows. Idle there is not a destination; Breaks has to be read first.
    bool Breaks;
    StateId To;
  };
  const StateId shatter(AiAttack::Shatter, AiStage::WindUp);
  const StateId teleport(AiStage::Teleport);
  const StateId stand(AiAttack::RimeStand, AiStage::Stand);
  // Shatter and Teleport resist a stagger but still yield to a phase change or death, and a stand
  // can be staggered. The intro refuses the ultimate, and a dead lich cannot die again.
  const Case cases[] = {
      {shatter, AiTrigger::Stagger, false, StateId::Idle},
      {shatter, AiTrigger::PhaseChange, true, LichMachine::Sunk},
      {shatter, AiTrigger::Ultimate, true, LichMachine::UltimateEntry},
      {shatter, AiTrigger::Death, true, LichMachine::Dead},
      {teleport, AiTrigger::Stagger, false, StateId::Idle},
      {teleport, AiTrigger::PhaseChange, true, LichMachine::Sunk},
      {teleport, AiTrigger::Death, true, LichMachine::Dead},
      {stand, AiTrigger::Stagger, true, LichMachine::Staggered},
      {StateId::Idle, AiTrigger::Ultimate, true, LichMachine::UltimateEntry},
      {StateId(AiStage::Intro), AiTrigger::Ultimate, false, StateId::Idle},
      {LichMachine::Dead, AiTrigger::Death, false, StateId::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From.HashCode() << " on " << static_cast<int>(c.On));
    StateId to{};
    EXPECT_EQ(m.TryInterrupt(c.From, c.On, to), c.Breaks);
    EXPECT_EQ(to, c.To);
  }
}

TEST(LichMachine, OnlyTheWinterRecoveryIsTargetable) {
  for (const AiStage stage : LichMachine::Stages(AiAttack::AbsoluteWinter)) {
    SCOPED_TRACE(static_cast<int>(stage));
    // Walking the attack's own stage list means a stage added later must also be untargetable
    // unless it is the recovery.
    EXPECT_EQ(LichMachine::Row(AiAttack::AbsoluteWinter, stage).Targeted,
              stage == AiStage::Recovery);
  }
  EXPECT_TRUE(LichMachine::Row(AiAttack::RimeTrace, AiStage::WindUp).Targeted);
  EXPECT_EQ(LichMachine::Row(AiAttack::IceSpearVolley, AiStage::Turn).Can, sim::Can::Turn);
}

TEST(LichMachine, WallWindUpIgnoresTheFloorWhileTheFuseShrinks) {
  const sim::StateRow windUp = LichMachine::Row(AiAttack::RimeWall, AiStage::WindUp);
  const sim::StateRow fuse = LichMachine::Row(AiAttack::RimeWall, AiStage::Fuse);
  // The last argument is the floor. The wind-up stays at 15 ticks on floors 1 and 12, while the
  // fuse starts at 60 and must be shorter on floor 12. The stand is also fixed, at 180 ticks.
  EXPECT_EQ(sim::AiCore::DefaultTicks(windUp, 1, 1), 15);
  EXPECT_EQ(sim::AiCore::DefaultTicks(windUp, 1, 12), 15);
  EXPECT_EQ(sim::AiCore::DefaultTicks(fuse, 1, 1), 60);
  EXPECT_LT(sim::AiCore::DefaultTicks(fuse, 1, 12), 60);
  EXPECT_EQ(sim::AiCore::DefaultTicks(LichMachine::Row(AiAttack::RimeStand, AiStage::Stand), 1, 12),
            180);
  // This stage has no length of its own in the table: its kind says that the code entering the
  // state supplies it.
  EXPECT_EQ(LichMachine::Duration(AiAttack::RimeTrace, AiStage::Active).Kind,
            sim::DurationKind::Caller);
  EXPECT_EQ(
      sim::AiCore::DefaultTicks(LichMachine::Row(AiAttack::RimeSpiral, AiStage::Active), 1, 1), 60);
}

}  // namespace
