/*
 * Runs the hit pass over small hand-built worlds and checks who is hit, in what order, how soon
 * again and for exactly how much. A test places effects that are due at once, edits the fields
 * that matter, then either steps a whole pass at a chosen tick or lands one hit directly, and
 * reads the outcome from the EnemyHit events and the enemy records. Events are cleared before each
 * step, while health and effect schedules carry over from one step to the next. Later tests also
 * seat a run member whose rules and modifiers change the hits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/combat/HitSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/stats/Modifier.h"
#include "tests/support/HitFixture.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

class HitSystemApply : public sim_testing::HitFixture {
 protected:
  // The index is a place in the world's list, not an id, so after the list is reordered the same
  // index names another enemy.
  EnemyState& Enemy(int index) { return *world.Enemies[static_cast<std::size_t>(index)]; }

  // The zone is due on the current tick, so the next StepTo hits with it unless the test moves
  // NextHitTick first. The reference is to the stored effect, so a test can go on editing it after
  // adding others.
  EffectState& Zone(Vec2 at, SimScalar radius, Element element = Element::Fire,
                    SimScalar damage = 10, int interval = 30) {
    auto effect = NewEffect(AbilityId::FlameWall, element, sim::Body::Zone, at, radius, damage);
    effect->TickIntervalTicks = interval;
    effect->NextHitTick = world.Tick;
    effect->EndTick = world.Tick + 1000;
    EffectState& added = world.AddEffect(effect);
    // Tests that call Hit directly do not pass through the clearing in StepTo, so the list has to
    // be empty from here on.
    world.Events.clear();
    return added;
  }

  // Subjects of the EnemyHit events, in order.
  std::vector<int> HitSubjects() const {
    std::vector<int> subjects;
    for (const SimEvent& e : world.Events)
      if (e.Type == SimEventType::EnemyHit) subjects.push_back(e.Subject);
    return subjects;
  }
  std::vector<SimEvent> Hits() const {
    return sim_testing::EventsOf(world, SimEventType::EnemyHit);
  }

  // No other system is run between steps, so positions stay as the test left them and ticks can be
  // skipped freely.
  void StepTo(int tick) {
    world.Tick = tick;
    world.Events.clear();
    HitSystem::Apply(world);
  }
};

TEST_F(HitSystemApply, AreaTicksAtItsIntervalFromTheTickItLastHit) {
  EffectState& zone = Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 10);
  // Counting on from the old schedule would give 5 + 10 = 15, already past at tick 20, and the
  // zone would hit again on tick 21. Counting from now gives 20 + 10 = 30.
  zone.NextHitTick = 5;  // long overdue
  StepTo(20);
  EXPECT_EQ(HitSubjects().size(), 2u);
  EXPECT_EQ(zone.NextHitTick, 30) << "rescheduled from now, not from the old schedule";
  for (int tick = 21; tick < 30; ++tick) {
    StepTo(tick);
    EXPECT_TRUE(HitSubjects().empty()) << tick;
  }
  StepTo(30);
  EXPECT_EQ(HitSubjects().size(), 2u);
  EXPECT_EQ(zone.NextHitTick, 40);
  // Two ticks of 10 off a starting health of 100; the nine steps between them took nothing.
  EXPECT_EQ(Enemy(0).Health, SimScalar(80));
}

TEST_F(HitSystemApply, EmptyTickStillAdvancesTheSchedule) {
  // This zone covers neither enemy, yet its next hit moves to 20 + 7 = 27. If it stayed due
  // instead, it would strike the first enemy to walk in, off its rhythm.
  EffectState& zone = Zone(At(-20, 0), SimScalar(1), Element::Fire, 10, 7);
  StepTo(20);
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(zone.NextHitTick, 27);
}

TEST_F(HitSystemApply, TargetsAreVisitedInEnemyListOrder) {
  std::swap(world.Enemies[0], world.Enemies[1]);  // list order, not id order, decides
  Zone(At(10, 0), SimScalar(3));
  StepTo(20);
  EXPECT_EQ(HitSubjects(), (std::vector<int>{Enemy(0).Id, Enemy(1).Id}));
  // Guards the setup: if the swap left the ids ascending, list order and id order would agree and
  // the check above would prove nothing.
  EXPECT_GT(Enemy(0).Id, Enemy(1).Id);
}

TEST_F(HitSystemApply, OneCastGroupHitsATargetOncePerTick) {
  // Both zones are due on every tick and each covers both enemies, as the four hits at the end
  // show, so only the shared group can hold the count at two.
  EffectState& a = Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 1);
  EffectState& b = Zone(At(11, 0), SimScalar(2), Element::Fire, 10, 1);
  a.CastGroup = b.CastGroup = 7;
  StepTo(20);
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[0].Other, a.Id);
  EXPECT_EQ(Hits()[1].Other, a.Id) << "the second zone found both keys taken";
  StepTo(21);
  EXPECT_EQ(Hits().size(), 2u) << "the keys are cleared every pass";
  // Each enemy took one hit of 10 in each of two passes. Had both zones landed, it would be at 60.
  EXPECT_EQ(Enemy(0).Health, SimScalar(80));

  b.CastGroup = 8;
  StepTo(22);
  EXPECT_EQ(Hits().size(), 4u) << "another group hits on its own";
}

TEST_F(HitSystemApply, HitsOnceAreaDamagesEachTargetOnceInItsLife) {
  // With an interval of 1 the zone is due again on tick 21, so the empty second step is the work
  // of HitEnemies and not of the schedule.
  EffectState& zone = Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 1);
  zone.HitsOnce = true;
  StepTo(20);
  StepTo(21);
  EXPECT_TRUE(Hits().empty());
  EXPECT_TRUE(zone.HitEnemies.Contains(Enemy(0).Id));
  EXPECT_TRUE(zone.HitEnemies.Contains(Enemy(1).Id));
  EXPECT_EQ(Enemy(1).Health, SimScalar(90));
}

TEST_F(HitSystemApply, ScatteringBeamHitsOnlyInsideItsFan) {
  // The fan opens 30 degrees to each side of the +x axis. The first enemy stands on the axis; the
  // second, at atan(1.5 / 4) or about 21 degrees, is still inside.
  Enemy(0).Position = At(4, 0);
  Enemy(1).Position = Vec2(SimScalar(4), SimScalar::Decimal("1.5"));
  // At about 79 degrees this body is well outside: its centre is some 1.9 from the fan's nearer
  // edge, against 0.5 of body and 0.25 of beam radius. Its y of 2.5 is below 6 x sin 30 + 0.25 =
  // 3.25, so the box lets it through and only the fan test can reject it.
  EnemyState& corner = world.SpawnEnemy(EnemyKind::Runner,
                                        Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("2.5")),
                                        EnemyModifier::None);
  corner.Health = 100;
  corner.Radius = SimScalar::Decimal("0.5");
  EffectState& beam = Zone(At(0, 0), SimScalar::Decimal("0.25"));
  beam.Body = sim::Body::Beam;
  beam.Direction = At(1, 0);
  beam.Length = 6;
  beam.BeamSpread = 60;
  StepTo(20);
  // The corner body lies in the query box (half width 3.25) but outside the fan.
  EXPECT_EQ(HitSubjects(), (std::vector<int>{Enemy(0).Id, Enemy(1).Id}));
  EXPECT_EQ(corner.Health, SimScalar(100));
}

TEST_F(HitSystemApply, DeadAndUntargetableEnemiesAreSkipped) {
  // The enemy stays in the list and inside the zone; zero health alone takes it out of the
  // targets.
  Enemy(0).Health = SimScalar::Zero;
  Zone(At(10, 0), SimScalar(3));
  StepTo(20);
  EXPECT_EQ(HitSubjects(), (std::vector<int>{Enemy(1).Id}));
}

TEST_F(HitSystemApply, DeadEffectsAndBurstsOrProjectilesDoNotTickAsAreas) {
  EffectState& zone = Zone(At(10, 0), SimScalar(3));
  // The ended zone is still in the world and due on tick 20, so it would hit both enemies if the
  // pass went by the schedule alone.
  zone.End(EndReason::Expired);
  EffectState& burst = Zone(At(10, 0), SimScalar(3));
  burst.Body = sim::Body::Burst;
  burst.FireTick = 1000;  // before its tick a burst does nothing, and never ticks as an area
  StepTo(20);
  EXPECT_TRUE(Hits().empty());
}

TEST_F(HitSystemApply, PartnerAreaAtTheBodyGivesThePairReaction) {
  Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 30);
  EffectState& frost = Zone(At(9, 0), SimScalar::Decimal("0.75"), Element::Frost, 6, 30);
  // The frost zone is not due, so it deals nothing here, yet it still counts as a partner: what
  // matters is that it covers the body, not that it hits on this tick.
  frost.NextHitTick = 1000;
  StepTo(20);
  // b = 6 dps over 30 ticks of 0x8888890 = 0x600000540; 10 x (1 + b / (10 + b)).
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(Hits()[0].Group, DamageGroup::Reaction);
  // Roughly 13.75, or 10 x (1 + 6 / 16), with 3.75 of it the reaction's share. The trailing 0x208
  // comes from the raw tick length, which lies slightly above 1/30, so that 30 ticks make a little
  // more than one second.
  EXPECT_EQ(Hits()[0].Amount.Raw, 0xDC0000208);
  EXPECT_EQ(Hits()[0].ReactionAmount.Raw, 0x3C0000208);
  EXPECT_EQ(Hits()[1].Reaction, ReactedState::None)
      << "the frost zone does not reach the second body";
  EXPECT_EQ(Hits()[1].Amount, SimScalar(10));
}

TEST_F(HitSystemApply, TwoPartnersOfOtherElementsGiveVelmora) {
  Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 30);
  EffectState& frost = Zone(At(10, 0), SimScalar(1), Element::Frost, 6, 30);
  EffectState& storm = Zone(At(10, 0), SimScalar(1), Element::Storm, 3, 30);
  // With both partners put off, the first event has to be the fire zone's hit.
  frost.NextHitTick = storm.NextHitTick = 1000;
  StepTo(20);
  ASSERT_GE(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Velmora);
  // c = 3 dps over 30 ticks = 0x3000002A0; 10 x (1 + (b + c) / (10 + b + c)) is
  // 0xEBCA1B150 (part 0x4BCA1B150), and the Velmora reaction's own brittle,
  // applied before the damage is dealt, adds its 0.1 (raw 0x199999A0).
  EXPECT_EQ(Hits()[0].Amount.Raw, 0x1035E51036);
  // In decimals, 10 x (1 + 9 / 19) is about 14.74 with 4.74 from the reaction, and the factor 1.1
  // raises these to 16.21 and 5.21.
  EXPECT_EQ(Hits()[0].ReactionAmount.Raw, 0x535E50FF6);
}

TEST_F(HitSystemApply, OneShotHazardComingAliveGivesAreasOneReactedHit) {
  EffectState& zone = Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 30);
  zone.NextHitTick = 1000;  // only the hazard's hit this tick
  auto strike = std::make_shared<HazardState>();
  strike->Kind = HazardKind::Strike;
  strike->Position = At(10, 0);
  strike->Radius = SimScalar::Decimal("0.25");
  strike->LiveTick = 20;
  strike->EndTick = 21;
  strike->Damage = 6;
  world.Hazards.push_back(strike);
  StepTo(20);
  // Only the body inside both shapes; 10 x (1 + 6 / 16).
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Subject, Enemy(0).Id);
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Plasma);
  // The hazard's 6 goes in as it stands, not as a rate times a tick length, so this result is
  // exact where the partner zone's is not.
  EXPECT_EQ(Hits()[0].Amount, SimScalar::Decimal("13.75"));
  EXPECT_EQ(Hits()[0].ReactionAmount, SimScalar::Decimal("3.75"));
  StepTo(21);
  EXPECT_TRUE(Hits().empty()) << "only on the tick it comes alive";
}

TEST_F(HitSystemApply, HitOnADeadEnemyChangesNothing) {
  EffectState& zone = Zone(At(10, 0), SimScalar(2));
  Enemy(0).Health = SimScalar::Zero;
  // Even with a reaction passed in, a hit on an enemy at zero health leaves no event and does not
  // touch LastHitBy.
  HitSystem::Hit(world, zone, Enemy(0), SimScalar(10), ReactedState::Steam, SimScalar(10));
  EXPECT_TRUE(world.Events.empty());
  EXPECT_EQ(Enemy(0).LastHitBy, 0);
}

TEST_F(HitSystemApply, HitOverloadsTakeTheEffectsOwnReaction) {
  EffectState& zone = Zone(At(10, 0), SimScalar(2));
  // A Hit call that names no reaction reads Reacted and ReactionB from the effect.
  zone.Reacted = ReactedState::Plasma;
  zone.ReactionB = 10;
  HitSystem::Hit(world, zone, Enemy(0), SimScalar(10));  // 10 x (1 + 10 / 20)
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_EQ(Hits()[0].Amount, SimScalar(15));
  EXPECT_EQ(Hits()[0].ReactionAmount, SimScalar(5));
  EXPECT_EQ(Hits()[0].Reaction, ReactedState::Plasma);
  // A zero sum of hit and partner keeps the hit as it is.
  world.Events.clear();
  // The divisor would be 10 + (-10) = 0, so the reaction formula has to be skipped.
  HitSystem::Hit(world, zone, Enemy(0), SimScalar(10), ReactedState::Steam, SimScalar(-10));
  EXPECT_EQ(Hits()[0].Amount, SimScalar(10));
}

class HitSystemSheets : public HitSystemApply {
 protected:
  // Seats member 1, the owner these effects carry. Rules seated without a relic act at tier 1; a
  // relic goes into slot 0 with its tier at the same index.
  void Seat(std::vector<Modifier> modifiers, std::vector<RuleId> rules,
            RelicId relic = RelicId::None, int tier = 0) {
    RunPlayer& member = sim_testing::SeatMember(world, 1, std::move(rules), std::move(modifiers));
    member.Equipped[0] = relic;
    member.Tiers[0] = tier;
  }
};

TEST_F(HitSystemSheets, StatusBonusesAddToTheEffectsIncreasedDamage) {
  // One modifier for each outcome: burn and chill are running and must count, while shock is over
  // and its x 3 must not.
  Seat({Modifier::Increased(StatId::HitDamageVsStatus, SimScalar::Decimal("0.5"))
            .ForStatus(StatusKind::Burn),
        Modifier::More(StatId::HitDamageVsStatus, SimScalar(2)).ForStatus(StatusKind::Chill),
        Modifier::More(StatId::HitDamageVsStatus, SimScalar(3)).ForStatus(StatusKind::Shocked)},
       {});
  EffectState& zone = Zone(At(10, 0), SimScalar(2));
  // The 10 passed in is taken to include this 1 + 0.5 already. AgainstStatus therefore scales by
  // the new sum over the old, 2 / 1.5, so the two increases add up; multiplying them would give 15
  // instead of 13.33 before the chill.
  zone.DamageIncreased = SimScalar::Decimal("0.5");
  EnemyState& enemy = Enemy(0);
  enemy.BurnTicksLeft[0] = 3;
  // A status runs while its end tick is above the current one: at tick 20, an end of 21 still
  // counts and an end of 20 does not.
  enemy.ChillEndTick = 21;
  enemy.ShockedEndTick = 20;  // ended
  // 10 x (1.5 + 0.5) / 1.5 = 0xD55555555, then x 2.
  EXPECT_EQ(HitSystem::AgainstStatus(world, zone, enemy, SimScalar(10)).Raw, 0x1AAAAAAAAA);
  zone.DamageIncreased = SimScalar(-1);  // base 0: the increased bonus is skipped
  EXPECT_EQ(HitSystem::AgainstStatus(world, zone, enemy, SimScalar(10)), SimScalar(20));
  EXPECT_EQ(HitSystem::AgainstStatus(world, zone, Enemy(1), SimScalar(10)), SimScalar(10));
}

TEST_F(HitSystemSheets, SharpEdgeNovaOnAChilledEnemyScalesBothParts) {
  Seat({}, {RuleId::SharpEdge});  // tier 1: 0.3 (raw 0x4CCCCD00)
  EffectState& nova = Zone(At(10, 0), SimScalar(2), Element::Frost);
  nova.Source = AbilityId::FrostNova;
  nova.Body = sim::Body::Burst;
  Enemy(0).ChillEndTick = 21;
  // Before the bonuses this is 10 x (1 + 10 / 20) = 15 with a reaction share of 5. After x 1.1 and
  // x 1.3 they are about 21.45 and 7.15.
  HitSystem::Hit(world, nova, Enemy(0), SimScalar(10), ReactedState::Blizzard, SimScalar(10));
  // The hit's own statuses come first; then the facet moment and the hit.
  const auto ofType = [&](SimEventType type) { return sim_testing::EventsOf(world, type); };
  // The event is compared whole, and the list must hold it alone, so a second moment or one
  // wrongly filled field fails as well.
  SimEvent moment{.Type = SimEventType::FacetMoment,
                  .Subject = Enemy(0).Id,
                  .Other = 45,
                  .Position = Enemy(0).Position};
  moment.Element = Element::Frost;
  moment.Ability = AbilityId::FrostNova;
  moment.Owner = 1;
  ASSERT_EQ(ofType(SimEventType::FacetMoment), std::vector<SimEvent>{moment});
  const std::vector<SimEvent> hits = ofType(SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 1u);
  // 15 and 5, each raised by the Blizzard's own brittle (x 1.1, raw
  // 0x199999A0) dealt before the damage, then by Sharp Edge's 1.3.
  EXPECT_EQ(hits[0].Amount.Raw, 0x15733336FC);
  EXPECT_EQ(hits[0].ReactionAmount.Raw, 0x7266667A9);

  world.Events.clear();
  HitSystem::Hit(world, nova, Enemy(1), SimScalar(10));  // not chilled
  ASSERT_EQ(ofType(SimEventType::FacetMoment).size(), 0u);
  ASSERT_EQ(ofType(SimEventType::EnemyHit).size(), 1u);
  EXPECT_EQ(ofType(SimEventType::EnemyHit)[0].Amount, SimScalar(10));
}

TEST_F(HitSystemSheets, UndyingFlameWallKeepsOnlyTheEnemiesOfItsLatestTick) {
  Seat({}, {RuleId::UndyingFlame});
  EffectState& wall = Zone(At(10, 0), SimScalar(2), Element::Fire, 10, 1);
  // An id that no enemy here has, as if left from an earlier tick. It must vanish, which shows
  // that each tick rebuilds the record instead of adding to it.
  wall.HitEnemies.Add(999);
  StepTo(20);
  EXPECT_EQ(std::vector<int>(wall.HitEnemies.begin(), wall.HitEnemies.end()),
            (std::vector<int>{Enemy(0).Id, Enemy(1).Id}));
  // Out of the wall's reach, so the next tick must forget this enemy while the first one stays
  // recorded.
  Enemy(1).Position = At(30, 0);
  StepTo(21);
  EXPECT_EQ(std::vector<int>(wall.HitEnemies.begin(), wall.HitEnemies.end()),
            (std::vector<int>{Enemy(0).Id}));
  EXPECT_EQ(Hits().size(), 1u) << "the record does not stop the wall from hitting again";
}

TEST_F(HitSystemSheets, StunFacetsStunTheSurvivorsOfTheirAbilities) {
  Seat({}, {RuleId::Paralysis, RuleId::Concussion});
  EffectState& beam = Zone(At(10, 0), SimScalar(2), Element::Storm);
  beam.Source = AbilityId::ArcBeam;
  HitSystem::Hit(world, beam, Enemy(0), SimScalar(10));
  EXPECT_EQ(Enemy(0).StunEndTick, 20 + 12) << "Paralysis tier 1: 0.4 s";
  // Less health than the 10 of damage, so the next hit kills.
  Enemy(1).Health = 5;
  HitSystem::Hit(world, beam, Enemy(1), SimScalar(10));
  EXPECT_EQ(Enemy(1).StunEndTick, 0) << "a killed enemy is not stunned";

  EffectState& boulder = Zone(At(10, 0), SimScalar(2));
  boulder.Source = AbilityId::Meteor;
  // Speed on a Meteor zone makes it a boulder. Its stun has to come from the area tick inside the
  // pass, not from a direct Hit.
  boulder.Speed = 5;
  boulder.TickIntervalTicks = 1;
  // The earlier stun is wiped so that the next reading can come only from this step, and the beam
  // is put off so that its own 12-tick stun stays out of the pass.
  Enemy(0).StunEndTick = 0;
  beam.NextHitTick = 1000;
  StepTo(20);
  EXPECT_EQ(Enemy(0).StunEndTick, 20 + 30) << "Concussion tier 1: 1 s from a boulder's area tick";
}

TEST_F(HitSystemSheets, SearingBrandMarksOnlyCinderOrbitHitsAndKeepsTheStrongerBrand) {
  Seat({}, {RuleId::SearingBrand});
  EffectState& orbit = Zone(At(10, 0), SimScalar(2), Element::Fire);
  orbit.Source = AbilityId::CinderOrbit;
  HitSystem::Hit(world, orbit, Enemy(0), SimScalar(1));
  EXPECT_EQ(Enemy(0).BrandEffect.Raw, 0x1999999A) << "tier 1: 0.1";
  // At 30 ticks a second, the brand lasts three seconds.
  EXPECT_EQ(Enemy(0).BrandEndTick, world.Tick + 90);

  // A stronger brand that is still running is kept.
  Enemy(0).BrandEffect = SimScalar::Decimal("0.5");
  HitSystem::Hit(world, orbit, Enemy(0), SimScalar(1));
  EXPECT_EQ(Enemy(0).BrandEffect, SimScalar::Decimal("0.5"));

  // Same element and shape as the orbit but another source, so no brand is set.
  EffectState& other = Zone(At(10, 0), SimScalar(2), Element::Fire);
  HitSystem::Hit(world, other, Enemy(1), SimScalar(1));
  EXPECT_EQ(Enemy(1).BrandEndTick, 0);
}

TEST_F(HitSystemSheets, LensesChangeOnlyBasicAttackHits) {
  Seat({}, {RuleId::FarLens}, RelicId::FarLens, 3);  // tier 3: A = 1
  EffectState& zone = Zone(At(10, 0), SimScalar(2));
  // The zone stands at x = 10, as far from 16 as from 4, yet the factors differ, so distance is
  // not measured from the zone. The values fit a ramp over x that rises by 1/8 per unit from 1 at
  // x = 8: 12 gives 1.5 and 16 gives 2. Below the ramp the factor stays at 1.
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(16, 0)), SimScalar(2));
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(12, 0)), SimScalar::Decimal("1.5"));
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(4, 0)), SimScalar::One);
  zone.OwnerId = 2;
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(16, 0)), SimScalar::One) << "no member";
  zone.OwnerId = 1;

  HitSystem::Hit(world, zone, Enemy(0), SimScalar(10), At(16, 0));
  // LensFactor returned 2 above before the slot was 0; it is Hit that applies the factor only to
  // cast slot 0. The same call therefore deals 10 before this line and 20 after it.
  zone.CastSlot = 0;
  HitSystem::Hit(world, zone, Enemy(0), SimScalar(10), At(16, 0));
  ASSERT_EQ(Hits().size(), 2u);
  EXPECT_EQ(Hits()[0].Amount, SimScalar(10));
  EXPECT_EQ(Hits()[1].Amount, SimScalar(20));
}

TEST_F(HitSystemSheets, NearLensRampsDownToItsReach) {
  Seat({}, {RuleId::NearLens}, RelicId::NearLens, 3);
  EffectState& zone = Zone(At(10, 0), SimScalar(2));
  // The mirror of the far lens: 2 at x = 0, falling by 1/8 per unit, so 4 gives 1.5. The line
  // meets 1 at x = 8, and 9 lies beyond it, where the factor must not drop below 1.
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(0, 0)), SimScalar(2));
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(4, 0)), SimScalar::Decimal("1.5"));
  EXPECT_EQ(HitSystem::LensFactor(world, zone, At(9, 0)), SimScalar::One);
}

}  // namespace
}  // namespace sim
