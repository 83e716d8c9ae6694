/*
 * Pins how StatusSystem starts, refreshes, pays out, spreads and removes statuses on enemies, down
 * to exact raw fixed-point values. Every test gets a fresh world at tick 100 with four players and
 * three runners, calls StatusSystem directly, then reads the enemies' fields and the world's event
 * list. Time moves only when a test sets world.Tick, and burns pay only when it then calls
 * StatusSystem::Tick. Setup calls record events too, so tests clear the list before the step whose
 * events they check. Durations count 30 ticks to a second: three seconds from tick 100 end at 190.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/combat/StatusSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Builds a scalar from its raw integer, for values decimals can't state exactly. One is 2^32 raws,
// so 0x30000000C is 3 plus 12 raws.
constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }

class StatusSystemTest : public ::testing::Test {
 protected:
  // The runners stand at x = 0, 1 and 10, so near lies within reach of effects that spread from
  // enemy while far lies outside it. The players wait at x = -20.
  StatusSystemTest()
      : _simulation(WorldBuilder()
                        .Player(At(-20, 0))
                        .Player(At(-20, 5))
                        .Player(At(-20, 10))
                        .Player(At(-20, 15))
                        .Enemy(EnemyKind::Runner, At(0, 0))
                        .Enemy(EnemyKind::Runner, At(1, 0))
                        .Enemy(EnemyKind::Runner, At(10, 0))
                        .Build()),
        world(_simulation->World()),
        enemy(*world.Enemies[0]),
        near(*world.Enemies[1]),
        far(*world.Enemies[2]) {
    // A start above zero makes an end tick of 0 read as already over, and every expected end tick
    // is 100 plus a duration. Health of 1000 outlasts the burns used here, so an enemy dies only
    // where a test lowers its health.
    world.Tick = 100;
    for (const auto& e : world.Enemies) e->Health = e->MaxHealth = 1000;
  }

  // Seats a player with the given sheet.
  void Seat(int playerId, std::vector<Modifier> modifiers, std::vector<RuleId> rules) {
    // The helper takes rules before modifiers, the reverse of Seat's own order.
    sim_testing::SeatMember(world, playerId, std::move(rules), std::move(modifiers));
  }

  std::vector<SimEvent> Of(SimEventType type) const { return sim_testing::EventsOf(world, type); }

  // Builds the whole expected event, since the tests compare complete events with ==. Position is
  // read from the target at the time of the call, so the target must not have moved since the
  // status landed.
  SimEvent Applied(const EnemyState& target, StatusKind kind, int owner) const {
    return SimEvent{.Type = SimEventType::StatusApplied,
                    .Subject = target.Id,
                    .Other = 0,
                    .Position = target.Position,
                    .Status = kind,
                    .Owner = owner};
  }

  // The source is Fireball unless a test overwrites it, and a fire hit copies that source into the
  // burn pool of the owner's seat.
  std::shared_ptr<EffectState> Effect(Element element, int owner) {
    auto effect = std::make_shared<EffectState>();
    effect->Element = element;
    effect->OwnerId = owner;
    effect->Source = AbilityId::Fireball;
    return effect;
  }

 private:
  // Must stay declared above the references: members initialise in declaration order, and the
  // references below bind to objects this simulation owns.
  std::unique_ptr<Simulation> _simulation;

 protected:
  SimWorld& world;
  EnemyState& enemy;
  EnemyState& near;
  EnemyState& far;
};

// A ward or a fixture kind each blocks statuses on its own. The three elements would set burn,
// chill and shock, and the Velmora reaction volatile, blind and brittle, so together they try all
// six states checked below.
TEST_F(StatusSystemTest, ElementalHitOnWardedOrFixtureChangesNothing) {
  struct Case {
    const char* Name;
    std::function<void(EnemyState&)> Prepare;
  };
  const std::vector<Case> cases{
      {"ward", [](EnemyState& e) { e.Ward = 5; }},
      {"anvil", [](EnemyState& e) { e.Kind = EnemyKind::Anvil; }},
      {"tome", [](EnemyState& e) { e.Kind = EnemyKind::Tome; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EnemyState& target = *world.Enemies[0];
    c.Prepare(target);
    for (const Element element : {Element::Fire, Element::Frost, Element::Storm})
      StatusSystem::ApplyElemental(world, target, *Effect(element, 1), SimScalar(10));
    StatusSystem::ApplyReaction(world, target, ReactedState::Velmora, SimScalar(10), 1,
                                Element::Fire);
    EXPECT_FALSE(target.IsBurning(world.Tick));
    EXPECT_FALSE(target.IsChilled(world.Tick));
    EXPECT_FALSE(target.IsShocked(world.Tick));
    EXPECT_FALSE(target.IsVolatile(world.Tick));
    EXPECT_FALSE(target.IsBlind(world.Tick));
    EXPECT_FALSE(target.IsBrittle(world.Tick));
    EXPECT_TRUE(world.Events.empty());
    // Undoes the case so that the next one stands alone; a ward left at 5 would block the anvil
    // case whatever its kind did.
    target.Ward = SimScalar::Zero;
    target.Kind = EnemyKind::Runner;
  }
}

TEST_F(StatusSystemTest, FireHitFillsTheSeatPoolAndStartsThePhase) {
  // Player ids count from 1 and pool slots from 0, so owner 2 fills slot 1. In raws, 0.1 rounds up
  // to 0x1999999A; ten times that is 0x100000004, and three times that is 0x30000000C.
  StatusSystem::ApplyElemental(world, enemy, *Effect(Element::Fire, 2), SimScalar(10));
  // ((10 x 0.1) x 1) x 3 seconds.
  EXPECT_EQ(enemy.BurnStored[1].Raw, 0x30000000C);
  // Three seconds are 90 ticks, and one payment every 10 ticks makes nine. The first falls due at
  // 100 + 10 = 110.
  EXPECT_EQ(enemy.BurnTicksLeft[1], 9);
  EXPECT_EQ(enemy.BurnSources[1], AbilityId::Fireball);
  EXPECT_EQ(enemy.BurnNextTick, 110);
  EXPECT_EQ(enemy.BurnTicksLeft[0], 0);
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], Applied(enemy, StatusKind::Burn, 2));
}

TEST_F(StatusSystemTest, BurnPaysEveryTenTicksWithExactParts) {
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Fireball);
  // Drops the StatusApplied event, so every event met in the loop must be a burn hit.
  world.Events.clear();
  std::vector<int> ticks;
  std::vector<std::int64_t> parts;
  // Runs past the last payment at 190 to show that no tenth one follows.
  for (int t = 101; t <= 200; ++t) {
    world.Tick = t;
    const std::size_t before = world.Events.size();
    StatusSystem::Tick(world);
    for (std::size_t i = before; i < world.Events.size(); ++i) {
      const SimEvent& e = world.Events[i];
      ASSERT_EQ(e.Type, SimEventType::EnemyHit);
      EXPECT_EQ(e.Element, Element::Fire);
      EXPECT_EQ(e.Group, DamageGroup::Status);
      EXPECT_EQ(e.Owner, 1);
      EXPECT_EQ(e.Ability, AbilityId::Fireball);
      ticks.push_back(t);
      parts.push_back(e.Amount.Raw);
    }
  }
  EXPECT_EQ(ticks, (std::vector<int>{110, 120, 130, 140, 150, 160, 170, 180, 190}));
  // Each payment is the remaining store divided by the payments left, rounded down. The store of
  // 12884901900 raws over 9 gives 1431655766 (0x55555556), as do the next two divisions; then
  // 8589934602 over 6 is exactly 1431655767, which the last six pay. The rounding is carried
  // forward, so nothing is lost.
  EXPECT_EQ(parts,
            (std::vector<std::int64_t>{0x55555556, 0x55555556, 0x55555556, 0x55555557, 0x55555557,
                                       0x55555557, 0x55555557, 0x55555557, 0x55555557}));
  EXPECT_EQ(enemy.BurnStored[0], SimScalar::Zero);
  EXPECT_EQ(enemy.BurnTicksLeft[0], 0);
  EXPECT_FALSE(enemy.IsBurning(world.Tick));
  // The nine parts add up to the whole store, raw for raw.
  EXPECT_EQ(enemy.Health, SimScalar(1000) - Raw(0x30000000C));
}

// A second burn adds its store to what is left and restores the count to nine, but the due tick
// stays at 120 instead of moving to 115 + 10 = 125. Otherwise rapid reburning could keep putting
// off the next payment.
TEST_F(StatusSystemTest, ReburnRaisesStoreResetsTicksAndKeepsPhase) {
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Fireball);
  world.Tick = 110;
  StatusSystem::Tick(world);
  ASSERT_EQ(enemy.BurnTicksLeft[0], 8);
  world.Tick = 115;
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Meteor);
  EXPECT_EQ(enemy.BurnStored[0].Raw, 0x30000000C - 0x55555556 + 0x30000000C);
  EXPECT_EQ(enemy.BurnTicksLeft[0], 9);
  EXPECT_EQ(enemy.BurnSources[0], AbilityId::Meteor);
  EXPECT_EQ(enemy.BurnNextTick, 120) << "the running phase is kept";
}

// Ids 0, 5 and 7 lie outside the four seats, while 3 is a valid seat whose player has left. Both
// kinds must leave no pool and no event, through Burn and through AddToPool alike.
TEST_F(StatusSystemTest, BurnWithoutSeatOrPlayerIsIgnored) {
  StatusSystem::Burn(world, enemy, SimScalar(10), 0, AbilityId::Fireball);
  StatusSystem::Burn(world, enemy, SimScalar(10), 5, AbilityId::Fireball);
  ASSERT_TRUE(world.RemovePlayer(3));
  world.Events.clear();
  StatusSystem::Burn(world, enemy, SimScalar(10), 3, AbilityId::Fireball);
  StatusSystem::AddToPool(world, enemy, 7, SimScalar(10), AbilityId::Fireball);
  EXPECT_FALSE(enemy.IsBurning(world.Tick));
  EXPECT_TRUE(world.Events.empty());
}

TEST_F(StatusSystemTest, KillingPaymentSkipsLaterSeatsButPhaseAdvances) {
  for (int owner = 1; owner <= 4; ++owner)
    StatusSystem::Burn(world, enemy, SimScalar(10), owner, AbilityId::Fireball);
  // Health is 0x55555557 raws and each seat's first payment is 0x55555556, so the kill falls on
  // the second seat in order.
  enemy.Health = Raw(0x55555556 + 1);  // seat 1 leaves 1 raw, seat 2 kills
  world.Events.clear();
  world.Tick = 110;
  StatusSystem::Tick(world);
  EXPECT_FALSE(enemy.Alive());
  EXPECT_EQ(Of(SimEventType::EnemyHit).size(), 2u);
  // Seats 3 and 4 keep all nine payments because the enemy was dead before their turn, yet the
  // shared due tick still moves on to 120.
  EXPECT_EQ(enemy.BurnTicksLeft, (std::array<int, 4>{8, 8, 9, 9}));
  EXPECT_EQ(enemy.BurnNextTick, 120);
}

TEST_F(StatusSystemTest, ReapplyingOnlyRaisesEndTicks) {
  struct Case {
    const char* Name;
    // A pointer to member lets one loop read and write whichever end tick the case concerns.
    int EnemyState::*End;
    std::function<void(SimWorld&, EnemyState&)> Apply;
    int Fresh;  // the end tick a first application at tick 100 gives
  };
  const std::vector<Case> cases{
      {"chill", &EnemyState::ChillEndTick,
       [](SimWorld& w, EnemyState& e) { StatusSystem::Chill(w, e, 1); }, 190},
      {"shock", &EnemyState::ShockedEndTick,
       [](SimWorld& w, EnemyState& e) { StatusSystem::Shock(w, e, 1); }, 190},
      {"blind", &EnemyState::BlindEndTick,
       [](SimWorld& w, EnemyState& e) { StatusSystem::Blind(w, e, 1, Element::Fire); }, 190},
      {"brittle", &EnemyState::BrittleEndTick,
       [](SimWorld& w, EnemyState& e) { StatusSystem::Brittle(w, e, 1, Element::Frost); }, 190},
      {"volatile", &EnemyState::VolatileEndTick,
       [](SimWorld& w, EnemyState& e) {
         StatusSystem::Volatile(w, e, SimScalar(4), SimScalar(3), 1, e.IsVolatile(w.Tick),
                                Element::Fire);
       },
       190},
      {"freeze for", &EnemyState::FreezeEndTick,
       [](SimWorld& w, EnemyState& e) { StatusSystem::FreezeFor(w, e, 1, SimScalar(2)); }, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EnemyState& target = *world.Enemies[0];
    c.Apply(world, target);
    EXPECT_EQ(target.*c.End, c.Fresh);
    // Three situations follow: an end beyond the fresh one stays at 500, an earlier end of 150
    // rises to the fresh value, and the reset to 0 hands the next case an enemy without this
    // status.
    target.*c.End = 500;
    c.Apply(world, target);
    EXPECT_EQ(target.*c.End, 500) << "a later end is never shortened";
    target.*c.End = 150;
    c.Apply(world, target);
    EXPECT_EQ(target.*c.End, c.Fresh);
    world.Events.clear();
    target.*c.End = 0;
  }
}

// With the rule each chill adds a stack, up to three, so the fourth call changes no count. Frost
// from a zone body counts as lingering: its owner has the same rule, yet two hits leave one stack
// and no stack slow, only the plain slow.
TEST_F(StatusSystemTest, AbsoluteZeroStacksToThreeAndLingeringFrostNeverStacks) {
  Seat(1, {}, {RuleId::AbsoluteZero});
  for (int i = 0; i < 3; ++i) StatusSystem::Chill(world, enemy, 1);
  EXPECT_EQ(enemy.ChillStacks, 3);
  EXPECT_EQ(enemy.ChillStackSlow, Tuning::ChillSlow);
  StatusSystem::Chill(world, enemy, 1);
  EXPECT_EQ(enemy.ChillStacks, 3);

  auto zone = Effect(Element::Frost, 1);
  zone->Source = AbilityId::FrostNova;
  zone->Body = sim::Body::Zone;
  ASSERT_TRUE(zone->IsLingeringFrost());
  StatusSystem::ApplyElemental(world, near, *zone, SimScalar(10));
  StatusSystem::ApplyElemental(world, near, *zone, SimScalar(10));
  EXPECT_EQ(near.ChillStacks, 1);
  EXPECT_EQ(near.ChillStackSlow, SimScalar::Zero);
  EXPECT_EQ(near.ChillSlow, Tuning::ChillSlow);
}

TEST_F(StatusSystemTest, FreshChillClearsLapsedStrengthsAndFrostboundSticks) {
  Seat(1, {}, {RuleId::Frostbound});
  enemy.ChillSlow = SimScalar(0);
  StatusSystem::Chill(world, enemy, 1);
  EXPECT_TRUE(enemy.ChillFrostbound);
  StatusSystem::Chill(world, enemy, 2);
  EXPECT_TRUE(enemy.ChillFrostbound) << "a running Frostbound chill keeps its mark";
  // The second chill, applied at tick 100, ended at 190, so by 300 the next one is fresh. The
  // planted slow of 7 exceeds the base and would survive if a fresh chill merely kept the larger
  // value.
  world.Tick = 300;  // lapsed
  enemy.ChillSlow = SimScalar(7);
  StatusSystem::Chill(world, enemy, 2);
  EXPECT_FALSE(enemy.ChillFrostbound);
  EXPECT_EQ(enemy.ChillSlow, Tuning::ChillSlow);
}

// Shocks compete on effect times target count, not on effect alone. Seat 1 has 0.1 x 1.5 = 0.15 on
// 3 targets, 0.45 in all; seat 2 has 0.1 on 5 targets, 0.5 in all, so it takes over and then
// holds.
TEST_F(StatusSystemTest, WeakerConductionShockReplacesStrongerPlainOne) {
  Seat(1, {Modifier::More(StatId::StatusEffect, SimScalar::Decimal("1.5"))}, {});
  Seat(2, {}, {RuleId::Conduction, RuleId::Overload});
  StatusSystem::Shock(world, enemy, 1);
  EXPECT_EQ(enemy.ShockEffect.Raw, 0x26666667);
  EXPECT_EQ(enemy.ShockRange, SimScalar(4));
  StatusSystem::Shock(world, enemy, 2);
  EXPECT_EQ(enemy.ShockEffect, Tuning::ShockFraction);
  EXPECT_EQ(enemy.ShockOwnerId, 2);
  EXPECT_TRUE(enemy.ShockConduction);
  EXPECT_EQ(enemy.ShockRange, SimScalar(5));
  StatusSystem::Shock(world, enemy, 1);
  EXPECT_EQ(enemy.ShockOwnerId, 2) << "3 x 0.15 is below 5 x 0.1";
  EXPECT_EQ(StatusSystem::ShockTargets(true), 5);
  EXPECT_EQ(StatusSystem::ShockTargets(false), 3);
}

// Lower vision is the stronger blind. The base is 8; an effect of 100 would give 0.08, which the
// floor lifts to 3.
TEST_F(StatusSystemTest, BlindKeepsStrongerVisionDownToTheFloor) {
  Seat(1, {Modifier::More(StatId::StatusEffect, SimScalar(100))}, {});
  StatusSystem::Blind(world, enemy, 2, Element::Fire);
  EXPECT_EQ(enemy.BlindVision, SimScalar(8));
  EXPECT_EQ(enemy.BlindOwnerId, 2);
  StatusSystem::Blind(world, enemy, 1, Element::Storm);
  EXPECT_EQ(enemy.BlindVision, SimScalar(3));
  EXPECT_EQ(enemy.BlindOwnerId, 1);
  EXPECT_EQ(enemy.BlindElement, Element::Storm);
  world.Tick = 150;
  StatusSystem::Blind(world, enemy, 2, Element::Fire);
  EXPECT_EQ(enemy.BlindVision, SimScalar(3)) << "the weaker blind is discarded";
  EXPECT_EQ(enemy.BlindOwnerId, 1);
  // Strength and duration are settled separately: the blind at tick 150 loses on vision, 8 against
  // 3, but still moves the end to 150 + 90.
  EXPECT_EQ(enemy.BlindEndTick, 240) << "but its duration still counts";
}

TEST_F(StatusSystemTest, BlindDividesEveryStatusEffectButZero) {
  // Zero keeps the base vision; a negative effect divides and meets the floor.
  const struct {
    SimScalar Effect;
    SimScalar Vision;
  } cases[] = {
      {SimScalar::Zero, SimScalar(8)},
      {SimScalar(-2), SimScalar(3)},
      {SimScalar(2), SimScalar(4)},
  };
  int owner = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Effect.Raw);
    Seat(++owner, {Modifier::More(StatId::StatusEffect, c.Effect)}, {});
    // Ends the previous case's blind. While it ran, its vision of 3 would beat the 4 expected from
    // the last case, 8 / 2. The middle case gives 8 / -2 = -4, which the floor lifts to 3.
    enemy.BlindEndTick = 0;
    StatusSystem::Blind(world, enemy, owner, Element::Fire);
    EXPECT_EQ(enemy.BlindVision, c.Vision);
    EXPECT_EQ(enemy.BlindEndTick, 190);
  }
}

TEST_F(StatusSystemTest, BrittleOnBossTakesHalfAndOnlyStrongerReplaces) {
  enemy.Kind = EnemyKind::ForgeBoss;
  StatusSystem::Brittle(world, enemy, 1, Element::Frost);
  EXPECT_EQ(enemy.BrittleEffect.Raw, 0x199999A0 / 2);
  StatusSystem::Brittle(world, near, 1, Element::Frost);
  EXPECT_EQ(near.BrittleEffect.Raw, 0x199999A0);
  // Plants an effect well above the roughly 0.1 a plain brittle gives, so the second application
  // must lose and leave owner 1 in place.
  near.BrittleEffect = SimScalar(1);
  StatusSystem::Brittle(world, near, 2, Element::Storm);
  EXPECT_EQ(near.BrittleEffect, SimScalar(1));
  EXPECT_EQ(near.BrittleOwnerId, 1);
}

// Volatile stores half the amount passed in, so 10 gives 5. The event order is part of what is
// pinned.
TEST_F(StatusSystemTest, VelmoraAppliesVolatileThenBlindThenBrittle) {
  StatusSystem::ApplyReaction(world, enemy, ReactedState::Velmora, SimScalar(10), 3,
                              Element::Storm);
  EXPECT_EQ(enemy.VolatileDamage, SimScalar(5));
  EXPECT_EQ(enemy.VolatileOwnerId, 3);
  EXPECT_EQ(enemy.VolatileElement, Element::Storm);
  EXPECT_EQ(enemy.VolatileEndTick, 190);
  ASSERT_EQ(world.Events.size(), 3u);
  EXPECT_EQ(world.Events[0], Applied(enemy, StatusKind::Volatile, 3));
  EXPECT_EQ(world.Events[1], Applied(enemy, StatusKind::Blind, 3));
  EXPECT_EQ(world.Events[2], Applied(enemy, StatusKind::Brittle, 3));
  // A smaller store keeps the holder; a larger one takes over.
  StatusSystem::ApplyReaction(world, enemy, ReactedState::Plasma, SimScalar(4), 1, Element::Fire);
  EXPECT_EQ(enemy.VolatileOwnerId, 3);
  // Half of 20 is 10, which beats the stored 5, so seat 1 replaces seat 3; the earlier amount of 4
  // could not.
  StatusSystem::ApplyReaction(world, enemy, ReactedState::Plasma, SimScalar(20), 1, Element::Fire);
  EXPECT_EQ(enemy.VolatileDamage, SimScalar(10));
  EXPECT_EQ(enemy.VolatileOwnerId, 1);
}

// While an enemy is frozen, ApplyFreeze and IcebreakFreeze are refused and leave the end tick
// alone, but FreezeFor can extend it: 5 seconds from 100 is 250. Only the two successful calls
// record an event. Half a second is 15 ticks, hence 115, and a ward refuses even FreezeFor.
TEST_F(StatusSystemTest, FreezesOfAFrozenEnemy) {
  EXPECT_TRUE(StatusSystem::Freeze(world, enemy, 1));
  EXPECT_EQ(enemy.FreezeEndTick, 190);
  EXPECT_FALSE(StatusSystem::ApplyFreeze(world, enemy, 1, false, SimScalar(10)));
  EXPECT_FALSE(StatusSystem::IcebreakFreeze(world, enemy, 1));
  EXPECT_EQ(enemy.FreezeEndTick, 190);
  EXPECT_TRUE(StatusSystem::FreezeFor(world, enemy, 1, SimScalar(5)));
  EXPECT_EQ(enemy.FreezeEndTick, 250);
  EXPECT_EQ(Of(SimEventType::StatusApplied).size(), 2u);
  EXPECT_TRUE(StatusSystem::FreezeWithDuration(world, near, 2, SimScalar::Decimal("0.5")));
  EXPECT_EQ(near.FreezeEndTick, 115);
  far.Ward = 1;
  EXPECT_FALSE(StatusSystem::FreezeFor(world, far, 1, SimScalar(5)));
  EXPECT_EQ(far.FreezeEndTick, 0);
}

TEST_F(StatusSystemTest, CleanseStopsBurnAtOnceSilently) {
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Fireball);
  StatusSystem::ApplyReaction(world, enemy, ReactedState::Velmora, SimScalar(10), 1, Element::Fire);
  StatusSystem::Chill(world, enemy, 1);
  StatusSystem::Shock(world, enemy, 1);
  StatusSystem::Freeze(world, enemy, 1);
  // These three are set by hand. Cleanse clears the mark and the taunt target but leaves the stun
  // running.
  enemy.MarkEndTick = 300;
  enemy.TauntTargetId = 9;
  enemy.StunEndTick = 300;
  world.Events.clear();
  StatusSystem::Cleanse(world, enemy);
  EXPECT_TRUE(world.Events.empty());
  for (const int end : {enemy.ChillEndTick, enemy.ShockedEndTick, enemy.VolatileEndTick,
                        enemy.BlindEndTick, enemy.BrittleEndTick, enemy.FreezeEndTick,
                        enemy.MarkEndTick, enemy.TauntTargetId, enemy.BurnNextTick})
    EXPECT_EQ(end, 0);
  EXPECT_EQ(enemy.StunEndTick, 300);
  // Covers the whole span in which the burn would have paid, from 110 to 190, to show that the
  // pool is gone and not just hidden.
  for (world.Tick = 101; world.Tick <= 200; ++world.Tick) StatusSystem::Tick(world);
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(enemy.Health, SimScalar(1000));
}

// The direct hit comes first, then the splash of half that part, 0x2AAAAAAB raws, on near one unit
// away. The splash keeps the burn's source, and far, ten units away, takes nothing.
TEST_F(StatusSystemTest, WildfireSplashesHalfThePartAroundTheBurningEnemy) {
  Seat(1, {}, {RuleId::Wildfire});
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Fireball);
  world.Events.clear();
  world.Tick = 110;
  StatusSystem::Tick(world);
  const auto hits = Of(SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Subject, enemy.Id);
  EXPECT_EQ(hits[1].Subject, near.Id);
  EXPECT_EQ(hits[1].Amount.Raw, 0x55555556 / 2);
  EXPECT_EQ(hits[1].Ability, AbilityId::Fireball);
  EXPECT_EQ(far.Health, SimScalar(1000));
}

// Pools move seat by seat, judged by each owner's own rules: seat 2's whole store, source and nine
// payments pass to near, while seat 1's stays on the dead enemy. The move is announced as a burn
// applied by seat 2.
TEST_F(StatusSystemTest, LingeringFlamesMovesTheDeadPoolToTheNearest) {
  Seat(2, {}, {RuleId::LingeringFlames});
  StatusSystem::Burn(world, enemy, SimScalar(10), 1, AbilityId::Fireball);
  StatusSystem::Burn(world, enemy, SimScalar(10), 2, AbilityId::Meteor);
  enemy.Health = SimScalar::Zero;
  world.Events.clear();
  StatusSystem::LingeringFlames(world);
  EXPECT_EQ(enemy.BurnStored[1], SimScalar::Zero);
  EXPECT_EQ(enemy.BurnTicksLeft[1], 0);
  EXPECT_EQ(enemy.BurnStored[0].Raw, 0x30000000C) << "seat 1 lacks the rule";
  EXPECT_EQ(near.BurnStored[1].Raw, 0x30000000C);
  EXPECT_EQ(near.BurnSources[1], AbilityId::Meteor);
  EXPECT_EQ(near.BurnTicksLeft[1], 9);
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], Applied(near, StatusKind::Burn, 2));
}

TEST_F(StatusSystemTest, DeadCarrierSpreadsBlindAndBrittleWithTheRules) {
  Seat(1, {}, {RuleId::PressureFront});
  Seat(2, {}, {RuleId::Splinter});
  StatusSystem::Blind(world, enemy, 1, Element::Storm);
  StatusSystem::Brittle(world, enemy, 2, Element::Frost);
  // Twenty ticks into both statuses, so the end tick shows which duration spreads: near gets a
  // full 90 ticks, 120 + 90 = 210, not the carrier's remaining 70. Each status keeps its original
  // owner, and blind spreads before brittle.
  world.Tick = 120;
  enemy.Health = SimScalar::Zero;
  world.Events.clear();
  StatusSystem::SpreadOnDeath(world);
  EXPECT_EQ(near.BlindEndTick, 210);
  EXPECT_EQ(near.BlindOwnerId, 1);
  EXPECT_EQ(near.BlindElement, Element::Storm);
  EXPECT_EQ(near.BrittleEndTick, 210);
  EXPECT_EQ(near.BrittleOwnerId, 2);
  EXPECT_FALSE(far.IsBlind(world.Tick));
  ASSERT_EQ(world.Events.size(), 2u);
  EXPECT_EQ(world.Events[0], Applied(near, StatusKind::Blind, 1));
  EXPECT_EQ(world.Events[1], Applied(near, StatusKind::Brittle, 2));

  // Without the rule, or against a boss, nothing spreads.
  world.Events.clear();
  // Takes the spread statuses off near before it becomes a boss, so the second call meets a target
  // that carries neither.
  near.BlindEndTick = near.BrittleEndTick = 0;
  near.Kind = EnemyKind::ForgeBoss;
  StatusSystem::SpreadOnDeath(world);
  EXPECT_TRUE(world.Events.empty());
}

}  // namespace
}  // namespace sim
