/*
 * Checks the boss record whose clocks and flags are mostly not stored but worked out from Ai, a
 * state id with a start and an end tick, together with the count of phase changes. Tests put a
 * record straight into a stage and read the derived views. Boss fights must be registered before a
 * view is read, as the views look the state up in the fight's machine. Writing a derived value is
 * expected to throw, so the state stays the single source of truth.
 */
#include "sim/core/records/BossState.h"

#include <memory>

#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// The record's machine views ask the boss fights, which the driver plugs in.
std::unique_ptr<BossState> Fight(AiStage stage, int start, int end) {
  // Done on each call, so a test has its fights registered even when it runs alone or first.
  RegisterBossFights();
  auto s = std::make_unique<BossState>();
  s->Kind = EnemyKind::LibraryBoss;
  s->Phase = BossPhase::One;
  // This id has a stage but no attack; tests that need an attack's own stage replace the state
  // afterwards.
  s->Ai = AiState{StateId(stage), start, end};
  return s;
}

// Reads a default record without registering fights, so it keeps to stored fields and the clone.
TEST(BossState, FreshRecord) {
  const BossState s;
  EXPECT_EQ(s.Facing, Vec2(SimScalar(0), SimScalar(-1)));
  EXPECT_EQ(s.LoopSign, 1);
  EXPECT_EQ(s.StackDownUntilTick, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(s.Chain, ChainState::New());
  EXPECT_EQ(s.Chain.LastElement, Element::None);
  EXPECT_EQ(s.Ai, AiState{});
  EXPECT_EQ(s.Phase, BossPhase::Rising);
  EXPECT_TRUE(s.Marks.empty() && s.RingHit.empty() && s.SecondRingHit.empty() &&
              s.ChargeHit.empty());
  EXPECT_EQ(s.Lich.WebPick[0], -1);
  const auto copy = s.Clone();
  EXPECT_EQ(copy->Facing, s.Facing);
}

TEST(BossState, RiftStageByStageAndPhase) {
  // The same stage reads differently before and after a phase change. RiftOpening gives 0 with no
  // change and 2 after one, and RiftClosing gives 0 and then 1, so the boss's first entrance does
  // not count as being in the rift. Emerging reads 0 even after a change.
  const struct {
    AiStage Stage;
    BossPhase Phase;
    int PhaseChanges;
    int Rift;
  } cases[] = {
      {AiStage::RiftOpening, BossPhase::Rising, 0, 0}, {AiStage::RiftOpening, BossPhase::Two, 1, 2},
      {AiStage::Sunk, BossPhase::One, 1, 1},           {AiStage::RiftClosing, BossPhase::One, 0, 0},
      {AiStage::RiftClosing, BossPhase::Two, 1, 1},    {AiStage::Emerging, BossPhase::Two, 1, 0},
      {AiStage::Idle, BossPhase::Two, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.Stage));
    const auto s_ = Fight(c.Stage, 10, 20);
    BossState& s = *s_;
    s.Phase = c.Phase;
    s.PhaseChanges = c.PhaseChanges;
    EXPECT_EQ(s.RiftStage(), c.Rift);
    EXPECT_EQ(s.InRift(), c.Rift != 0);
  }
}

TEST(BossState, IntroAndEmergeEndsFollowTheOpening) {
  const int t = 500;  // the body is spawned here
  // The four stages follow one another: 455 to 500, 500 to 536, 536 to 566, 566 to 641. The record
  // keeps just the current stage's ticks, yet each of them must yield the same intro end of 500
  // and emerge end of 641, so the stage lengths 45, 36, 30 and 75 matter to the result.
  const struct {
    AiStage Stage;
    int Start;
    int End;
  } cases[] = {
      {AiStage::RiftOpening, t - 45, t},
      {AiStage::Emerging, t, t + 36},
      {AiStage::RiftClosing, t + 36, t + 66},
      {AiStage::Intro, t + 66, t + 141},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.Stage));
    const auto s_ = Fight(c.Stage, c.Start, c.End);
    const BossState& s = *s_;
    EXPECT_EQ(s.IntroEndTick(), t);
    EXPECT_EQ(s.EmergeEndTick(), t + 141);
  }
  const auto again_ = Fight(AiStage::Emerging, t, t + 36);
  BossState& again = *again_;
  // After a phase change no closing and intro follow the emergence, so it ends at its own end
  // tick, 536 and not 641.
  again.PhaseChanges = 1;
  EXPECT_EQ(again.EmergeEndTick(), t + 36);
  // Outside the opening both clocks read 0, even though the state has a start tick.
  EXPECT_EQ(Fight(AiStage::Idle, t, 0)->IntroEndTick(), 0);
  EXPECT_EQ(Fight(AiStage::Idle, t, 0)->EmergeEndTick(), 0);
}

TEST(BossState, StageClocksReadZeroOutsideTheirStage) {
  const auto windUp_ = Fight(AiStage::WindUp, 10, 40);
  const BossState& windUp = *windUp_;
  const auto stagger_ = Fight(AiStage::Staggered, 10, 50);
  const BossState& stagger = *stagger_;
  const auto seat_ = Fight(AiStage::SeatStep, 10, 60);
  const BossState& seat = *seat_;
  EXPECT_EQ(windUp.WindUpEndTick(), 40);
  EXPECT_EQ(stagger.StaggerEndTick(), 50);
  EXPECT_EQ(seat.InvulnerableEndTick(), 60);
  for (const BossState* s : {&windUp, &stagger, &seat}) {
    // Adds up how many of the three clocks are running; exactly one may be, since a record is in
    // one stage at a time.
    const int stages =
        (s->WindUpEndTick() != 0) + (s->StaggerEndTick() != 0) + (s->InvulnerableEndTick() != 0);
    EXPECT_EQ(stages, 1);
  }
  // End ticks are exclusive: the stagger that ends at 50 holds at 49 and is over at 50.
  EXPECT_TRUE(stagger.Staggered(49));
  EXPECT_FALSE(stagger.Staggered(50));
  EXPECT_TRUE(seat.Invulnerable(59));
  EXPECT_FALSE(seat.Invulnerable(60));
  // Tick 11 lies within the wind-up, but the flag needs its own stage and not just a running
  // clock.
  EXPECT_FALSE(windUp.Invulnerable(11));
}

TEST(BossState, NamedStandsAreExactStates) {
  const auto s_ = Fight(AiStage::Stand, 0, 0);
  BossState& s = *s_;
  // Attack and stage have to match together. The Stand stage alone means nothing here, as three
  // attacks have one with different effects, and PageHold loses its window as soon as its stage is
  // Recovery.
  s.Ai.State = StateId(AiAttack::Overheat, AiStage::Stand);
  EXPECT_TRUE(s.Venting() && s.BackConeOnly());
  s.Ai.State = StateId(AiAttack::RimeStand, AiStage::Stand);
  EXPECT_TRUE(s.Standing() && !s.Venting());
  s.Ai.State = StateId(AiAttack::PageHold, AiStage::Stand);
  EXPECT_TRUE(s.InTomeWindow());
  s.Ai.State = StateId(AiAttack::PageHold, AiStage::Recovery);
  EXPECT_FALSE(s.InTomeWindow());
  s.Ai.State = StateId(AiAttack::Stomp, AiStage::Stomping);
  EXPECT_TRUE(s.Stomping());
  EXPECT_EQ(s.Attack(), BossAttack::Stomp);
  s.Ai.State = StateId(AiAttack::Overheat, AiStage::Stand);
  EXPECT_EQ(s.Attack(), BossAttack::None);  // the vent is no drawn attack
}

TEST(BossState, IntroHoldsPlayersUntilItsEnd) {
  const auto open_ = Fight(AiStage::Intro, 100, 0);
  BossState& open = *open_;
  // An end tick of 0 means the intro has no end yet, so players stay held however late it is.
  EXPECT_TRUE(open.HoldsPlayers(100000));
  const auto timed_ = Fight(AiStage::Intro, 100, 175);
  BossState& timed = *timed_;
  EXPECT_TRUE(timed.HoldsPlayers(174));
  EXPECT_FALSE(timed.HoldsPlayers(175));
  // While emerging, the stage itself holds the players: 500 is far past its end tick of 136.
  EXPECT_TRUE(Fight(AiStage::Emerging, 100, 136)->HoldsPlayers(500));
  EXPECT_FALSE(Fight(AiStage::Idle, 100, 0)->HoldsPlayers(100));
  // Once a phase has changed, the intro no longer holds anyone, even at 101, well before its end
  // at 175.
  timed.PhaseChanges = 1;
  EXPECT_FALSE(timed.HoldsPlayers(101));
}

TEST(BossState, DerivedClocksCannotBeSet) {
  const auto s_ = Fight(AiStage::WindUp, 10, 40);
  BossState& s = *s_;
  const char* message =
      "the Colossus's and the Lich's clock is computed from Ai: enter a state with BossAi.Enter "
      "instead";
  // Even writing back the value just read throws, so the setters do not compare first.
  EXPECT_THAT([&] { s.SetAttack(s.Attack()); }, ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetIntroEndTick(s.IntroEndTick()); },
              ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetWindUpEndTick(40); }, ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetAttackEndTick(0); }, ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetStaggerEndTick(0); }, ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetInvulnerableEndTick(0); }, ThrowsSim<InvalidOperationException>(message));
  EXPECT_THAT([&] { s.SetRiftStage(0); }, ThrowsSim<InvalidOperationException>(message));
  // None of the refused writes may have altered the state on the way.
  EXPECT_EQ(s.Ai, (AiState{StateId(AiStage::WindUp), 10, 40}));
}

TEST(BossState, ALookupOfAMissingStateFails) {
  const auto s_ = Fight(AiStage::Bursting, 0, 0);
  const BossState& s = *s_;  // no plain Bursting row in the Library machine
  // Building the record with this state succeeds; the failure comes when a view looks the state
  // up.
  EXPECT_THROW(s.HoldsPlayers(0), InvalidOperationException);
}

}  // namespace
}  // namespace sim
