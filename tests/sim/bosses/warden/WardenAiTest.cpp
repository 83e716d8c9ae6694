/*
 * Exercises the Warden's state machine, in which Enter sets a state and its timing, Interrupt
 * applies outside triggers, and Settle advances stages whose time is up. All three work on the
 * WardenState owned by the world, where the state, marks, focus and phase influence one another.
 * The tests set the state and the tick directly instead of stepping the simulation, so expected
 * end ticks can be worked out from tick 100.
 */
#include "sim/bosses/warden/WardenAi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::StateId;
using sim_testing::At;

// Holds a world with two players and one Warden body. The accessors look things up through the
// simulation on each call, so they must not be used before SetUp has built it.
class WardenAiTest : public testing::Test {
 protected:
  void SetUp() override {
    sim_ = sim_testing::WorldBuilder()
               .Player(At(0, 0))
               .Player(At(3, 0))
               .Enemy(sim::EnemyKind::Warden, At(0, 8))
               .Build();
    // The builder call places just the enemy, so the fight record is added here and linked to the
    // body by id. Floor and phase matter because state lengths depend on them.
    world().Warden = std::make_unique<sim::WardenState>();
    s().Floor = 1;
    s().Encounter = 1;
    s().Phase = sim::WardenPhase::Attuned;
    s().EnemyId = world().Enemies[0]->Id;
    world().Tick = 100;
  }
  sim::SimWorld& world() { return sim_->World(); }
  sim::WardenState& s() { return *world().Warden; }
  sim::EnemyState& body() { return *world().Enemies[0]; }

  std::unique_ptr<sim::Simulation> sim_;
};

TEST_F(WardenAiTest, EnteringIdleDrawsAFocusOnlyWhenComingFromElsewhere) {
  // Comparing the random state shows whether a number was drawn. Entering idle from idle must draw
  // nothing and leave the focus at 0, as an extra draw would shift later random results.
  const auto before = world().RandomState();
  sim::WardenAi::Enter(world(), s(), StateId::Idle);
  EXPECT_EQ(world().RandomState(), before);
  EXPECT_EQ(s().FocusId, 0);

  sim::WardenAi::Enter(world(), s(), StateId(AiStage::RiftStep));
  sim::WardenAi::Enter(world(), s(), StateId::Idle);
  EXPECT_NE(world().RandomState(), before);
  EXPECT_NE(s().FocusId, 0);
}

TEST_F(WardenAiTest, ANewAttackClearsTheMarksButItsOwnStagesKeepThem) {
  // Only the attack part of the state decides: moving from wind-up to recovery of the same attack
  // keeps the marked spots, while a different attack starts with none.
  s().Ai.State = StateId(AiAttack::EmberRain, AiStage::WindUp);
  s().Marks = {At(1, 1)};
  sim::WardenAi::Enter(world(), s(), StateId(AiAttack::EmberRain, AiStage::Recovery));
  EXPECT_EQ(s().Marks.size(), 1u);
  sim::WardenAi::Enter(world(), s(), StateId(AiAttack::FlameSweep, AiStage::WindUp));
  EXPECT_TRUE(s().Marks.empty());
}

TEST_F(WardenAiTest, LengthsAndOpenStates) {
  // An explicit length of 0 stores an end tick of 0, not 100 + 0, which marks the state as having
  // no set end. A length of 12 ends at 112.
  sim::WardenAi::Enter(world(), s(), StateId(AiStage::Teleport), 0);
  EXPECT_EQ(s().Ai.StateEndTick, 0);
  EXPECT_EQ(s().Ai.StateStartTick, 100);
  sim::WardenAi::Enter(world(), s(), StateId(AiStage::Teleport), 12);
  EXPECT_EQ(s().Ai.StateEndTick, 112);
  sim::WardenAi::Enter(world(), s(), StateId(AiAttack::EmberRain, AiStage::WindUp));
  EXPECT_EQ(s().Ai.StateEndTick, 130);  // 1 s on floor 1

  // The opening uses the boss sequence's lengths until the first phase change.
  sim::WardenAi::Enter(world(), s(), StateId(AiStage::RiftOpening));
  // The same state lasts 45 ticks in the attuned phase and 60 once fractured, which is 1.5 s and 2
  // s at 30 ticks per second.
  EXPECT_EQ(s().Ai.StateEndTick, 145);
  s().Phase = sim::WardenPhase::Fractured;
  sim::WardenAi::Enter(world(), s(), StateId(AiStage::RiftOpening));
  EXPECT_EQ(s().Ai.StateEndTick, 160);

  // A turn's length depends on the angle to the target, so entering it without a length throws
  // instead of guessing one.
  EXPECT_THAT(
      [&] { sim::WardenAi::Enter(world(), s(), StateId(AiAttack::FlameSweep, AiStage::Turn)); },
      sim_testing::ThrowsSim<sim::InvalidOperationException>(
          "FlameSweep.Turn has a caller-resolved length"));
}

TEST_F(WardenAiTest, StaggerCancelsATelegraphOnlyFromAWindUp) {
  struct Case {
    StateId From;
    std::size_t Cancelled;
  };
  for (const Case c : {Case{StateId(AiAttack::ThunderCall, AiStage::Active), 0},
                       Case{StateId(AiAttack::ThunderCall, AiStage::WindUp), 1}}) {
    SCOPED_TRACE(sim::ToString(c.From));
    // The world is shared by both cases, so earlier events are cleared or they would be counted
    // again.
    world().Events.clear();
    s().Ai = sim::AiState{c.From, 90, 200};
    s().Marks = {At(2, 2)};
    EXPECT_TRUE(sim::WardenAi::Interrupt(world(), s(), &body(), sim::AiTrigger::Stagger));
    EXPECT_EQ(s().Ai.State, StateId(AiStage::Staggered));
    // The stagger runs 90 ticks from now and replaces the old end tick of 200, even though that
    // was later.
    EXPECT_EQ(s().Ai.StateEndTick, 190);
    // Marks are dropped in both cases; the cancel event is sent just for the wind-up, since an
    // active attack no longer has a telegraph to withdraw.
    EXPECT_TRUE(s().Marks.empty());
    EXPECT_EQ(sim_testing::EventsOf(world(), sim::SimEventType::TelegraphCancelled).size(),
              c.Cancelled);
  }
}

TEST_F(WardenAiTest, RefusedTriggersChangeNothing) {
  // A refusal has to be free of side effects: the state, both ticks and the marks are compared
  // with their values from before the call.
  s().Ai = sim::AiState{StateId(AiStage::RiftStep), 90, 150};
  s().Marks = {At(2, 2)};
  EXPECT_FALSE(sim::WardenAi::Interrupt(world(), s(), &body(), sim::AiTrigger::Stagger));
  EXPECT_EQ(s().Ai, (sim::AiState{StateId(AiStage::RiftStep), 90, 150}));
  EXPECT_EQ(s().Marks.size(), 1u);
  // A state without an entry refuses even a death trigger by returning false, and does not throw.
  s().Ai.State = StateId(static_cast<AiAttack>(50), AiStage::Idle);  // no such row
  EXPECT_FALSE(sim::WardenAi::Interrupt(world(), s(), &body(), sim::AiTrigger::Death));
}

TEST_F(WardenAiTest, OpeningMovesOnWhenAStageTimesOut) {
  // The end tick equals the current tick, which already counts as timed out. This call moves on by
  // one stage.
  s().Ai = sim::AiState{StateId(AiStage::Emerging), 60, 100};
  sim::WardenAi::Settle(world(), s(), body());
  EXPECT_EQ(s().Ai.State, StateId(AiStage::RiftClosing));
  EXPECT_EQ(sim_testing::EventsOf(world(), sim::SimEventType::BossRiftClosing).size(), 1u);
  world().Tick = 130;
  sim::WardenAi::Settle(world(), s(), body());
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Intro));
  // The intro lasts 75 ticks from tick 130. The end tick is exclusive for both holds: players are
  // held and the Warden is untouchable on 204, and both are released on 205.
  EXPECT_EQ(s().Ai.StateEndTick, 205);
  EXPECT_TRUE(s().HoldsPlayers(204));
  EXPECT_FALSE(s().HoldsPlayers(205));
  EXPECT_TRUE(s().Untouchable(204));
  EXPECT_FALSE(s().Untouchable(205));

  // After a phase change, emerging leads straight back to idle, without the closing and intro
  // stages.
  s().Phase = sim::WardenPhase::Fractured;
  s().Ai = sim::AiState{StateId(AiStage::Emerging), 60, 130};
  sim::WardenAi::Settle(world(), s(), body());
  EXPECT_EQ(s().Ai.State, StateId::Idle);
}

}  // namespace
