/*
 * Pins the arithmetic and side effects of a single hit to exact fixed-point results. The first
 * fixture builds a small world with one player and one enemy, sets status fields straight on the
 * records, sends a hit through HitSystem, and then reads back health, the event list and the
 * random state. A second fixture derives from it and adds neighbours for shock to spread to.
 * Because world time stands still within a test, a status is switched on or off by its end tick
 * alone. Event positions in the list are asserted, so several tests clear the list just before the
 * hit they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/combat/HitSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Makes a scalar from its raw bits, where 0x100000000 is 1. Tests use it when the expected value
// depends on the last bits, which truncation decides.
constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }

// Shared starting point: player 1 at (0, 0), a Runner at (3, 0) with 100 of 100 health, and tick
// 100. Full health of 100 makes each expected result easy to read as 100 minus the hit.
class HitSystemDeal : public ::testing::Test {
 protected:
  // The initialisers depend on the order of declaration: _simulation must come before world and
  // enemy, since both references bind to objects reached through it. Moving it below them would
  // read an unset pointer.
  HitSystemDeal()
      : _simulation(WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Runner, At(3, 0)).Build()),
        world(_simulation->World()),
        enemy(*world.Enemies[0]) {
    // The reference time for each status here: an end tick of 101 is still running, while an end
    // tick of 100 has already passed.
    world.Tick = 100;
    enemy.Health = 100;
    enemy.MaxHealth = 100;
  }

  // Seats player 1 with the given sheet and relics.
  RunPlayer& Seat(std::vector<Modifier> modifiers, std::vector<RuleId> rules,
                  RelicId relic = RelicId::None, int tier = 0) {
    // Both vectors are moved in, so the caller's arguments are used up. Relic and tier share slot
    // 0, which is why a test can later switch the relic's effect off by zeroing Tiers[0] alone.
    RunPlayer& member = sim_testing::SeatMember(world, 1, std::move(rules), std::move(modifiers));
    member.Equipped[0] = relic;
    member.Tiers[0] = tier;
    return member;
  }

  // Sends a hit owned by player 1 with no reaction and the default damage group. The effect id 77
  // is there to be recognised: it must come back as Other in the event. Cast slot 1 stands for an
  // ordinary ability, and slots 0 and -1 are passed by the test that tells slots apart.
  void Direct(SimScalar amount, int castSlot = 1, AbilityId source = AbilityId::Fireball) {
    HitSystem::Deal(world, enemy,
                    {.Amount = amount,
                     .Element = Element::Fire,
                     .OwnerId = 1,
                     .SourceEffectId = 77,
                     .Source = source,
                     .CastSlot = castSlot});
  }

  // Filters out other event types, so an index into the result counts hits only. The list is built
  // anew on each call and does not follow later events.
  std::vector<SimEvent> Hits() const {
    return sim_testing::EventsOf(world, SimEventType::EnemyHit);
  }

 private:
  // Owns the world behind the references below, so it has to live as long as the fixture. Derived
  // fixtures work through world and enemy instead.
  std::unique_ptr<Simulation> _simulation;

 protected:
  SimWorld& world;
  EnemyState& enemy;
};

TEST_F(HitSystemDeal, PlainHitLowersHealthAndReportsTheHit) {
  // Taken before the hit, because a stray draw would shift every later random result in the world
  // while leaving this hit's numbers unchanged.
  const std::uint32_t state = world.RandomState();
  Direct(SimScalar(10));
  EXPECT_EQ(enemy.Health, SimScalar(90));
  EXPECT_EQ(enemy.LastHitBy, 1);
  EXPECT_EQ(world.RandomState(), state) << "no overcharge rule, no draw";
  ASSERT_EQ(world.Events.size(), 1u);
  // Fields not named here keep their defaults, so the hit is also expected to report no crit and
  // no reaction amount.
  EXPECT_EQ(world.Events[0], (SimEvent{.Type = SimEventType::EnemyHit,
                                       .Subject = enemy.Id,
                                       .Other = 77,
                                       .Position = enemy.Position,
                                       .Amount = SimScalar(10),
                                       .Element = Element::Fire,
                                       .Ability = AbilityId::Fireball,
                                       .Owner = 1}));
}

// Covers the two ways a hit is turned away: an amount of zero or below on a living enemy, and a
// good amount on a dead one. The empty event list is checked once at the end and so covers the
// three calls together.
TEST_F(HitSystemDeal, NonPositiveAmountOrDeadEnemyChangesNothing) {
  Direct(SimScalar::Zero);
  Direct(SimScalar(-1));
  EXPECT_EQ(enemy.LastHitBy, 0);
  enemy.Health = SimScalar::Zero;
  Direct(SimScalar(10));
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(enemy.LastHitBy, 0);
}

// The three enemy effects are shares added to one: 10 x 1.1 = 11, x 1.2 = 13.2, x 1.1 = 14.52.
// Each product is cut to raw precision before the next, so the order shows up in the last bits.
// Brittle and brand are both about 0.1 but differ in their raw values, which helps tell their
// places apart.
TEST_F(HitSystemDeal, EnemyMultipliersApplyInOrderWithTruncation) {
  enemy.BrittleEndTick = 101;  // BrittleEffect 0.1 (raw 0x199999A0)
  enemy.MarkEndTick = 101;
  enemy.MarkEffect = Raw(0x33333333);
  enemy.BrandEndTick = 101;
  enemy.BrandEffect = Raw(0x1999999A);
  PlayerState& player = *world.FindPlayer(1);
  player.RallyEndTick = 101;
  // Rally is a whole factor and not an added share: 14.52 x 1.5 = 21.78. It sits on the attacking
  // player, unlike the other three, and comes last.
  player.RallyDamage = SimScalar::Decimal("1.5");
  Direct(SimScalar(10));
  // 10 -> 0xB00000040 -> 0xD3333337D -> 0xE851EB8A8 -> 0x15C7AE14FC
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Amount.Raw, 0x15C7AE14FC);
  EXPECT_EQ(enemy.Health, SimScalar(100) - Raw(0x15C7AE14FC));
}

// An end tick equal to the current tick counts as over. The values are large enough to notice a
// slip: mark or rally alone would double the hit to 20, and brittle alone would make it 11.
TEST_F(HitSystemDeal, ExpiredStatusesAndRallyDoNotScale) {
  enemy.BrittleEndTick = 100;
  enemy.MarkEndTick = 100;
  enemy.MarkEffect = SimScalar::One;
  world.FindPlayer(1)->RallyEndTick = 100;
  world.FindPlayer(1)->RallyDamage = 2;
  Direct(SimScalar(10));
  EXPECT_EQ(enemy.Health, SimScalar(90));
}

TEST_F(HitSystemDeal, ReactionPartsScaleSeparatelyUnlessMultipliersAreEqual) {
  // The steam modifier applies because the hit names the same reaction. Amount is the total with
  // ReactionPart inside it, so 15 and 5 mean 10 direct plus 5 from the reaction: 12.5 + 7.5 = 20.
  Seat({Modifier::Increased(StatId::DirectDamage, SimScalar::Decimal("0.25")),
        Modifier::Increased(StatId::ReactionDamage, SimScalar::Decimal("0.5"))
            .ForReaction(ReactedState::Steam)},
       {});
  HitSystem::Deal(world, enemy,
                  {.Amount = SimScalar(15),
                   .Element = Element::Fire,
                   .Reaction = ReactedState::Steam,
                   .OwnerId = 1,
                   .Group = DamageGroup::Reaction,
                   .Source = AbilityId::Fireball,
                   .ReactionPart = SimScalar(5),
                   .CastSlot = 1});
  // (15 - 5) x 1.25 + 5 x 1.5
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Amount, SimScalar(20));
  EXPECT_EQ(Hits()[0].ReactionAmount, SimScalar::Decimal("7.5"));
  EXPECT_EQ(Hits()[0].Group, DamageGroup::Reaction);

  // Equal multipliers (1.5 each): one product, which keeps the raw unit that
  // two separately truncated parts (0xC0000001 + 0xC0000001) would lose.
  world.Events.clear();
  // The sheet is held as const, so the test swaps in a new one instead of editing it. This
  // reaction modifier names no reaction and therefore also applies to Plasma.
  world.Run->Players[0]->Sheet = std::make_shared<const StatSheet>(
      std::vector<Modifier>{Modifier::Increased(StatId::DirectDamage, SimScalar::Decimal("0.5")),
                            Modifier::Increased(StatId::ReactionDamage, SimScalar::Decimal("0.5"))},
      std::vector<RuleId>{});
  HitSystem::Deal(world, enemy,
                  {.Amount = Raw(0x100000002),
                   .Element = Element::Fire,
                   .Reaction = ReactedState::Plasma,
                   .OwnerId = 1,
                   .Group = DamageGroup::Reaction,
                   .Source = AbilityId::Fireball,
                   .ReactionPart = Raw(0x80000001),
                   .CastSlot = 1});
  // 0x100000002 x 1.5 is exactly 0x180000003. Scaled apart, each half of 0x80000001 would lose
  // half a raw unit, and the sum would end in 2. The reported reaction amount is still cut on its
  // own.
  EXPECT_EQ(Hits()[0].Amount.Raw, 0x180000003);
  EXPECT_EQ(Hits()[0].ReactionAmount.Raw, 0xC0000001);
}

// A crit doubles the hit, and the chance of 0.3 is compared with one draw. The state after the hit
// is compared exactly, so a second draw would fail the test even if the crit result came out
// right.
TEST_F(HitSystemDeal, OverchargeCritDrawsOnceFromTheWorldGenerator) {
  Seat({}, {RuleId::OverchargeCrit}, RelicId::OverchargeRod,
       3);  // crit chance 0.3 (raw 0x4CCCCD00)
  struct Case {
    std::uint32_t State;
    std::uint32_t After;
    bool Crit;
  };
  // First draws: 0x42021 gives 0.00006 (crit); 0x80084000 gives 0.50 (none).
  for (const Case c : {Case{1u, 0x42021u, true}, Case{0x80000000u, 0x80084000u, false}}) {
    SCOPED_TRACE(c.State);
    world.Events.clear();
    enemy.Health = 100;
    // The state is set again for each case, since the previous hit has moved it on. Health is
    // reset too, so both cases start from 100.
    world.RestoreRandomState(c.State);
    Direct(SimScalar(10));
    EXPECT_EQ(world.RandomState(), c.After);
    ASSERT_EQ(Hits().size(), 1u);
    EXPECT_EQ(Hits()[0].Crit, c.Crit);
    EXPECT_EQ(Hits()[0].Amount, c.Crit ? SimScalar(20) : SimScalar(10));
    EXPECT_EQ(enemy.Health, c.Crit ? SimScalar(80) : SimScalar(90));
  }
}

// Starting from state 1, one draw leads to 0x42021. The first three hits are checked together:
// only the ultimate in slot -1 may draw, and a draw by the basic attack or the status damage would
// have carried the state further.
TEST_F(HitSystemDeal, NoDrawForBasicSlotStatusDamageOrAMissingTier) {
  Seat({}, {RuleId::OverchargeCrit}, RelicId::OverchargeRod, 3);
  world.RestoreRandomState(1);
  Direct(SimScalar(10), 0, AbilityId::Bolt);  // basic-attack slot
  HitSystem::DealDamage(world, enemy,
                        {.Amount = SimScalar(10),
                         .Element = Element::Storm,
                         .OwnerId = 1,
                         .Group = DamageGroup::Status});
  Direct(SimScalar(10), -1, AbilityId::Inferno);  // an ultimate counts as an ability cast
  EXPECT_EQ(world.RandomState(), 0x42021u);
  // With the tier at zero the rule is still on the sheet but has no crit chance to roll for, so
  // the state must stay where the ultimate left it.
  world.Run->Players[0]->Tiers[0] = 0;
  Direct(SimScalar(10));
  EXPECT_EQ(world.RandomState(), 0x42021u);
}

// Guard runs past tick 100, lets status damage through whole, then halves the next hit and is used
// up by it. The reaction part is halved along with the total: 12 becomes 6 and 4 becomes 2.
TEST_F(HitSystemDeal, GuardHalvesOneNonStatusHitAndItsReactionPart) {
  enemy.GuardedEndTick = 110;
  HitSystem::DealDamage(world, enemy,
                        {.Amount = SimScalar(5),
                         .Element = Element::Fire,
                         .OwnerId = 1,
                         .Group = DamageGroup::Status});
  EXPECT_EQ(enemy.GuardedEndTick, 110) << "status damage passes the guard";
  HitSystem::Deal(world, enemy,
                  {.Amount = SimScalar(12),
                   .Element = Element::Fire,
                   .Reaction = ReactedState::Steam,
                   .OwnerId = 1,
                   .Group = DamageGroup::Reaction,
                   .Source = AbilityId::Fireball,
                   .ReactionPart = SimScalar(4),
                   .CastSlot = 1});
  EXPECT_EQ(enemy.GuardedEndTick, 0);
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[1].Amount, SimScalar(6));
  EXPECT_EQ(Hits()[1].ReactionAmount, SimScalar(2));
  // The same 12 now lands in full, which shows that the guard was spent and not merely waiting for
  // its end tick.
  Direct(SimScalar(12));
  EXPECT_EQ(Hits()[2].Amount, SimScalar(12));
  EXPECT_EQ(enemy.Health, SimScalar(100 - 5 - 6 - 12));
}

// The floor of 1 applies to the stored health, not to the reported hit: 5 - 20 ends at 1 while the
// event still says 20.
TEST_F(HitSystemDeal, DummyNeverDropsBelowOne) {
  enemy.Kind = EnemyKind::Dummy;
  enemy.Health = 5;
  Direct(SimScalar(20));
  EXPECT_EQ(enemy.Health, SimScalar::One);
  EXPECT_EQ(Hits()[0].Amount, SimScalar(20)) << "the event keeps the hit";
  enemy.Health = SimScalar::Decimal("0.5");
  Direct(SimScalar(1));
  EXPECT_EQ(enemy.Health, SimScalar::One) << "a body below its floor is raised to it";
}

// The ward takes 4 of the 10 and the other 6 are lost, so health stays at 100 even though the ward
// breaks. The event reports what was absorbed, with the reaction part cut in the same ratio.
// WardBroken follows the hit event.
TEST_F(HitSystemDeal, WardAbsorbsUpToItselfThenBreaks) {
  enemy.Ward = 4;
  enemy.GuardedEndTick = 200;
  HitSystem::Deal(world, enemy,
                  {.Amount = SimScalar(10),
                   .Element = Element::Frost,
                   .Reaction = ReactedState::Blizzard,
                   .OwnerId = 1,
                   .Group = DamageGroup::Reaction,
                   .Source = AbilityId::FrostNova,
                   .ReactionPart = SimScalar(5),
                   .CastSlot = 2});
  EXPECT_EQ(enemy.Health, SimScalar(100));
  EXPECT_EQ(enemy.Ward, SimScalar::Zero);
  EXPECT_EQ(enemy.GuardedEndTick, 200) << "a warded hit leaves the guard alone";
  ASSERT_EQ(world.Events.size(), 2u);
  EXPECT_EQ(world.Events[0].Amount, SimScalar(4));
  EXPECT_EQ(world.Events[0].ReactionAmount, SimScalar(2));  // 5 x 4 / 10
  EXPECT_EQ(world.Events[1], (SimEvent{.Type = SimEventType::WardBroken,
                                       .Subject = enemy.Id,
                                       .Position = enemy.Position}));

  // The ward outlasts this hit, 10 - 3 = 7, so the hit event stands alone.
  enemy.Ward = 10;
  world.Events.clear();
  Direct(SimScalar(3));
  EXPECT_EQ(enemy.Ward, SimScalar(7));
  EXPECT_EQ(world.Events.size(), 1u) << "a ward left standing does not break";
}

// The total takes what was really absorbed or lost, not the amount asked for: 2 from the ward plus
// 10 from health gives 12. Owner 3 has no seat in the run and adds nothing, though that hit is
// dealt like the others.
TEST_F(HitSystemDeal, RunCountsMemberDamageUntilOver) {
  Seat({}, {});
  enemy.Ward = 2;
  Direct(SimScalar(5));  // ward absorption counts
  Direct(SimScalar(10));
  HitSystem::Deal(world, enemy,
                  {.Amount = SimScalar(10),
                   .Element = Element::Fire,
                   .OwnerId = 3,
                   .Source = AbilityId::Fireball,
                   .CastSlot = 1});  // no member
  EXPECT_EQ(world.Run->Stats.DamageDealt, SimScalar(12));
  world.Run->Over = true;
  Direct(SimScalar(10));
  EXPECT_EQ(world.Run->Stats.DamageDealt, SimScalar(12));
}

// The cull looks at the health left after the hit, and the rule is read from the player named in
// VolatileOwnerId. The line is inclusive: 16 of 100 survives, while 15 of 100 drops to zero.
TEST_F(HitSystemDeal, VolatileCullNeedsTheApplierRule) {
  enemy.VolatileEndTick = 101;
  enemy.VolatileOwnerId = 1;
  Direct(SimScalar(85));  // health 15 = 0.15 of max, but nobody holds the rule
  EXPECT_EQ(enemy.Health, SimScalar(15));
  Seat({}, {RuleId::VolatileCull});
  enemy.Health = 100;
  Direct(SimScalar(84));  // 16 left: above the cull line
  EXPECT_EQ(enemy.Health, SimScalar(16));
  Direct(SimScalar(1));
  EXPECT_EQ(enemy.Health, SimScalar::Zero);
  // A Dummy with 9 of 100 left is well under the line, yet just loses the 1 point.
  enemy.Kind = EnemyKind::Dummy;
  enemy.Health = 10;
  Direct(SimScalar(1));
  EXPECT_EQ(enemy.Health, SimScalar(9)) << "dummies are never culled";
}

// Surrounds the shocked enemy at x = 3 with Runners at 4, 5, 6 and 20, the last one out of reach.
// Shock belongs to owner 2 while hits come from owner 1, so tests can tell who is credited with
// the spread.
class HitSystemSpread : public HitSystemDeal {
 protected:
  HitSystemSpread() {
    // Spawned in this order, they become Enemies[1] to Enemies[4], the indexes the tests below
    // rely on.
    for (int x : {4, 5, 6, 20}) world.SpawnEnemy(EnemyKind::Runner, At(x, 0), EnemyModifier::None);
    for (const auto& e : world.Enemies) {
      e->Health = 100;
      e->Radius = SimScalar::Decimal("0.5");
    }
    enemy.ShockedEndTick = 101;
    enemy.ShockEffect = SimScalar::Decimal("0.5");
    enemy.ShockRange = 3;
    enemy.ShockOwnerId = 2;
    // Drops whatever the set-up emitted, so event indexes start at the test's own hit.
    world.Events.clear();
  }
  // Keeps the order of the events and does not merge repeats, so a target picked twice or in
  // another order would show.
  std::vector<int> SpreadTo() const {
    std::vector<int> ids;
    for (const SimEvent& e : world.Events)
      if (e.Type == SimEventType::ShockSpread) ids.push_back(e.Subject);
    return ids;
  }
};

// The share is 10 x 0.5 = 5, taken from the incoming amount. The doubling on the sheet would
// otherwise make it 10. Five events follow: the main hit, then a ShockSpread and its EnemyHit for
// each of two targets.
TEST_F(HitSystemSpread, ShareOfTheIncomingHitGoesToEnemiesInRange) {
  world.Enemies[3]->Health = SimScalar::Zero;  // the one at x = 6 is dead
  const std::uint32_t state = world.RandomState();
  Seat({Modifier::More(StatId::DirectDamage, SimScalar(2))}, {});
  Direct(SimScalar(10));
  // Enemies at 4 and 5 lie within range 3 + 0.5; the one at 20 does not.
  EXPECT_EQ(SpreadTo(), (std::vector<int>{world.Enemies[1]->Id, world.Enemies[2]->Id}));
  ASSERT_EQ(world.Events.size(), 5u);
  EXPECT_EQ(world.Events[1], (SimEvent{.Type = SimEventType::ShockSpread,
                                       .Subject = world.Enemies[1]->Id,
                                       .Other = enemy.Id,
                                       .Position = world.Enemies[1]->Position,
                                       .Amount = SimScalar(5)}));
  EXPECT_EQ(world.Events[2].Type, SimEventType::EnemyHit);
  EXPECT_EQ(world.Events[2].Group, DamageGroup::Status);
  // The spread is credited to the owner of the shock, not to player 1 who struck.
  EXPECT_EQ(world.Events[2].Owner, 2);
  EXPECT_EQ(world.Events[2].Element, Element::Storm);
  EXPECT_EQ(world.Enemies[1]->Health, SimScalar(95)) << "the share is of the hit before scaling";
  EXPECT_EQ(world.Enemies[1]->LastHitBy, 2);
  EXPECT_EQ(world.RandomState(), state);
}

TEST_F(HitSystemSpread, MoreCandidatesThanTheLimitAreSampledByTheEventsSoFar) {
  world.Enemies[1]->Position = At(2, 0);
  world.Enemies[4]->Position = At(1, 0);  // four candidates (ids 3 to 6) for three places
  // The expected picks below are worked out from this state, so a changed starting state should
  // stop the test here and not show up as puzzling picks.
  ASSERT_EQ(world.RandomState(), 0x9E3779B1u);
  // Seed ((0x9E3779B1 ^ 2) x 16777619 ^ 100) x 16777619 ^ events; one draw below 4
  // decides whether id 6 replaces an entry.
  struct Case {
    int EarlierEvents;
    std::vector<int> Picked;
  };
  // The first three candidates fill the places, and the draw gives the place that id 6 takes, if
  // any: none, the third, the second, the first. The generator's state is the same in each case,
  // so the event count is what sets them apart.
  for (const Case& c :
       {Case{0, {3, 4, 5}}, Case{1, {3, 4, 6}}, Case{2, {3, 6, 5}}, Case{3, {6, 4, 5}}}) {
    SCOPED_TRACE(c.EarlierEvents);
    world.Events.clear();
    for (int i = 0; i < c.EarlierEvents; ++i)
      world.Emit(SimEvent{.Type = SimEventType::Pinged, .Subject = 1, .Position = At(0, 0)});
    // Brings the shocked enemy and its neighbours back to full health, so damage from one case
    // cannot thin out the candidates of the next.
    for (const auto& e : world.Enemies) e->Health = 100;
    Direct(SimScalar(10));
    EXPECT_EQ(SpreadTo(), c.Picked);
    EXPECT_EQ(world.RandomState(), 0x9E3779B1u);
  }
}

TEST_F(HitSystemSpread, AKilledShockedEnemyStillSpreads) {
  Direct(SimScalar(200));
  EXPECT_FALSE(enemy.Alive());
  EXPECT_EQ(SpreadTo().size(), 3u);
}

// The spread's own hits are in the Status group, so this rule also keeps a spread from setting off
// another one and running on from enemy to enemy.
TEST_F(HitSystemSpread, StatusDamageNeverSpreads) {
  HitSystem::DealDamage(world, enemy,
                        {.Amount = SimScalar(10),
                         .Element = Element::Fire,
                         .OwnerId = 1,
                         .Group = DamageGroup::Status});
  EXPECT_TRUE(SpreadTo().empty());
  enemy.ShockedEndTick = 100;
  Direct(SimScalar(10));
  EXPECT_TRUE(SpreadTo().empty()) << "the shock has ended";
}

TEST_F(HitSystemSpread, LimitZeroPicksNobody) {
  // The list starts with an entry, so an empty result shows that the call clears it even when it
  // may pick nobody.
  std::vector<EnemyState*> targets{&enemy};
  HitSystem::RandomShockTargets(world, enemy, 0, targets);
  EXPECT_TRUE(targets.empty());
}

// A wall gains time only if the dying enemy is in its HitEnemies. The gain of 0.4 s is 12 ticks,
// which means 30 ticks to the second: 200 becomes 212.
TEST_F(HitSystemDeal, KillExtendsTheUndyingFlameWallsThatHitTheEnemy) {
  Seat({}, {RuleId::UndyingFlame});  // tier 1: 0.4 s (raw 0x66666680), 12 ticks
  // The two flags cover the cases apart: hit decides whether the wall is extended, and ramps
  // whether its ramp cap moves too. The returned reference stays usable after the local pointer is
  // gone because the world holds the effect.
  auto make = [&](bool hit, bool ramps) -> EffectState& {
    auto wall = std::make_shared<EffectState>();
    wall->Source = AbilityId::FlameWall;
    wall->Body = sim::Body::Zone;
    wall->OwnerId = 1;
    wall->EndTick = 200;
    wall->Ramps = ramps;
    wall->RampCapTicks = 30;
    if (hit) wall->HitEnemies.Add(enemy.Id);
    return world.AddEffect(wall);
  };
  EffectState& ramping = make(true, true);
  EffectState& plain = make(true, false);
  EffectState& missed = make(false, false);
  world.Events.clear();
  Direct(SimScalar(99));
  EXPECT_EQ(ramping.EndTick, 200) << "no death, no extension";
  Direct(SimScalar(1));
  EXPECT_EQ(ramping.EndTick, 212);
  // The cap grows by the same 12 ticks, 30 to 42, but only on a wall that ramps. The plain wall
  // below keeps 30.
  EXPECT_EQ(ramping.RampCapTicks, 42);
  EXPECT_EQ(plain.EndTick, 212);
  EXPECT_EQ(plain.RampCapTicks, 30);
  EXPECT_EQ(missed.EndTick, 200);
  ASSERT_EQ(world.Events.size(), 4u);
  // Comes after the two hit events. Amount carries the gain in seconds, not in ticks.
  EXPECT_EQ(world.Events[2], (SimEvent{.Type = SimEventType::FacetMoment,
                                       .Subject = 1,
                                       .Other = 42,
                                       .Position = enemy.Position,
                                       .Amount = Raw(0x66666680),
                                       .Element = Element::Fire,
                                       .Ability = AbilityId::FlameWall}));
}

// Needs no world, since the factor comes from the sheet alone. Increased adds to one (1 + 0.25)
// and More multiplies, and a modifier tied to Plasma gives 1 + 1 = 2 there but leaves Steam at 1.
// The Direct group ignores it even when the reaction passed is Plasma.
TEST(HitSystemGroupMultiplier, ReadsTheGroupStat) {
  const StatSheet sheet(
      std::vector<Modifier>{Modifier::Increased(StatId::DirectDamage, SimScalar::Decimal("0.25")),
                            Modifier::More(StatId::StatusDamage, SimScalar(2)),
                            Modifier::Increased(StatId::ReactionDamage, SimScalar::One)
                                .ForReaction(ReactedState::Plasma)},
      std::vector<RuleId>{});
  EXPECT_EQ(HitSystem::GroupMultiplier(sheet, DamageGroup::Direct, ReactedState::Plasma),
            SimScalar::Decimal("1.25"));
  EXPECT_EQ(HitSystem::GroupMultiplier(sheet, DamageGroup::Status, ReactedState::None),
            SimScalar(2));
  EXPECT_EQ(HitSystem::GroupMultiplier(sheet, DamageGroup::Reaction, ReactedState::Plasma),
            SimScalar(2));
  EXPECT_EQ(HitSystem::GroupMultiplier(sheet, DamageGroup::Reaction, ReactedState::Steam),
            SimScalar::One);
}

}  // namespace
}  // namespace sim
