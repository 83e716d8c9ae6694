/*
 * Checks an effigy's life from summon to end: its pulse and taunt, the facets that reshape it,
 * recasts, periodic pulses and sentinel bolts. The fixture's Summon() puts an effigy into
 * World().Effigies; a test then sets World().Tick by hand, calls EffigySystem::Step or a recast,
 * and reads the outcome from the world's effigies, effects and events. The tests share one
 * starting point: tick 10, owner 1, cast slot 1 and an aim point of (5, 0). Thirty ticks make a
 * second, so tick numbers in the expectations are offsets from 10.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/combat/EffigyFixture.h"

namespace sim {
namespace {

using effigy_testing::EffigyTest;
using sim_testing::At;

constexpr std::int64_t kOne = SimScalar::Scale;
// 2 / 5 and 0.6 of 100 health.
constexpr std::int64_t kPlainHealth = std::int64_t{0x66666666} * 100;
constexpr std::int64_t kIdolHealth = std::int64_t{0x9999999A} * 100;

using EffigySystemTest = EffigyTest;

TEST_F(EffigySystemTest, SummonPlacesTheEffigyAnnouncesItAndPulses) {
  const EffigyState& e = Summon();
  ASSERT_EQ(World().Effigies.size(), 1u);
  EXPECT_EQ(e.Id, 3);  // after the two players
  EXPECT_EQ(e.OwnerId, 1);
  EXPECT_EQ(e.CastSlot, 1);
  EXPECT_EQ(e.StartTick, 10);
  EXPECT_EQ(e.EndTick, 130);  // 4 seconds
  EXPECT_EQ(e.Position, At(5, 0));
  EXPECT_EQ(e.Health.Raw, kPlainHealth);
  EXPECT_EQ(e.MaxHealth.Raw, kPlainHealth);
  EXPECT_EQ(e.DamageIncreased, SimScalar::Zero);
  EXPECT_FALSE(e.Recastable);
  EXPECT_FALSE(e.Bursts);

  // Events are compared whole, so a field not set here must also hold its default in the event the
  // summon raised.
  SimEvent summoned{.Type = SimEventType::EffigySummoned,
                    .Subject = e.Id,
                    .Other = 1,
                    .Position = At(5, 0),
                    .Amount = SimScalar::FromRaw(kPlainHealth)};
  summoned.ReactionAmount = SimScalar(4);
  EXPECT_EQ(Events(SimEventType::EffigySummoned), std::vector<SimEvent>{summoned});

  const auto effects = EffigyEffects();
  ASSERT_EQ(effects.size(), 1u);
  const EffectState& pulse = *effects[0];
  EXPECT_EQ(pulse.Body, Body::Burst);
  EXPECT_EQ(pulse.Element, Element::Frost);
  EXPECT_TRUE(pulse.EffigyPulse);
  EXPECT_EQ(pulse.OwnerId, 1);
  EXPECT_EQ(pulse.CastSlot, 1);
  EXPECT_EQ(pulse.Position, At(5, 0));
  EXPECT_EQ(pulse.PreviousPosition, At(5, 0));
  EXPECT_EQ(pulse.Radius, SimScalar(4));
  EXPECT_EQ(pulse.Damage, SimScalar(20));
  // Start, fire and end share tick 10: the summon pulse acts once and has no lasting phase.
  EXPECT_EQ(pulse.StartTick, 10);
  EXPECT_EQ(pulse.FireTick, 10);
  EXPECT_EQ(pulse.EndTick, 10);

  // The aim point is clamped to the cast range: 40 x (16 / 40), the ratio truncated.
  Caster().AimPoint = At(40, 0);
  // The cut ratio is 1717986918 instead of 1717986918.4 raw; times 40, the missing 0.4 grows to
  // the 16 raw units subtracted here. This summon also retires the first effigy, so e is not read
  // any more.
  EXPECT_EQ(Summon().Position, Vec2(SimScalar::FromRaw(16 * kOne - 16), SimScalar::Zero));
}

TEST_F(EffigySystemTest, OnlyOrdinaryLivingEnemiesInReachAreTaunted) {
  struct Case {
    EnemyKind Kind;
    Vec2 At;
    bool Dead;
    bool Taunted;
  };
  // The first runner stands 3 from the effigy at (5, 0) and is the one positive case. Each later
  // row breaks a single condition: distance, life or kind.
  const Case cases[] = {
      {EnemyKind::Runner, At(8, 0), false, true},    // inside 4 + its radius
      {EnemyKind::Runner, At(5, 12), false, false},  // too far
      {EnemyKind::Runner, At(6, 0), true, false},   {EnemyKind::Dummy, At(6, 0), false, false},
      {EnemyKind::Anvil, At(6, 0), false, false},   {EnemyKind::Tome, At(6, 0), false, false},
      {EnemyKind::Warden, At(6, 0), false, false},
  };
  // The pointers are kept while more enemies spawn, so this relies on Enemy() returning references
  // that stay valid as the world grows.
  std::vector<EnemyState*> enemies;
  for (const Case& c : cases) {
    EnemyState& enemy = Enemy(c.Kind, c.At);
    // Death is expressed as zero health alone. The enemy stays in the world, so the taunt has to
    // look at health and not just at presence.
    if (c.Dead) enemy.Health = SimScalar::Zero;
    enemies.push_back(&enemy);
  }
  // The taunt is applied during the summon, without a Step in between. A TauntTargetId of 0 means
  // not taunted.
  const int id = Summon().Id;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(enemies[i]->TauntTargetId, cases[i].Taunted ? id : 0);
  }
}

TEST_F(EffigySystemTest, FacetsShapeTheEffigy) {
  struct Case {
    const char* Name;
    std::vector<RuleId> Rules;
    std::int64_t Health;
    int EndTick;
    int ShatterDamage, ShatterRadius, PulseDamage, PulseRadius;
    bool Recastable, Bursts;
  };
  // Recastable and Bursts are separate: Entomb gives a shatter radius of 4 for its freeze and
  // allows a recast, but has no damage and no burst. Frozen Idol lasts until 190, which is 10 +
  // 180 ticks or six seconds, and is the one row with a periodic pulse.
  const Case cases[] = {
      {"none", {}, kPlainHealth, 130, 0, 0, 0, 0, false, false},
      {"shattering", {RuleId::ShatteringEffigy}, kPlainHealth, 130, 80, 4, 0, 0, true, true},
      {"entomb", {RuleId::Entomb}, kPlainHealth, 130, 0, 4, 0, 0, true, false},
      {"frozen idol", {RuleId::FrozenIdol}, kIdolHealth, 190, 0, 0, 10, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // GoogleTest runs SetUp once per test, not once per row, so it is called again to keep one
    // row's rules and effigy out of the next.
    SetUp();
    Rules(1, c.Rules);
    const EffigyState& e = Summon();
    EXPECT_EQ(e.Health.Raw, c.Health);
    EXPECT_EQ(e.EndTick, c.EndTick);
    EXPECT_EQ(e.ShatterDamage, SimScalar(c.ShatterDamage));
    EXPECT_EQ(e.ShatterRadius, SimScalar(c.ShatterRadius));
    EXPECT_EQ(e.PulseDamage, SimScalar(c.PulseDamage));
    EXPECT_EQ(e.PulseRadius, SimScalar(c.PulseRadius));
    EXPECT_EQ(e.Recastable, c.Recastable);
    EXPECT_EQ(e.Bursts, c.Bursts);
  }
}

// An owner has one effigy at a time. Both facets are active so that a replacement wrongly treated
// as a release would leave a burst or a frozen runner behind.
TEST_F(EffigySystemTest, ANewSummonEndsTheOldOneWithoutBurstOrEntomb) {
  Rules(1, {RuleId::ShatteringEffigy, RuleId::Entomb});
  const EnemyState& runner = Enemy(EnemyKind::Runner, At(6, 0));
  // The id is copied because the next summon takes this effigy out of the world.
  const int first = Summon().Id;
  const int second = Summon().Id;

  ASSERT_EQ(World().Effigies.size(), 1u);
  EXPECT_EQ(World().Effigies[0]->Id, second);
  // No Amount is given, so it must be zero; an ending that bursts reports one instead, as the
  // recast test shows.
  const SimEvent ended{.Type = SimEventType::EffigyEnded,
                       .Subject = first,
                       .Other = static_cast<int>(EndReason::OwnerGone),
                       .Position = At(5, 0)};
  EXPECT_EQ(Events(SimEventType::EffigyEnded), std::vector<SimEvent>{ended});
  for (const EffectState* effect : EffigyEffects())
    EXPECT_TRUE(effect->EffigyPulse);  // no shatter burst
  // The runner is 1 from the effigy, well inside the Entomb radius of 4, so a freeze on
  // replacement would be visible here.
  EXPECT_FALSE(runner.IsFrozen(World().Tick));
  // The presentation still gets the retired effigy.
  bool retired = false;
  // The room outcome holds the ended effigy next to its event, so it can still be looked at after
  // World().Effigies has dropped it.
  for (const RoomOutcome& o : World().RoomOutcomes)
    if (o.Event.Type == SimEventType::EffigyEnded)
      retired = o.RetiredEffigy != nullptr && o.RetiredEffigy->Id == first;
  EXPECT_TRUE(retired);
}

// Adds the route through player input, so a recast can be tested both as a button press with an
// intent and as a direct EffigySystem call.
class EffigyRecastTest : public EffigyTest {
 protected:
  // Runs one casting pass for the caster with no movement and the current aim. The span points at
  // the local command, which is enough because it is used within the call.
  void Press(Buttons held, RecastIntents recasts = {}) {
    const PlayerCommand command(Caster().Id, Vec2::Zero, Caster().AimPoint, held, std::nullopt,
                                recasts);
    CastingSystem::Cast(World(), std::span<const PlayerCommand>(&command, 1));
  }
  // Gives the id a recast of slot 1 would act on, or 0 if there is none.
  int Target() { return RecastRules::TargetId(&World(), &Caster(), 1); }
};

TEST_F(EffigyRecastTest, CastingSummonsAndARecastShattersAndEntombs) {
  Rules(1, {RuleId::ShatteringEffigy, RuleId::Entomb});
  const EnemyState& near = Enemy(EnemyKind::Runner, At(7, 0));
  const EnemyState& far = Enemy(EnemyKind::Runner, At(5, 12));
  Press(PlayerState::ButtonFor(1));
  ASSERT_EQ(World().Effigies.size(), 1u);
  EXPECT_EQ(Events(SimEventType::AbilityCast).size(), 1u);
  const int id = World().Effigies[0]->Id;
  // Lets go of the button, so the press at tick 20 is a new one and not the first still being
  // held.
  Press(Buttons::None);

  World().Tick = 20;
  ASSERT_EQ(Target(), id);
  // The intents have one place per slot counted from 0, so the effigy of slot 1 goes second. The
  // id is the same one Target() has just reported.
  Press(PlayerState::ButtonFor(1), RecastIntents(0, id, 0, 0));
  EXPECT_TRUE(World().Effigies.empty());
  EXPECT_EQ(Events(SimEventType::AbilityCast).size(), 1u);  // a recast is not a cast
  // Amount is one because the effigy burst on release.
  const SimEvent ended{.Type = SimEventType::EffigyEnded,
                       .Subject = id,
                       .Other = static_cast<int>(EndReason::Released),
                       .Position = At(5, 0),
                       .Amount = SimScalar::One};
  EXPECT_EQ(Events(SimEventType::EffigyEnded), std::vector<SimEvent>{ended});
  // Effects are appended in order: index 0 is the pulse from the summon at tick 10, index 1 the
  // burst from the recast at tick 20.
  const auto effects = EffigyEffects();
  ASSERT_EQ(effects.size(), 2u);
  const EffectState& burst = *effects[1];
  EXPECT_FALSE(burst.EffigyPulse);
  EXPECT_EQ(burst.Body, Body::Burst);
  EXPECT_EQ(burst.Position, At(5, 0));
  EXPECT_EQ(burst.Radius, SimScalar(4));
  EXPECT_EQ(burst.Damage, SimScalar(80));
  EXPECT_EQ(burst.FireTick, 20);
  EXPECT_EQ(burst.EndTick, 20);
  // The freeze runs 30 ticks from the recast, 20 + 30 = 50. This runner is 2 from the effigy and
  // the other is 12 away, beyond the radius of 4.
  EXPECT_EQ(near.FreezeEndTick, 50);  // one second of Entomb
  EXPECT_FALSE(far.IsFrozen(20));
}

// Release and expiry both freeze nearby enemies and differ just in the reason they report. Without
// the shattering facet neither adds an effect, and Amount stays zero.
TEST_F(EffigyRecastTest, EntombAloneFreezesButNeverBurstsWhenRecastOrExpired) {
  for (const bool recast : {true, false}) {
    SCOPED_TRACE(recast ? "recast" : "expired");
    SetUp();
    Rules(1, {RuleId::Entomb});
    const EnemyState& near = Enemy(EnemyKind::Runner, At(7, 0));
    const EffigyState& e = Summon();
    // Copied now, because both branches remove the effigy before the id is compared.
    const int id = e.Id;
    if (recast) {
      World().Tick = 20;
      EXPECT_TRUE(EffigySystem::TryRecast(World(), Caster(), 1));
    } else {
      // Expiry is inclusive: a Step on EndTick itself ends the effigy, without waiting for the
      // tick after.
      World().Tick = e.EndTick;
      EffigySystem::Step(World());
    }
    const EndReason reason = recast ? EndReason::Released : EndReason::Expired;
    const SimEvent ended{.Type = SimEventType::EffigyEnded,
                         .Subject = id,
                         .Other = static_cast<int>(reason),
                         .Position = At(5, 0)};
    EXPECT_EQ(Events(SimEventType::EffigyEnded), std::vector<SimEvent>{ended});
    EXPECT_EQ(EffigyEffects().size(), 1u);  // the summon pulse only
    EXPECT_TRUE(near.IsFrozen(World().Tick));
  }
}

// Takes the conditions one by one: no recast facet, no health left, time run out. In the last two
// the effigy is still in the world, so being listed there is not enough to be a target.
TEST_F(EffigyRecastTest, OnlyALivingRecastableEffigyIsARecastTarget) {
  EffigyState& plain = Summon();
  EXPECT_EQ(Target(), 0);
  EXPECT_FALSE(EffigySystem::TryRecast(World(), Caster(), 1));
  EXPECT_EQ(World().Effigies.size(), 1u);
  (void)plain;

  SetUp();
  Rules(1, {RuleId::ShatteringEffigy});
  EffigyState& e = Summon();
  EXPECT_EQ(Target(), e.Id);
  e.Health = SimScalar::Zero;  // still in the world until the next step
  EXPECT_EQ(Target(), 0);
  // Health is restored so that the last check fails on time alone; at EndTick the effigy is
  // already no target, even before Step removes it.
  e.Health = SimScalar::One;
  World().Tick = e.EndTick;
  EXPECT_EQ(Target(), 0);
}

TEST_F(EffigySystemTest, StepEndsSpentAndExpiredEffigiesAndKeepsTheRest) {
  EffigyState& spent = Summon(Caster());
  EffigyState& expired = Summon(Other());
  // Built by hand with an owner id that belongs to neither player. It has health and time left,
  // and Step must keep it whoever owns it.
  auto third = std::make_shared<EffigyState>();
  third->Id = 99;
  third->OwnerId = 7;
  third->Health = SimScalar(5);
  third->EndTick = 1000;
  World().Effigies.push_back(third);
  // The ids are saved because Step drops both effigies, after which the references may no longer
  // be read.
  const int spentId = spent.Id, expiredId = expired.Id;
  World().Tick = 40;
  spent.Health = SimScalar::Zero;
  expired.EndTick = 40;
  // Drops the summon events, leaving those raised by Step.
  World().Events.clear();

  EffigySystem::Step(World());
  ASSERT_EQ(World().Effigies.size(), 1u);
  EXPECT_EQ(World().Effigies[0]->Id, 99);
  const auto ended = Events(SimEventType::EffigyEnded);
  ASSERT_EQ(ended.size(), 2u);
  // The endings are reported in the order the effigies stand in the list, so the spent one comes
  // first.
  EXPECT_EQ(ended[0].Subject, spentId);
  EXPECT_EQ(ended[0].Other, static_cast<int>(EndReason::Spent));
  EXPECT_EQ(ended[1].Subject, expiredId);
  EXPECT_EQ(ended[1].Other, static_cast<int>(EndReason::Expired));
}

// The period is 30 ticks counted from the summon at 10, giving 40 and 70. The loop steps tick 10
// as well, so a pulse fired by Step in the summon tick would appear in the list.
TEST_F(EffigySystemTest, FrozenIdolPulsesEachPeriodButNotInTheSummonTick) {
  Rules(1, {RuleId::FrozenIdol});
  Summon();
  std::vector<int> pulses;
  for (int tick = 10; tick <= 75; ++tick) {
    World().Tick = tick;
    // Looks just at what this Step appends. The summon's own pulse, with its damage of 20, is
    // already in the list and stays out of the count.
    const std::size_t before = World().Effects.size();
    EffigySystem::Step(World());
    for (std::size_t i = before; i < World().Effects.size(); ++i) {
      const EffectState& p = *World().Effects[i];
      EXPECT_TRUE(p.EffigyPulse);
      EXPECT_EQ(p.Radius, SimScalar(4));
      EXPECT_EQ(p.Damage, SimScalar(10));
      pulses.push_back(p.StartTick);
    }
  }
  EXPECT_EQ(pulses, (std::vector<int>{40, 70}));
}

// Drives effigies that shoot, one tick at a time, and notes when a projectile appears.
class EffigySentinelTest : public EffigyTest {
 protected:
  // Ticks on which a bolt left, stepping from the summon tick + 1 to last.
  std::vector<int> BoltTicks(int last) {
    std::vector<int> ticks;
    // Continues from the world's current tick, so a test can call this twice and change the scene
    // in between. The last tick is included.
    while (World().Tick < last) {
      ++World().Tick;
      const std::size_t before = World().Effects.size();
      EffigySystem::Step(World());
      for (std::size_t i = before; i < World().Effects.size(); ++i)
        if (World().Effects[i]->Body == Body::Projectile)
          ticks.push_back(World().Effects[i]->StartTick);
    }
    return ticks;
  }
};

TEST_F(EffigySentinelTest, BoltsLeaveEachPeriodTowardTheNearestEnemy) {
  Rules(1, {RuleId::Sentinel});
  Enemy(EnemyKind::Runner, At(15, 0));
  Summon();
  EXPECT_EQ(BoltTicks(70), (std::vector<int>{40, 70}));

  // Radius and speed come from the ordinary bolt, while the source, owner and slot are those of
  // the effigy, so hits are credited to the player who summoned it.
  const AbilityDef& bolt = AbilityCatalog::Bolt();
  const EffectState* shot = nullptr;
  for (const auto& e : World().Effects)
    if (e->Body == Body::Projectile) {
      shot = e.get();
      break;
    }
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Source, AbilityId::IceEffigy);
  EXPECT_EQ(shot->Element, Element::Frost);
  EXPECT_EQ(shot->OwnerId, 1);
  EXPECT_EQ(shot->CastSlot, 1);
  // Spawned just outside the effigy: 0.5 + the bolt's radius along the way.
  EXPECT_EQ(shot->Position.X.Raw, 5 * kOne + kOne / 2 + bolt.Radius.Raw);
  EXPECT_EQ(shot->Position.Y, SimScalar::Zero);
  EXPECT_EQ(shot->PreviousPosition, shot->Position);
  EXPECT_EQ(shot->Direction, At(1, 0));
  EXPECT_EQ(shot->Radius, bolt.Radius);
  EXPECT_EQ(shot->Speed, bolt.Speed);
  EXPECT_EQ(shot->Damage, SimScalar(20));
  EXPECT_EQ(shot->StartTick, 40);
  // The shot lives 30 ticks from its start at 40.
  EXPECT_EQ(shot->EndTick, 70);
  EXPECT_EQ(shot->HitsLeft, 1);
}

// The bolt due at tick 40 finds no target and is lost. If it were held back, it would leave at 46,
// as soon as the runner is near, and not at 70.
TEST_F(EffigySentinelTest, ABoltDueWithNobodyInReachIsSkippedNotPostponed) {
  Rules(1, {RuleId::Sentinel});
  EnemyState& runner = Enemy(EnemyKind::Runner, At(29, 0));  // 24 away: out of reach
  Summon();
  EXPECT_TRUE(BoltTicks(45).empty());
  runner.Position = At(15, 0);
  EXPECT_EQ(BoltTicks(70), (std::vector<int>{70}));
}

TEST_F(EffigySentinelTest, FrostwindSpeedsTheSentinelUp) {
  Rules(1, {RuleId::Sentinel});
  Rules(2, {RuleId::Frostwind});  // 2 tenths a tick
  // The field belongs to player 2, whose rule gives the bonus, yet it speeds up the effigy of
  // player 1 standing inside it. It lasts to tick 1000, so the bonus applies throughout.
  auto field = std::make_shared<EffectState>();
  field->Source = AbilityId::GlacialField;
  field->Body = Body::Zone;
  field->OwnerId = 2;
  field->Position = At(5, 0);
  field->Radius = SimScalar(5);
  field->EndTick = 1000;
  World().AddEffect(field);
  Enemy(EnemyKind::Runner, At(15, 0));
  Summon();
  // Twelve a tick crosses 300 every 25 ticks.
  EXPECT_EQ(BoltTicks(70), (std::vector<int>{35, 60}));
  // The bonus adds up over the effigy's life and is not reset by a shot: 60 ticks from 10 to 70 at
  // 2 each make 120.
  EXPECT_EQ(World().Effigies[0]->SentinelBonusTime, 120);
}

// Reach is 24 and exclusive: from (5, 0), an enemy at x = 29 is exactly 24 away and no longer
// counts. With no enemy at all the result is null.
TEST_F(EffigySystemTest, SentinelTargetIsTheNearestTargetableEnemyStrictlyInReach) {
  const EffigyState& e = Summon();
  EXPECT_EQ(EffigySystem::SentinelTarget(World(), e), nullptr);
  EnemyState& a = Enemy(EnemyKind::Runner, At(10, 0));
  EnemyState& b = Enemy(EnemyKind::Runner, At(5, 5));  // as near as a: the first stays
  EnemyState& dead = Enemy(EnemyKind::Runner, At(6, 0));
  dead.Health = SimScalar::Zero;
  EXPECT_EQ(EffigySystem::SentinelTarget(World(), e), &a);
  a.Position = At(29, 0);  // exactly at reach
  EXPECT_EQ(EffigySystem::SentinelTarget(World(), e), &b);
}

// Both owners have facets that would burst and freeze, and the runner is within 4 of both
// effigies. Removal by owner or by clearing the room must still leave no effect and no freeze.
TEST_F(EffigySystemTest, ClearAndRemoveOwnedByEndQuietly) {
  Rules(1, {RuleId::ShatteringEffigy, RuleId::Entomb});
  Rules(2, {RuleId::ShatteringEffigy, RuleId::Entomb});
  const EnemyState& runner = Enemy(EnemyKind::Runner, At(6, 0));
  Summon(Caster());
  Other().AimPoint = At(5, 1);
  const int others = Summon(Other()).Id;
  // Counted after both summons, so their two pulses are included and any burst would raise the
  // number.
  const std::size_t effects = World().Effects.size();

  EffigySystem::RemoveOwnedBy(World(), 9);  // nobody's
  EXPECT_EQ(World().Effigies.size(), 2u);
  EffigySystem::RemoveOwnedBy(World(), 2);
  ASSERT_EQ(World().Effigies.size(), 1u);
  EXPECT_EQ(World().Effigies[0]->OwnerId, 1);
  ASSERT_EQ(Events(SimEventType::EffigyEnded).size(), 1u);
  EXPECT_EQ(Events(SimEventType::EffigyEnded)[0].Subject, others);

  EffigySystem::Clear(World());
  EXPECT_TRUE(World().Effigies.empty());
  const auto ended = Events(SimEventType::EffigyEnded);
  // Events were not cleared in between: one is from RemoveOwnedBy, the other from Clear.
  ASSERT_EQ(ended.size(), 2u);
  for (const SimEvent& e : ended) {
    EXPECT_EQ(e.Other, static_cast<int>(EndReason::OwnerGone));
    EXPECT_EQ(e.Amount, SimScalar::Zero);
  }
  EXPECT_EQ(World().Effects.size(), effects);
  EXPECT_FALSE(runner.IsFrozen(World().Tick));
}

}  // namespace
}  // namespace sim
