/*
 * Steps the Warden fight by hand: a test sets world.Tick, calls WardenSystem::Step and then reads
 * the fight's record, the boss body and the events left in the world. The opening is tested
 * through Begin and BeginEncounter, while later phases start from the WardenFight fixture, which
 * plants a record halfway through a fight. Nothing moves the clock except the test, so every
 * expected tick is a sum of stage lengths counted from the tick that was set. The fight record
 * belongs to the world and is gone once the fight ends, so references to it last only that long.
 */
#include "sim/bosses/warden/WardenSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/bosses/warden/WardenAi.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::WardenAttack;
using sim::WardenPhase;
using sim_testing::At;
using sim_testing::EventsOf;

// Players stand in a row at x = 20, 22, 24 and so on, well away from the fight points used here.
// Zero players is valid and gives a world with nobody in it.
std::unique_ptr<sim::Simulation> WithPlayers(int players) {
  sim_testing::WorldBuilder builder;
  for (int i = 0; i < players; ++i) builder.Player(At(20 + 2 * i, 0));
  return builder.Build();
}

TEST(WardenSystem, BeginEncounterStartsTheRise) {
  auto simulation = WithPlayers(1);
  sim::SimWorld& world = simulation->World();
  world.Tick = 10;
  // This is a copy of the random state, so drawing from it leaves the world's own sequence alone.
  // It must be taken before BeginEncounter, which is expected to make the same first draw and so
  // arrive at the same element.
  std::uint32_t random = world.RandomState();
  const auto element = static_cast<sim::Element>(sim::SimRandom::NextUInt(random) % 3u);

  sim::WardenState& s = sim::WardenSystem::BeginEncounter(world, 2, At(0, 5), 0);
  EXPECT_EQ(&s, world.Warden.get());
  EXPECT_EQ(s.Encounter, 1);
  EXPECT_EQ(s.Floor, 2);
  EXPECT_EQ(s.Phase, WardenPhase::Rising);
  EXPECT_EQ(s.Current, element);
  EXPECT_EQ(s.Ai.State, StateId(AiStage::RiftOpening));
  // The fight starts at tick 10, so the stage ends at 10 + 45 = 55. The phase event's amount of
  // 1.5 is the same span in seconds, at 30 ticks a second.
  EXPECT_EQ(s.Ai.StateEndTick, 55);  // gate and rift open: 45 ticks
  const auto changed = EventsOf(world, SimEventType::WardenPhaseChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Subject, 0);
  EXPECT_EQ(changed[0].Position, At(0, 5));
  EXPECT_EQ(changed[0].Amount, SimScalar::Decimal("1.5"));
  EXPECT_EQ(sim::WardenSystem::Gap(1), 90);

  // From here on s must not be read: the world has let go of the record it refers to.
  sim::WardenSystem::End(world);
  EXPECT_EQ(world.Warden, nullptr);
  sim::WardenSystem::Step(world);  // no fight: nothing
}

// Health is 5000 for each player, with one share as the minimum: 4 players give 20000, but 0
// players still give 5000 rather than a body with no health.
TEST(WardenSystem, AppearingGivesOneHealthShareEachPlayer) {
  struct Case {
    int Players;
    int Health;
  };
  for (const Case c : {Case{0, 5000}, Case{1, 5000}, Case{4, 20000}}) {
    SCOPED_TRACE(c.Players);
    auto simulation = WithPlayers(c.Players);
    sim::SimWorld& world = simulation->World();
    sim::WardenState& s = sim::WardenSystem::Begin(world, 1, At(0, 0));
    // Jumping straight to the end tick lets a single Step make the change from rising to attuned,
    // because the step compares ticks and does not count calls.
    world.Tick = s.Ai.StateEndTick;
    // The start of the fight has already raised events; clearing them leaves just those of the
    // step under test.
    world.Events.clear();
    sim::WardenSystem::Step(world);

    ASSERT_EQ(s.Phase, WardenPhase::Attuned);
    sim::EnemyState* body = world.FindEnemy(s.EnemyId);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Kind, sim::EnemyKind::Warden);
    EXPECT_EQ(body->Health, SimScalar(c.Health));
    EXPECT_EQ(body->MaxHealth, SimScalar(c.Health));
    EXPECT_EQ(s.Ai.State, StateId(AiStage::Emerging));
    // Emerging ends at 45 + 36; then closing 30, intro 75 and the 90-tick gap.
    EXPECT_EQ(s.Ai.StateEndTick, 81);
    // 81 + 30 + 75 + 90 = 276 is the first tick an attack may start, and 186, the same sum without
    // the gap, is when turning resumes. The next test plays through to both numbers.
    EXPECT_EQ(s.NextAttackTick, 81 + 30 + 75 + 90);
    EXPECT_EQ(s.TurnResumeTick, 81 + 30 + 75);
    EXPECT_EQ(s.Facing, sim::Vec2(SimScalar::Zero, SimScalar(-1)));
    EXPECT_TRUE(s.TeleportDue);
    const auto attuned = EventsOf(world, SimEventType::WardenAttuned);
    ASSERT_EQ(attuned.size(), 1u);
    EXPECT_EQ(attuned[0].Subject, body->Id);
    EXPECT_EQ(attuned[0].Amount, SimScalar(3));
    EXPECT_EQ(attuned[0].Element, s.Current);
    EXPECT_EQ(attuned[0].OtherElement, s.Next());
  }
}

// Plays the opening tick by tick instead of jumping, to show that the holding of players, the
// fixed facing and the first teleport all meet at tick 186.
TEST(WardenSystem, TheOpeningHoldsThenTeleportsBeforeTheFirstAttack) {
  auto simulation = WithPlayers(2);
  sim::SimWorld& world = simulation->World();
  sim::WardenState& s = sim::WardenSystem::Begin(world, 1, At(0, 0));
  int teleportAt = 0;
  int firstAttackAt = 0;
  // The null check comes before the body runs because s refers to the record that world.Warden
  // owns.
  for (int tick = 0; tick <= 400 && world.Warden != nullptr; ++tick) {
    world.Tick = tick;
    sim::WardenSystem::Step(world);
    if (tick < 186) {
      EXPECT_TRUE(s.HoldsPlayers(tick)) << tick;
      EXPECT_EQ(s.Facing, sim::Vec2(SimScalar::Zero, SimScalar(-1))) << tick;
    }
    // Zero stands for "not seen yet", so only the first tick on which the stage appears is kept.
    if (teleportAt == 0 && s.Ai.State.Stage == AiStage::Teleport) teleportAt = tick;
    if (firstAttackAt == 0 && s.Attack() != WardenAttack::None) firstAttackAt = tick;
  }
  EXPECT_EQ(teleportAt, 186);
  // This is a lower bound, not an exact tick: 276 is the earliest moment an attack is allowed, and
  // it may begin later.
  EXPECT_GE(firstAttackAt, 276);
  // HoldsPlayers takes the tick as an argument, so it can still be asked about 186 after the loop.
  // The hold is half open: true at 185, false at 186.
  EXPECT_FALSE(s.HoldsPlayers(186));
}

// Puts a fight straight into its attuned phase at tick 500, skipping the opening. The round figure
// of 10000 health makes the share-based limits easy to follow: 3% is about 300 and two thirds is
// just under 6667.
class WardenFight : public testing::Test {
 protected:
  void SetUp() override {
    sim_ = sim_testing::WorldBuilder()
               .Player(At(0, 3))
               .Enemy(sim::EnemyKind::Warden, At(0, 0))
               .Build();
    world().Tick = 500;
    // The record has to exist before the first s() call below, since s() dereferences the pointer
    // unchecked.
    world().Warden = std::make_unique<sim::WardenState>();
    s().Floor = 1;
    s().Encounter = 1;
    s().Phase = WardenPhase::Attuned;
    // The fight finds its body by id, so the record must be tied to the enemy the builder placed.
    s().EnemyId = body().Id;
    body().MaxHealth = SimScalar(10000);
    body().Health = SimScalar(10000);
  }
  sim::SimWorld& world() { return sim_->World(); }
  sim::WardenState& s() { return *world().Warden; }
  // Relies on the boss being the first enemy in the world. Tests that spawn more find them behind
  // it, at index 1 and up.
  sim::EnemyState& body() { return *world().Enemies[0]; }
  // The argument is a bit mask with one bit for each dome: 0b111 means all three are held and
  // 0b011 leaves the third empty. The stand runs from tick 490 to 670, so the fixture's tick 500
  // falls inside it.
  void Hold(int domesHeld) {
    s().Ai = sim::AiState{StateId(AiAttack::RiftHold, AiStage::Stand), 490, 670};
    s().HoldDomes = {At(10, 0), At(-5, 8), At(-5, -8)};
    s().DomesHeld = domesHeld;
  }

  std::unique_ptr<sim::Simulation> sim_;
};

// Each condition is broken on its own: an empty dome, a reaction hit, a negative amount, the wrong
// stage. The total therefore moves once only, by the status hit of 100.
TEST_F(WardenFight, FillCountsOnlyPlayerDamageInAnOpenHold) {
  Hold(0b011);  // one dome empty
  sim::WardenSystem::Fill(world(), body(), SimScalar(100), sim::DamageGroup::Direct);
  EXPECT_EQ(s().Stagger, SimScalar::Zero);

  Hold(0b111);
  sim::WardenSystem::Fill(world(), body(), SimScalar(100), sim::DamageGroup::Reaction);
  sim::WardenSystem::Fill(world(), body(), SimScalar(-5), sim::DamageGroup::Direct);
  EXPECT_EQ(s().Stagger, SimScalar::Zero);
  sim::WardenSystem::Fill(world(), body(), SimScalar(100), sim::DamageGroup::Status);
  EXPECT_EQ(s().Stagger, SimScalar(100));

  // The domes are still held from above, so the stage alone is what stops this hit from counting.
  s().Ai.State = StateId(AiAttack::RiftHold, AiStage::WindUp);  // outside the stand
  sim::WardenSystem::Fill(world(), body(), SimScalar(100), sim::DamageGroup::Direct);
  EXPECT_EQ(s().Stagger, SimScalar(100));
}

// Approaches the stagger limit from just below and then crosses it, checking that the hold stays
// intact until the crossing and is fully cleared by it.
TEST_F(WardenFight, FillingThreePercentStaggersAndEndsTheHold) {
  Hold(0b111);
  // Set so the test can see that staggering drops a teleport that was already due.
  s().TeleportDue = true;
  // The threshold is raw 0x7AE147B x 10000: a hair above 300.
  sim::WardenSystem::Fill(world(), body(), SimScalar(300), sim::DamageGroup::Direct);
  // 3% stored in 32 fractional bits is rounded up, so exactly 300 falls short by a fraction and
  // the hold goes on. One more point takes the fill over the limit.
  EXPECT_EQ(s().Ai.State, StateId(AiAttack::RiftHold, AiStage::Stand));
  sim::WardenSystem::Fill(world(), body(), SimScalar(1), sim::DamageGroup::Direct);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Staggered));
  // The stagger lasts 90 ticks from tick 500. The event's amount of 3 is the same length in
  // seconds.
  EXPECT_EQ(s().Ai.StateEndTick, 590);
  EXPECT_EQ(s().Stagger, SimScalar::Zero);
  EXPECT_FALSE(s().TeleportDue);
  EXPECT_TRUE(s().HoldDone);
  EXPECT_TRUE(s().HoldDomes.empty());
  const auto staggered = EventsOf(world(), SimEventType::WardenStaggered);
  ASSERT_EQ(staggered.size(), 1u);
  EXPECT_EQ(staggered[0].Amount, SimScalar(3));
}

// A shard lays its trail in pieces 0.75 m long. After 2 m it has passed two whole pieces, up to
// 1.5 m; the open half metre is laid only when the shard ends.
TEST_F(WardenFight, ShardsLayTrailsInWholePiecesAndALastPartOne) {
  // Scans the world's hazards afresh on each call, so the result has to be fetched again after
  // every step that may lay something.
  auto trails = [&] {
    std::vector<const sim::HazardState*> found;
    for (const auto& h : world().Hazards)
      if (h->Kind == sim::HazardKind::IceTrail) found.push_back(h.get());
    return found;
  };
  sim::HostileState& shard = world().FireShard(body().Id, At(0, 0), At(1, 0), SimScalar(10));
  // No movement system runs here, so the distance flown and the position are set together by hand
  // and must agree.
  shard.Travelled = SimScalar(2);
  shard.Position = At(2, 0);
  // The last argument is the distance flown before this move. With zero, every piece boundary
  // between 0 and 2 m counts as crossed in one go.
  sim::WardenSystem::ShardFlew(world(), shard, SimScalar::Zero);
  auto laid = trails();
  ASSERT_EQ(laid.size(), 2u);
  EXPECT_EQ(laid[1]->Position, sim::Vec2(SimScalar::Decimal("0.75"), SimScalar::Zero));
  EXPECT_EQ(laid[1]->SegmentEnd, sim::Vec2(SimScalar::Decimal("1.5"), SimScalar::Zero));
  sim::WardenSystem::ShardEnded(world(), shard);
  laid = trails();
  ASSERT_EQ(laid.size(), 3u);
  EXPECT_EQ(laid[2]->Position, sim::Vec2(SimScalar::Decimal("1.5"), SimScalar::Zero));
  EXPECT_EQ(laid[2]->SegmentEnd, At(2, 0));

  // 1.51 m: the last 0.01 m is too short to lay; a move within a piece lays nothing.
  sim::HostileState& other = world().FireShard(body().Id, At(0, 0), At(1, 0), SimScalar(10));
  // 1.51 m in raw form: 1.51 x 2^32 = 6485400616.96, rounded up.
  other.Travelled = SimScalar::FromRaw(6485400617);
  other.Position = sim::Vec2(other.Travelled, SimScalar::Zero);
  // The move goes from 1.5 m to 1.51 m. Both lie past two whole pieces and short of the third at
  // 2.25 m, so no boundary is crossed.
  sim::WardenSystem::ShardFlew(world(), other, SimScalar::Decimal("1.5"));
  sim::WardenSystem::ShardEnded(world(), other);
  EXPECT_EQ(trails().size(), 3u);

  // An ordinary shot that has flown 3 m, enough for four pieces, lays nothing: the trail depends
  // on the kind of projectile and not just on distance.
  sim::HostileState& plain = world().FireShot(body().Id, At(0, 0), At(1, 0), SimScalar(10), 0);
  plain.Travelled = SimScalar(3);
  sim::WardenSystem::ShardFlew(world(), plain, SimScalar::Zero);
  EXPECT_EQ(trails().size(), 3u);
}

// The fight's end clears away what belongs to it and leaves the rest: the runner and the shard go,
// while the dummy and the plain shot stay, even though the boss fired that shot.
TEST_F(WardenFight, DeathRemovesAddsAndShardsAndEndsTheFight) {
  world().SpawnEnemy(sim::EnemyKind::Runner, At(8, 8), sim::EnemyModifier::None);
  world().SpawnEnemy(sim::EnemyKind::Dummy, At(-8, 8), sim::EnemyModifier::None);
  sim::HostileState& shard = world().FireShard(body().Id, At(0, 0), At(1, 0), SimScalar(10));
  sim::HostileState& shot = world().FireShot(body().Id, At(0, 0), At(1, 0), SimScalar(10), 0);
  // The ids are copied now because the runner's record is removed during the step and could not be
  // asked afterwards.
  const int bodyId = body().Id;
  const int runnerId = world().Enemies[1]->Id;
  body().Health = SimScalar::Zero;
  world().Events.clear();

  sim::WardenSystem::Step(world());
  EXPECT_EQ(world().Warden, nullptr);
  // The dead boss itself stays in the list, and the single EnemyDied event is the runner's. This
  // step neither removes the body nor reports its death.
  ASSERT_EQ(world().Enemies.size(), 2u);
  EXPECT_EQ(world().Enemies[0]->Id, bodyId);
  EXPECT_EQ(world().Enemies[1]->Kind, sim::EnemyKind::Dummy);
  // Projectiles are flagged dead rather than erased by the step, which is why both references can
  // still be read.
  EXPECT_TRUE(shard.Dead);
  EXPECT_FALSE(shot.Dead);
  const auto died = EventsOf(world(), SimEventType::EnemyDied);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0].Subject, runnerId);
  const auto changed = EventsOf(world(), SimEventType::WardenPhaseChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Subject, bodyId);
  // The end of the fight is reported as a phase change with -1, where sinking reports 2.
  EXPECT_EQ(changed[0].Other, -1);
}

// Losing enough health takes effect at once, even in the middle of a wind-up: the attack is
// cancelled and its marks and ring are wiped, so that nothing of it can land while the boss is
// down.
TEST_F(WardenFight, ReachingTheLineWhileWindingUpSinksTheWarden) {
  s().Ai = sim::AiState{StateId(AiAttack::EmberRain, AiStage::WindUp), 495, 525};
  s().Marks = {At(1, 1)};
  s().RingStartTick = 480;
  // Two thirds of 10000 is 6666.67, so 6666 is the first whole number under the line.
  body().Health = SimScalar(6666);  // below 2/3 of 10000
  world().Events.clear();

  sim::WardenSystem::Step(world());
  EXPECT_EQ(s().Phase, WardenPhase::Fractured);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Sunk));
  // The sink takes 18 ticks: 500 + 18 = 518.
  EXPECT_EQ(s().SinkEndTick, 518);
  EXPECT_TRUE(s().Marks.empty());
  EXPECT_EQ(s().RingStartTick, 0);
  // The fight record and the body each carry their own stage, and both have to switch to sunk.
  EXPECT_EQ(body().Ai.State.Stage, AiStage::Sunk);
  EXPECT_EQ(EventsOf(world(), SimEventType::TelegraphCancelled).size(), 1u);
  const auto changed = EventsOf(world(), SimEventType::WardenPhaseChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Other, 2);
  EXPECT_EQ(changed[0].Amount, sim::Tuning::BossSinkSeconds);
  EXPECT_TRUE(s().InRift());
}

// Follows one timeline: sunk until 518, rift closing until 548, waiting for the adds, a beat of 30
// ticks, rift opening until 640, then emerging.
TEST_F(WardenFight, FromTheSinkToTheReturn) {
  s().Phase = WardenPhase::Fractured;
  s().SinkEndTick = 518;
  body().SetSunk(true);
  // The state's end tick is 0 here because the sink is timed by SinkEndTick. Tick 517 still being
  // sunk shows that the zero is not taken as already over.
  s().Ai = sim::AiState{StateId(AiStage::Sunk), 500, 0};
  const auto stepAt = [&](int tick) {
    world().Tick = tick;
    sim::WardenSystem::Step(world());
  };
  stepAt(517);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Sunk));
  stepAt(518);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::RiftClosing));
  EXPECT_EQ(s().Ai.StateEndTick, 548);
  stepAt(548);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Sunk));

  // An add restarts the rise beat.
  sim::EnemyState& add =
      world().SpawnEnemy(sim::EnemyKind::Runner, At(9, 9), sim::EnemyModifier::None);
  stepAt(549);
  EXPECT_EQ(s().RiseTick, 0);
  // Zero health is enough for the add to stop counting; the test does not remove its record. The
  // beat then starts over: 550 + 30 = 580.
  add.Health = SimScalar::Zero;
  stepAt(550);
  EXPECT_EQ(s().RiseTick, 580);
  stepAt(580);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::RiftOpening));
  EXPECT_EQ(s().Ai.StateEndTick, 640);
  EXPECT_EQ(EventsOf(world(), SimEventType::WardenRising).size(), 1u);

  const sim::Element before = s().Current;
  // Given a value other than zero so that the reset on returning is visible.
  s().AttacksStarted = 3;
  stepAt(640);
  EXPECT_EQ(s().Ai.State, StateId(AiStage::Emerging));
  // Elements turn in a ring of three, so the one after index 2 is index 0.
  EXPECT_EQ(s().Current, static_cast<sim::Element>((static_cast<int>(before) + 1) % 3));
  EXPECT_EQ(s().AttacksStarted, 0);
  EXPECT_NE(body().Ai.State.Stage, AiStage::Sunk);
  EXPECT_EQ(body().Position, s().Rift);
  EXPECT_EQ(s().NextAttackTick, 640 + 36 + 90);
}

// After a fire link, the next one must come from a single element's attacks, although this
// encounter has every element attuned.
TEST_F(WardenFight, LinksOfAChainWalkTheElementsInOrder) {
  s().Encounter = 4;  // every element attuned
  s().Chain.LastElement = sim::Element::Fire;
  s().Chain.DrawMask = 1;  // a follow-up: only fresh attacks
  // The draw is random, so it is repeated to give an attack from outside the set a fair chance to
  // show up.
  for (int i = 0; i < 20; ++i) {
    const WardenAttack a = sim::WardenSystem::DrawLink(world(), s(), body());
    EXPECT_TRUE(a == WardenAttack::ShardVolley || a == WardenAttack::GlacialRing ||
                a == WardenAttack::RiftSlam)
        << sim::ToString(a);  // the player stands inside the lash ring's hole
  }
  // These three bits mark the three attacks accepted above as already used. Nothing fresh is left,
  // and a follow-up link then gives None instead of repeating one.
  s().Chain.PrevDrawMask = (1ull << 9) | (1ull << 10) | (1ull << 13);
  EXPECT_EQ(sim::WardenSystem::DrawLink(world(), s(), body()), WardenAttack::None);
  s().Chain.DrawMask = 0;  // a first link falls back on the whole pool
  EXPECT_NE(sim::WardenSystem::DrawLink(world(), s(), body()), WardenAttack::None);
}

// Four players cover four cases: in range, exactly on the body, out of range, and in range but
// immune.
TEST_F(WardenFight, TheElementChangePushesNearPlayersAwayFromItsBody) {
  sim::PlayerState& near = *world().Players[0];  // 3 m north
  sim::PlayerState& onTop = world().AddPlayer(At(0, 0), sim::AbilityId::None, sim::AbilityId::None);
  sim::PlayerState& far = world().AddPlayer(At(0, 6), sim::AbilityId::None, sim::AbilityId::None);
  sim::PlayerState& immune =
      world().AddPlayer(At(3, 0), sim::AbilityId::None, sim::AbilityId::None);
  // Later than the fixture's tick 500, so the immunity is running. This player stands 3 m away,
  // just like the one who is pushed, which leaves immunity as the sole reason for staying still.
  immune.UnyieldingEndTick = 1000;
  sim::WardenSystem::CompleteChange(world(), s(), body());
  const SimScalar speed = sim::Tuning::WardenPulsePush * sim::Tuning::KnockbackDecay;
  EXPECT_EQ(near.PushVelocity, At(0, 1) * speed);
  EXPECT_EQ(onTop.PushVelocity, At(1, 0) * speed);  // no direction away: east
  EXPECT_EQ(far.PushVelocity, sim::Vec2::Zero);
  EXPECT_EQ(immune.PushVelocity, sim::Vec2::Zero);
}

TEST_F(WardenFight, AnElementEndsInTheHoldItsCollapseAndTheChange) {
  // Every attack of the element begun: domes, the step to the rift, a hold
  // nobody opens, the tell, the rings, then the next element.
  s().AttacksStarted = sim::WardenRules::AttacksPerElement(s().Encounter);
  s().NextAttackTick = 500;
  const sim::Element before = s().Current;
  const int playerId = world().Players[0]->Id;
  const SimScalar health = world().Players[0]->Health;
  std::vector<sim::AiStage> stages;
  // Stops at the first attunement event; tick 2000 merely keeps a stuck fight from looping for
  // ever. Events are not cleared between ticks, so those of the whole run can be read afterwards.
  for (int t = 500; t < 2000 && EventsOf(world(), SimEventType::WardenAttuned).empty(); ++t) {
    world().Tick = t;
    sim::WardenSystem::Step(world());
    // Ring hits are queued in PendingHits and cost health only once resolved, so without this call
    // the health check at the end would see no loss.
    sim::EnemyReactionSystem::Resolve(world(), world().PendingHits);
    // Recorded only when the stage differs from the last one, so the list shows the order of
    // stages and not how long each lasted. A stage that comes back, such as Idle, is listed again.
    if (stages.empty() || stages.back() != s().Ai.State.Stage) stages.push_back(s().Ai.State.Stage);
  }
  EXPECT_EQ(stages, (std::vector<sim::AiStage>{AiStage::RiftStep, AiStage::Stand, AiStage::WindUp,
                                               AiStage::Bursting, AiStage::Idle,
                                               AiStage::ElementTelegraph, AiStage::Idle}));
  std::vector<int> moments;
  for (const sim::SimEvent& e : EventsOf(world(), SimEventType::WardenHoldMoment))
    moments.push_back(e.Other);
  const auto moment = [](sim::WardenHoldMoment m) { return static_cast<int>(m); };
  using M = sim::WardenHoldMoment;
  EXPECT_EQ(moments,
            (std::vector<int>{moment(M::DomesRising), moment(M::CollapseTell), moment(M::RingBurst),
                              moment(M::RingBurst), moment(M::RingBurst), moment(M::Ended)}));
  // Each of the three rings passes the player once, outside every dome.
  EXPECT_EQ(world().FindPlayer(playerId)->Health, health - SimScalar(45));
  EXPECT_TRUE(s().HoldDomes.empty());
  EXPECT_FALSE(s().HoldDone);
  EXPECT_EQ(s().AttacksStarted, 0);
  EXPECT_EQ(s().Current, static_cast<sim::Element>((static_cast<int>(before) + 1) % 3));
  const auto attuned = EventsOf(world(), SimEventType::WardenAttuned);
  ASSERT_EQ(attuned.size(), 1u);
  EXPECT_EQ(attuned[0].Element, s().Current);
}

}  // namespace
