/*
 * Calls the BossAi functions directly on a hand-made BossState, setting world.Tick by hand instead
 * of stepping the simulation. Enter writes a state with its start and end tick, Settle moves a
 * state whose end has come on to the next one, and Interrupt breaks one off on a trigger.
 * AttackEnd, Untouchable and CanWalk only answer questions about the current state. An AiState
 * reads as state, start tick, end tick, where an end of 0 means the state stays open until
 * something else changes it.
 */
#include "sim/bosses/common/BossAi.h"

#include <memory>

#include <gtest/gtest.h>

#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;

// Three stages of one attack with different length rules: WindUp takes its length from its row,
// while Active needs one from the caller.
const StateId BiteWindUp(AiAttack::HoundBite, AiStage::WindUp);
const StateId BiteActive(AiAttack::HoundBite, AiStage::Active);
const StateId BiteRecovery(AiAttack::HoundBite, AiStage::Recovery);

// A Hound fight in phase One with one player and the body at the origin.
class BossAiTest : public testing::Test {
 protected:
  void SetUp() override {
    _sim = sim_testing::WorldBuilder()
               .Player(At(0, 6))
               .Enemy(EnemyKind::LibraryBoss, At(0, 0))
               .Build();
    world = &_sim->World();
    body = world->Enemies[0].get();
    // The world takes ownership of the BossState; `s` is fetched back from it afterwards as a
    // plain pointer.
    world->RestoreBoss(std::make_unique<BossState>());
    s = world->Boss.get();
    s->Kind = EnemyKind::LibraryBoss;
    s->EnemyId = body->Id;
    s->Encounter = 1;
    s->Floor = 1;
    s->Phase = BossPhase::One;
    // Away from the body at the origin, so a test can tell whether an event carries the seat or
    // the body's position.
    s->Seat = At(2, 3);
    // Starting well above zero leaves room for states that began earlier, such as at tick 964.
    world->Tick = 1000;
  }

  // Owns the world; the three pointers below look into it and are valid only while it lives.
  std::unique_ptr<Simulation> _sim;
  SimWorld* world = nullptr;
  EnemyState* body = nullptr;
  BossState* s = nullptr;
};

TEST_F(BossAiTest, EnterTakesTheRowsLengthOrOpensIt) {
  BossAi::Enter(*world, *s, BiteWindUp);
  EXPECT_EQ(s->Ai, (AiState{BiteWindUp, 1000, 1030}));  // 1 s scaled at floor 1
  s->Floor = 10;
  BossAi::Enter(*world, *s, BiteWindUp);
  // The same wind-up takes 16 ticks at floor 10 against 30 at floor 1.
  EXPECT_EQ(s->Ai.StateEndTick, 1016);
  BossAi::Enter(*world, *s, BiteActive, 7);
  EXPECT_EQ(s->Ai.StateEndTick, 1007);
  BossAi::Enter(*world, *s, StateId::Idle);
  // Idle has no length of its own, so leaving the length out gives the open end 0.
  EXPECT_EQ(s->Ai, (AiState{StateId::Idle, 1000, 0}));
  // An explicit 0 opens the state, which is not the same as leaving the length out: for this row
  // that throws.
  BossAi::Enter(*world, *s, BiteActive, 0);
  EXPECT_EQ(s->Ai.StateEndTick, 0);
  world->Tick = 5000;
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai.State, BiteActive);  // an open state never times out
}

TEST_F(BossAiTest, EnteringACallerRowWithoutALengthFails) {
  EXPECT_THAT(
      [&] { BossAi::Enter(*world, *s, BiteActive); },
      ThrowsSim<InvalidOperationException>("HoundBite.Active has a caller-resolved length"));
  // The throw comes before anything is written, so a failed Enter leaves the old state whole.
  EXPECT_EQ(s->Ai, AiState{});
}

TEST_F(BossAiTest, OpeningStagesTakeTheOpeningLengthsUntilAPhaseChange) {
  BossAi::Enter(*world, *s, StateId(AiStage::RiftOpening));
  EXPECT_EQ(s->Ai.StateEndTick, 1045);
  BossAi::Enter(*world, *s, StateId(AiStage::Intro));
  EXPECT_EQ(s->Ai.StateEndTick, 1075);
  s->PhaseChanges = 1;
  BossAi::Enter(*world, *s, StateId(AiStage::RiftOpening));
  // After a phase change the same stage takes the Warden intro length in place of the opening's 45
  // ticks.
  EXPECT_EQ(s->Ai.StateEndTick, 1000 + Tuning::Ticks(Tuning::WardenIntroSeconds));
}

TEST_F(BossAiTest, LeavingAnAttackClearsItsMarksAndHits) {
  BossAi::Enter(*world, *s, BiteWindUp);
  // Fills what an attack gathers as it runs; stale hit lists or marks would otherwise leak into
  // the next attack.
  s->Aim = At(1, 1);
  s->Marks.push_back(At(4, 4));
  s->RingHit.push_back(1);
  s->SecondRingHit.push_back(1);
  s->ChargeHit.push_back(1);
  s->ChargeEndTick = 1200;
  s->ChargeLeg = 2;
  s->TurnResumeTick = 1100;
  s->Lich.LinesFired = 3;
  BossAi::Enter(*world, *s, BiteActive, 5);  // same attack: kept
  EXPECT_EQ(s->Marks.size(), 1u);
  EXPECT_EQ(s->RingHit.size(), 1u);
  EXPECT_EQ(s->Aim, At(1, 1));
  // Clearing goes by attack, not by stage: Bite to Bite kept everything, Bite to Cutoff wipes it.
  BossAi::Enter(*world, *s, StateId(AiAttack::Cutoff, AiStage::Turn), 5);
  EXPECT_EQ(s->Aim, Vec2::Zero);
  EXPECT_TRUE(s->Marks.empty() && s->RingHit.empty() && s->SecondRingHit.empty() &&
              s->ChargeHit.empty());
  EXPECT_EQ(s->ChargeEndTick, 0);
  EXPECT_EQ(s->ChargeLeg, 0);
  EXPECT_EQ(s->TurnResumeTick, 0);
  EXPECT_EQ(s->Lich.LinesFired, 0);
}

TEST_F(BossAiTest, IdleAfterAnAttackDrawsANewHuntButNotAfterChase) {
  // No player has this id, so it survives only if no new target is drawn.
  s->FocusId = 77;
  BossAi::Enter(*world, *s, StateId(AiStage::Chase));
  BossAi::Enter(*world, *s, StateId::Idle);
  EXPECT_EQ(s->FocusId, 77);
  BossAi::Enter(*world, *s, BiteRecovery);
  BossAi::Enter(*world, *s, StateId::Idle);
  // With one player in the world the draw can have only one result, whatever the random state.
  EXPECT_EQ(s->FocusId, world->Players[0]->Id);
}

TEST_F(BossAiTest, SettleRunsTheOpening) {
  // Ends exactly at the current tick, which already counts as over.
  s->Ai = AiState{StateId(AiStage::Emerging), 964, 1000};
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai, (AiState{StateId(AiStage::RiftClosing), 1000, 1030}));
  const auto closing = EventsOf(*world, SimEventType::BossRiftClosing);
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].Subject, body->Id);
  EXPECT_EQ(closing[0].Position, s->Seat);
  world->Tick = 1030;
  BossAi::Settle(*world, *s, *body);
  // Each stage starts at the tick it is settled on: 1000 plus 30 for the closing rift, then 1030
  // plus 75 for the intro.
  EXPECT_EQ(s->Ai, (AiState{StateId(AiStage::Intro), 1030, 1105}));
  // One tick before the end nothing may move.
  world->Tick = 1104;
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai.State, StateId(AiStage::Intro));
  world->Tick = 1105;
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai.State, StateId::Idle);
  EXPECT_TRUE(s->Lich.TeleportDue);
}

TEST_F(BossAiTest, SettleEndsAReemergenceAndADaze) {
  // After a phase change Emerging goes straight to Idle, skipping the closing rift, its event and
  // the intro.
  s->PhaseChanges = 1;
  s->Ai = AiState{StateId(AiStage::Emerging), 964, 1000};
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai.State, StateId::Idle);
  EXPECT_TRUE(EventsOf(*world, SimEventType::BossRiftClosing).empty());
  s->Ai = AiState{StateId(AiStage::Dazed), 970, 1000};
  BossAi::Settle(*world, *s, *body);
  EXPECT_EQ(s->Ai.State, StateId::Idle);
  const auto dazed = EventsOf(*world, SimEventType::BossDazed);
  ASSERT_EQ(dazed.size(), 1u);
  EXPECT_EQ(dazed[0].Subject, body->Id);
  // Leaving the daze emits BossDazed too, and an amount of zero marks its end.
  EXPECT_EQ(dazed[0].Amount, SimScalar::Zero);
}

TEST_F(BossAiTest, AStaggerCancelsAWindUp) {
  BossAi::Enter(*world, *s, BiteWindUp);
  // Trail starts belong to the broken-off attack and have to go with it.
  s->Hound.TrailStarts.push_back(At(1, 1));
  EXPECT_TRUE(BossAi::Interrupt(*world, *s, *body, AiTrigger::Stagger));
  EXPECT_EQ(s->Ai.State, StateId(AiStage::Staggered));
  EXPECT_EQ(EventsOf(*world, SimEventType::TelegraphCancelled).size(), 1u);
  EXPECT_TRUE(s->Hound.TrailStarts.empty());
  // The Hound's ultimate is ended by death alone.
  BossAi::Enter(*world, *s, StateId(AiAttack::StormCircuit, AiStage::Gathering));
  EXPECT_FALSE(BossAi::Interrupt(*world, *s, *body, AiTrigger::Stagger));
  // Written straight to the field, not through Enter. With no row to consult, Interrupt answers
  // false, even for Death.
  s->Ai.State = StateId(AiStage::Bursting);  // no such plain row
  EXPECT_FALSE(BossAi::Interrupt(*world, *s, *body, AiTrigger::Death));
}

TEST_F(BossAiTest, AttackEndAddsTheRemainingStages) {
  const int recovery = Tuning::Ticks(Tuning::HoundRecovery);
  s->Ai = AiState{BiteActive, 1000, 1010};
  // Active ends at 1010, but the attack lasts until its recovery is over as well.
  EXPECT_EQ(BossAi::AttackEnd(*s), 1010 + recovery);
  EXPECT_EQ(s->AttackEndTick(), 1010 + recovery);
  s->Ai = AiState{BiteRecovery, 1000, 1010};
  EXPECT_EQ(BossAi::AttackEnd(*s), 1010);
  s->Ai = AiState{BiteWindUp, 1000, 1010};
  // 0 stands for no known end: the Active stage still to come gets its length only when it is
  // entered.
  EXPECT_EQ(BossAi::AttackEnd(*s), 0);
  s->Ai = AiState{StateId(AiAttack::StormCircuit, AiStage::Gathering), 1000, 1010};
  // From Gathering, both the burst and the recovery are still ahead and are added to 1010.
  EXPECT_EQ(BossAi::AttackEnd(*s), 1010 + HoundRules::FrenzyBurstTicks(1) + recovery);
  s->Ai = AiState{StateId(AiAttack::PageStorm, AiStage::Gathering), 1000, 1010};
  EXPECT_EQ(BossAi::AttackEnd(*s), 0);
  s->Ai = AiState{StateId(AiStage::Idle), 1000, 1010};
  EXPECT_EQ(BossAi::AttackEnd(*s), 0);
}

TEST_F(BossAiTest, TouchableOnceTheIntroOrSeatStepIsOver) {
  s->Ai = AiState{StateId(AiStage::Intro), 990, 1010};
  EXPECT_TRUE(BossAi::Untouchable(*s, 1009));
  // The end tick itself is the first touchable one: 1009 is still protected, 1010 is not.
  EXPECT_FALSE(BossAi::Untouchable(*s, 1010));
  s->Ai = AiState{StateId(AiStage::Emerging), 990, 1010};
  EXPECT_TRUE(BossAi::Untouchable(*s, 1010));  // in the opening it stays untouchable
  s->PhaseChanges = 1;
  EXPECT_FALSE(BossAi::Untouchable(*s, 1010));
  s->Ai = AiState{StateId::Idle, 990, 0};
  EXPECT_FALSE(BossAi::Untouchable(*s, 1010));
  EXPECT_TRUE(BossAi::CanWalk(*s, 1010));
  s->Ai = AiState{BiteWindUp, 990, 0};
  // Being touchable is not enough to walk: a wind-up holds the boss in place, while Idle lets it
  // move.
  EXPECT_FALSE(BossAi::CanWalk(*s, 1010));
  s->Ai = AiState{StateId(AiStage::Bursting), 990, 0};
  EXPECT_FALSE(BossAi::Untouchable(*s, 1010));
  EXPECT_FALSE(BossAi::CanWalk(*s, 1010));
}

}  // namespace
}  // namespace sim
