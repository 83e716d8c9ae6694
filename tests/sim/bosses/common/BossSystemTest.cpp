/*
 * Exercises the driver that runs an element boss from its rift opening to its death. Begin creates
 * the BossState, and Step, called once per world tick, moves it through opening, attacks, sinking,
 * rising and the final cleanup. DamageTaken and AddStagger feed the stagger meter from outside the
 * step. Most tests skip the opening with ElementFight::Spawn, set health or state by hand, step to
 * an exact tick and then read the state and the event log. Times are in ticks, 30 to the second.
 */
#include "sim/bosses/common/BossSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/combat/HitSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"
#include "tests/sim/bosses/common/ElementFight.h"
#include "tests/support/SimMatchers.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;
using sim::EnemyKind;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::At;
using sim_testing::ElementFight;
using sim_testing::EventsOf;
using sim_testing::ThrowsSim;
namespace BS = sim::BossSystem;

// Runs the driver alone, one world tick at a time, up to and including `last`.
void StepUntil(sim::SimWorld& w, int last) {
  while (w.Tick < last) {
    // The tick is raised before the step, so the driver last runs with Tick equal to `last`. If
    // the world is already there, nothing runs.
    ++w.Tick;
    BS::Step(w);
  }
}

TEST(BossSystem, BeginRefusesDuringAWardenFightAndForOtherKinds) {
  ElementFight f({At(5, 0)});
  sim::SimWorld& w = f.World();
  EXPECT_THROW(BS::Begin(w, EnemyKind::Warden, 1, Vec2::Zero, 1, false),
               sim::ArgumentOutOfRangeException);
  // A refused Begin must leave no half-made fight behind; the same is checked after the second
  // refusal.
  EXPECT_EQ(w.Boss, nullptr);
  w.Warden = std::make_unique<sim::WardenState>();
  EXPECT_THAT([&] { BS::Begin(w, EnemyKind::LibraryBoss, 1, Vec2::Zero, 1, false); },
              ThrowsSim<sim::InvalidOperationException>(
                  "an element boss cannot begin while the Rift Warden's fight is on"));
  EXPECT_EQ(w.Boss, nullptr);
}

TEST(BossSystem, OpeningSpawnsTheBodyAfterTheRiftAndHoldsTheFirstAttack) {
  ElementFight f({At(4, 0), At(-4, 0)});
  sim::SimWorld& w = f.World();
  const int t = w.Tick;
  sim::BossState& s = BS::Begin(w, EnemyKind::LibraryBoss, 1, At(0, 0), 0, false);
  EXPECT_EQ(s.Encounter, 1);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::RiftOpening));
  // 45 ticks are the 1.5 seconds announced by the BossRising event below.
  EXPECT_EQ(s.Ai.StateEndTick, t + 45);
  const auto rising = EventsOf(w, SimEventType::BossRising);
  ASSERT_EQ(rising.size(), 1u);
  // No body exists yet, so the event carries 0 as its subject.
  EXPECT_EQ(rising[0].Subject, 0);
  EXPECT_EQ(rising[0].Amount, SimScalar::Decimal("1.5"));

  // Stops one tick short of the deadline, to pin the spawn to tick 45 exactly.
  StepUntil(w, t + 44);
  EXPECT_EQ(s.EnemyId, 0);
  StepUntil(w, t + 45);
  ASSERT_NE(s.EnemyId, 0);
  const sim::EnemyState& body = f.Body();
  EXPECT_EQ(body.MaxHealth, SimScalar(10000));  // 5000 at floor 1, times two players
  EXPECT_EQ(body.Health, SimScalar(10000));
  EXPECT_EQ(s.Phase, sim::BossPhase::One);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Emerging));
  // Emerging ends at t + 186, and the usual gap of 90 ticks follows before the first attack.
  // Turning resumes at once when the body is up.
  EXPECT_EQ(s.NextAttackTick, t + 186 + 90);
  EXPECT_EQ(s.TurnResumeTick, t + 186);
  EXPECT_EQ(s.Facing, At(0, -1));
  const auto spawned = EventsOf(w, SimEventType::BossPhaseChanged);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].Other, 1);
  EXPECT_EQ(spawned[0].Subject, body.Id);

  // The last tick before an attack is allowed, so no telegraph may have started. The opening rift
  // has closed once by now.
  StepUntil(w, t + 186 + 89);
  EXPECT_EQ(s.Ai.State.Attack, AiAttack::None);
  EXPECT_TRUE(EventsOf(w, SimEventType::TelegraphStarted).empty());
  const auto closing = EventsOf(w, SimEventType::BossRiftClosing);
  ASSERT_EQ(closing.size(), 1u);
}

TEST(BossSystem, TheHoundsBodyTakesNoStaggerFromDamage) {
  ElementFight f({At(5, 0)});
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  BS::DamageTaken(f.World(), f.Body(), SimScalar(1000), sim::DamageGroup::Direct, f.Player(0).Id);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);
  // Its tomes fill the meter directly.
  BS::AddStagger(f.World(), s, f.Body(), SimScalar::Decimal("0.5"));
  EXPECT_EQ(s.Stagger, SimScalar::Decimal("0.5"));
  EXPECT_EQ(s.LastFillTick, f.World().Tick);
  // A negative amount is ignored, so the meter cannot be drained through this call.
  BS::AddStagger(f.World(), s, f.Body(), -SimScalar::One);
  EXPECT_EQ(s.Stagger, SimScalar::Decimal("0.5"));
}

TEST(BossSystem, AFullMeterStaggersUntilTheRowEnds) {
  ElementFight f({At(30, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // A plan longer than one link, so that its cut to 1 can be seen.
  s.Chain.Planned = 3;
  const int t = w.Tick;
  BS::AddStagger(w, s, f.Body(), SimScalar::One);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Staggered));
  // 90 ticks are the 3 seconds reported in the event.
  EXPECT_EQ(s.Ai.StateEndTick, t + 90);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);
  EXPECT_EQ(s.Chain.Planned, 1);  // the chain ends after this link
  auto staggered = EventsOf(w, SimEventType::BossStaggered);
  ASSERT_EQ(staggered.size(), 1u);
  EXPECT_EQ(staggered[0].Amount, SimScalar(3));

  BS::AddStagger(w, s, f.Body(), SimScalar::One);  // already staggered: ignored
  EXPECT_EQ(s.Stagger, SimScalar::Zero);

  StepUntil(w, t + 90);
  EXPECT_NE(s.Ai.State, StateId(AiStage::Staggered));
  staggered = EventsOf(w, SimEventType::BossStaggered);
  ASSERT_EQ(staggered.size(), 2u);
  // The end of the stagger is announced by the same event type with an amount of zero.
  EXPECT_EQ(staggered[1].Amount, SimScalar::Zero);
  // A full gap must pass after the stagger, so that the boss cannot attack the moment it recovers.
  EXPECT_GE(s.NextAttackTick, t + 90 + 90);
}

TEST(BossSystem, APhaseLineSinksTheBossUntilTheAddsAreGone) {
  ElementFight f({At(12, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // Exactly on the line is enough to trigger the change; health need not fall below it.
  f.Body().Health = f.Body().MaxHealth * sim::Tuning::PhaseLine2;
  const int t = w.Tick;
  StepUntil(w, t + 1);

  EXPECT_EQ(s.Phase, sim::BossPhase::Two);
  EXPECT_EQ(s.PhaseChanges, 1);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Sunk));
  EXPECT_TRUE(f.Body().Submerged());
  EXPECT_EQ(s.SinkEndTick, t + 1 + 18);
  ASSERT_GE(w.Events.size(), 2u);
  // The order matters to whoever reads the log: the sinking comes first, then the new phase number
  // as the last event.
  const sim::SimEvent& sank = w.Events[w.Events.size() - 2];
  const sim::SimEvent& changed = w.Events.back();
  EXPECT_EQ(sank.Type, SimEventType::BossSank);
  EXPECT_EQ(changed.Type, SimEventType::BossPhaseChanged);
  EXPECT_EQ(changed.Other, 2);
  EXPECT_EQ(changed.Amount, sim::Tuning::BossSinkSeconds);

  // The sink ends, the rift closes (30 ticks), nothing is left to fight,
  // a beat of 30 ticks, then the rift re-opens for 60.
  StepUntil(w, t + 1 + 17);
  EXPECT_TRUE(EventsOf(w, SimEventType::BossRiftClosing).empty());
  StepUntil(w, t + 1 + 18);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::RiftClosing));
  ASSERT_EQ(EventsOf(w, SimEventType::BossRiftClosing).size(), 1u);
  EXPECT_EQ(EventsOf(w, SimEventType::BossRiftClosing)[0].Position, s.Seat);
  StepUntil(w, t + 1 + 48);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Sunk));
  // The rift has shut at 18 + 30 = 48, and the beat of 30 puts the rise at 78.
  EXPECT_EQ(s.RiseTick, t + 1 + 78);
  StepUntil(w, t + 1 + 78);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::RiftOpening));
  const auto rising = EventsOf(w, SimEventType::BossRising);
  ASSERT_EQ(rising.size(), 1u);
  EXPECT_EQ(rising[0].Other, 2);
  // Two seconds, or 60 ticks, so the boss emerges at 78 + 60 = 138. The first opening took only
  // 1.5 seconds.
  EXPECT_EQ(rising[0].Amount, SimScalar(2));

  // Moved away while under the floor, to show that emerging puts the body back on its seat.
  f.Body().Position = At(3, 3);
  StepUntil(w, t + 1 + 138);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::Emerging));
  EXPECT_FALSE(f.Body().Submerged());
  EXPECT_EQ(f.Body().Position, s.Seat);
  EXPECT_EQ(s.SinkEndTick, 0);
}

TEST(BossSystem, LivingAddsKeepTheRiftShut) {
  ElementFight f({At(12, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // The boss's own body is alive but does not count as an add.
  EXPECT_FALSE(BS::AddsLive(w, f.Body()));
  w.SpawnEnemy(EnemyKind::Dummy, At(5, 5), sim::EnemyModifier::None);
  w.SpawnEnemy(EnemyKind::Tome, At(6, 5), sim::EnemyModifier::None);
  // Dummies and tomes do not hold the rift shut either; otherwise they could keep the boss under
  // for as long as they stood.
  EXPECT_FALSE(BS::AddsLive(w, f.Body()));
  sim::EnemyState& add = w.SpawnEnemy(EnemyKind::Runner, At(7, 5), sim::EnemyModifier::None);
  EXPECT_TRUE(BS::AddsLive(w, f.Body()));
  add.Health = SimScalar::Zero;
  EXPECT_FALSE(BS::AddsLive(w, f.Body()));
  (void)s;
}

TEST(BossSystem, DeathClearsEveryLivingEnemyButDummies) {
  ElementFight f({At(12, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // Kept now because Body() goes through World().Boss, which is null once the boss has died.
  const int bodyId = s.EnemyId;
  const int dummy = w.SpawnEnemy(EnemyKind::Dummy, At(5, 5), sim::EnemyModifier::None).Id;
  const int runner = w.SpawnEnemy(EnemyKind::Runner, At(6, 5), sim::EnemyModifier::None).Id;
  sim::EnemyState& corpse = w.SpawnEnemy(EnemyKind::Bruiser, At(7, 5), sim::EnemyModifier::None);
  corpse.Health = SimScalar::Zero;
  const int corpseId = corpse.Id;
  f.Body().Health = SimScalar::Zero;
  w.Events.clear();
  StepUntil(w, w.Tick + 1);

  EXPECT_EQ(w.Boss, nullptr);
  // Only the living runner is removed. The boss's body, the dummy and the enemy that was already
  // dead keep their places in the list, and the corpse gets no second death event.
  ASSERT_EQ(w.Enemies.size(), 3u);
  EXPECT_EQ(w.Enemies[0]->Id, bodyId);
  EXPECT_EQ(w.Enemies[1]->Id, dummy);
  EXPECT_EQ(w.Enemies[2]->Id, corpseId);
  const auto died = EventsOf(w, SimEventType::EnemyDied);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0].Subject, runner);
  const auto last = EventsOf(w, SimEventType::BossPhaseChanged);
  ASSERT_EQ(last.size(), 1u);
  // -1 stands in for a phase number and marks the end of the fight.
  EXPECT_EQ(last[0].Other, -1);
  EXPECT_EQ(last[0].Subject, bodyId);
}

TEST(BossSystem, OnlyAChainsFirstLinkFallsBackToTheWholePool) {
  ElementFight f({At(3, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  s.Chain.PrevDrawMask = ~std::uint64_t{0};  // the last chain used everything
  // An empty DrawMask marks the first link. With everything blocked by the previous chain, the
  // driver draws from the whole pool so that the boss still attacks.
  EXPECT_NE(BS::DrawLink(w, s, f.Body()), BossAttack::None);

  s.Chain.DrawMask = sim::BossChain::Bit(AiAttack::HoundBite);  // a later link of this chain
  const std::uint32_t before = w.Random.State();
  // A non-empty DrawMask means the chain has already attacked, so it may simply end and no
  // fallback is needed.
  EXPECT_EQ(BS::DrawLink(w, s, f.Body()), BossAttack::None);
  EXPECT_EQ(w.Random.State(), before);  // nothing to draw from: no draw
}

TEST(BossSystem, EndEffectWithNobodyAliveEndsTheChain) {
  ElementFight f({At(3, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  const StateId effect(AiAttack::HoundBite, AiStage::Active);
  sim::BossAi::Enter(w, s, effect, 5);
  s.Chain.Planned = 3;
  f.Player(0).Health = SimScalar::Zero;
  // False means no new link was started: the plan is cut from 3 to 1 and the machine moves to the
  // effect's ordinary successor.
  EXPECT_FALSE(BS::EndEffect(w, s, f.Body(), effect));
  EXPECT_EQ(s.Chain.Planned, 1);
  EXPECT_EQ(s.Ai.State, sim::BossAi::Machine(s).Next(effect));
}

TEST(BossSystem, GapAndNextTarget) {
  ElementFight f;
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  EXPECT_EQ(BS::Gap(s), 90);
  s.Floor = 2;
  EXPECT_EQ(BS::Gap(s), 83);
  const std::uint32_t before = w.Random.State();
  // The world has no players, so the target is 0 and the generator must stay untouched.
  EXPECT_EQ(BS::NextTarget(w, s), 0);
  EXPECT_EQ(w.Random.State(), before);
}

TEST(BossSystem, HitsOnTheBodyStopAtThePhaseLineAndGrowWhileStaggered) {
  ElementFight f({At(30, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  sim::EnemyState& body = f.Body();
  // 4000 of 5000 would carry health far past the line. The damage is cut so that one big hit
  // cannot skip a phase.
  sim::HitSystem::DealDamage(w, body, {.Amount = SimScalar(4000), .Element = sim::Element::Fire});
  EXPECT_EQ(body.Health, body.MaxHealth * sim::Tuning::PhaseLine2);

  BS::AddStagger(w, s, body, SimScalar::One);
  // Back to full, so the phase line cannot clip the next hit and hide the bonus.
  body.Health = SimScalar(5000);
  w.Events.clear();
  sim::HitSystem::DealDamage(w, body, {.Amount = SimScalar(100), .Element = sim::Element::Fire});
  const auto hits = EventsOf(w, SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 1u);
  // A staggered body takes a quarter more: 100 becomes 125, leaving 5000 - 125 = 4875.
  EXPECT_EQ(hits[0].Amount, SimScalar(125));
  EXPECT_EQ(body.Health, SimScalar(4875));
}

TEST(BossSystem, OnlyHitsFromBehindStaggerTheVentingForge) {
  ElementFight f({At(0, -5), At(0, 5)});  // facing south: the second player is behind
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::ForgeBoss);
  sim::BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Stand), 180);
  // Enough damage to fill the meter in one hit, so any of the next three calls would stagger the
  // boss if it counted.
  const SimScalar share = sim::Tuning::ForgeStaggerThreshold * f.Body().MaxHealth;
  // Each of these fails for one reason: the first comes from the front, the second is reaction
  // damage from behind, and the third has no player as its source.
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Direct, f.Player(0).Id);
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Reaction, f.Player(1).Id);
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Direct, 0);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);
  EXPECT_TRUE(w.Events.empty());

  // Direct damage from the player behind fills the meter, which ends the venting and starts the
  // stagger in the same call.
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Direct, f.Player(1).Id);
  EXPECT_FALSE(s.Venting());
  EXPECT_EQ(s.Ai.State.Stage, AiStage::Staggered);
  const auto vented = EventsOf(w, SimEventType::BossVented);
  ASSERT_EQ(vented.size(), 1u);
  EXPECT_EQ(vented[0].Amount, SimScalar::Zero);
  ASSERT_EQ(EventsOf(w, SimEventType::BossStaggered).size(), 1u);
}

TEST(BossSystem, APhaseChangeDuringATelegraphCancelsItFirst) {
  ElementFight f({At(4, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  sim::BossAi::Enter(w, s, StateId(AiAttack::HoundBite, AiStage::WindUp), 20);
  f.Body().Health = f.Body().MaxHealth * sim::Tuning::PhaseLine2;
  StepUntil(w, w.Tick + 1);
  int cancelled = -1;
  int sank = -1;
  // Finds the first position of each event. If BossSank never came, its index stays -1 and the
  // order check below fails as well.
  for (std::size_t i = 0; i < w.Events.size(); ++i) {
    if (w.Events[i].Type == SimEventType::TelegraphCancelled && cancelled < 0)
      cancelled = static_cast<int>(i);
    if (w.Events[i].Type == SimEventType::BossSank && sank < 0) sank = static_cast<int>(i);
  }
  ASSERT_GE(cancelled, 0);
  EXPECT_LT(cancelled, sank);
  EXPECT_EQ(s.Phase, sim::BossPhase::Two);
}

TEST(BossSystem, TheSecondPhaseLineStartsTheUltimateInstead) {
  ElementFight f({At(4, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::LibraryBoss);
  // Already in phase two, so the lower line is the next one to be crossed.
  s.Phase = sim::BossPhase::Two;
  f.Body().Health = f.Body().MaxHealth * sim::Tuning::PhaseLine3;
  StepUntil(w, w.Tick + 1);
  // The phase does not change yet: the ultimate runs first, and the boss neither sinks nor
  // announces a new phase.
  EXPECT_EQ(s.Phase, sim::BossPhase::Two);
  EXPECT_EQ(s.LastAttack, BossAttack::StormCircuit);
  EXPECT_EQ(s.Ai.State.Attack, AiAttack::StormCircuit);
  EXPECT_TRUE(EventsOf(w, SimEventType::BossSank).empty());
  // Held at the line while its own states run.
  StepUntil(w, w.Tick + 1);
  EXPECT_EQ(s.Phase, sim::BossPhase::Two);
}

TEST(BossSystem, TheStandingLichStaggersOnlyFromInsideItsDome) {
  ElementFight f({At(7, 0), At(6, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(EnemyKind::CatacombBoss);
  const SimScalar share = sim::Tuning::LichStandStaggerThreshold * f.Body().MaxHealth;
  // This player is close enough, so only the missing Stand stage can explain the empty meter.
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Direct, f.Player(1).Id);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);  // not standing
  sim::BossAi::Enter(w, s, StateId(AiAttack::RimeStand, AiStage::Stand), 200);
  BS::DamageTaken(w, f.Body(), share, sim::DamageGroup::Direct, f.Player(0).Id);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);  // outside the dome
  // Half a share keeps the meter readable at 0.5; a full one would trigger the stagger and reset
  // it to zero.
  BS::DamageTaken(w, f.Body(), share / 2, sim::DamageGroup::Direct, f.Player(1).Id);
  EXPECT_EQ(s.Stagger, SimScalar::Decimal("0.5"));  // exactly on the dome's edge still counts
}

}  // namespace
