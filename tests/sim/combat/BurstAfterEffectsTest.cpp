/*
 * Checks what a burst leaves behind once it has fired: lasting ground, a cooldown refund, a crater
 * or a rolling boulder. A test seats the facet rule it needs on player 1, adds a burst at the
 * fixture's tick 20 and calls the HitSystem step, mostly directly and once through FireBurst. It
 * then reads the zones found in the world's effects, or the owner's cooldown and events. Grounds
 * that belong together share a CastGroup and a hit rhythm, which is the main rule kept here.
 */
#include "sim/combat/BurstAfterEffects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/combat/HitSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/HitFixture.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

class BurstAfterEffectsTest : public sim_testing::HitFixture {
 protected:
  // Every rule at tier 1.
  void Seat(std::vector<RuleId> rules) { sim_testing::SeatMember(world, 1, std::move(rules)); }

  EffectState& Burst(AbilityId source, Element element, Vec2 at, SimScalar radius) {
    auto effect = NewEffect(source, element, sim::Body::Burst, at, radius, 10);
    // Equal start and end positions make the burst a plain circle with no path of its own.
    effect->PreviousPosition = at;
    effect->FireTick = world.Tick;
    return world.AddEffect(effect);
  }

  // Zones come in the order they were added, so index 0 is the older one. The list is a snapshot
  // and has to be taken again after another call adds a zone.
  std::vector<EffectState*> Zones(AbilityId source) const {
    std::vector<EffectState*> zones;
    for (const auto& e : world.Effects)
      if (e->Body == sim::Body::Zone && e->Source == source) zones.push_back(e.get());
    return zones;
  }
};

TEST_F(BurstAfterEffectsTest, StaticGroundJoinsTheFirstLiveGroundOfItsOwner) {
  Seat({RuleId::StaticGround});
  HitSystem::StaticGround(world, Burst(AbilityId::Thunderclap, Element::Storm, At(-20, 0), 3));
  std::vector<EffectState*> zones = Zones(AbilityId::Thunderclap);
  ASSERT_EQ(zones.size(), 1u);
  // Stays valid when the list is replaced below, because the world owns the effect.
  EffectState& first = *zones[0];
  EXPECT_EQ(first.CastGroup, first.Id) << "a lone ground forms its own group";
  EXPECT_EQ(first.NextHitTick, 20) << "ticks in the clap's own tick";
  EXPECT_EQ(first.EndTick, 20 + 120);
  EXPECT_EQ(first.Radius, SimScalar(3));
  EXPECT_EQ(first.Damage.Raw, 10 * INT64_C(0x55555580)) << "10 per second x one area tick";
  // 27 is neither the second clap's tick, 25, nor one the first ground was given, so finding it on
  // the second ground proves the rhythm was taken over.
  first.NextHitTick = 27;
  world.Tick = 25;
  HitSystem::StaticGround(world, Burst(AbilityId::Thunderclap, Element::Storm, At(-22, 0), 3));
  zones = Zones(AbilityId::Thunderclap);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[1]->CastGroup, first.Id);
  EXPECT_EQ(zones[1]->NextHitTick, 27);
}

TEST_F(BurstAfterEffectsTest, LingeringFrostStartsOneTickAfterTheNova) {
  Seat({RuleId::LingeringFrost});
  world.Tick = 20;
  // Unlike static ground, which hits in the clap's own tick, frost ground made at 20 first hits at
  // 21.
  HitSystem::FireBurst(world, Burst(AbilityId::FrostNova, Element::Frost, At(-20, 0), 3));
  std::vector<EffectState*> zones = Zones(AbilityId::FrostNova);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->NextHitTick, 21);
  EXPECT_EQ(zones[0]->CastGroup, zones[0]->Id);
  // Called in the same tick, a ground of its own would also start at 21, so the shared group is
  // what shows the joining.
  HitSystem::LeaveFrostGround(world, Burst(AbilityId::FrostNova, Element::Frost, At(-20, 0), 3));
  zones = Zones(AbilityId::FrostNova);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[1]->CastGroup, zones[0]->Id);
  EXPECT_EQ(zones[1]->NextHitTick, 21);
}

TEST_F(BurstAfterEffectsTest, FeedbackRefundsPerEnemyHitButNotBeforeNow) {
  // Two enemies give back 12 ticks: 100 becomes 88, while 25 would become 13 and is held at the
  // current tick, 20.
  Seat({RuleId::Feedback});  // 0.2 s: 6 ticks per enemy
  PlayerState& owner = *world.FindPlayer(1);
  // The refund goes to the slot that holds the burst's ability, so the cooldown at the same index
  // is the one to watch.
  owner.Slots[1] = AbilityId::Thunderclap;
  struct Case {
    const char* Name;
    int Ready;
    int EnemiesHit;
    int NewReady;
    bool Moment;
  };
  const Case cases[] = {
      {"two enemies", 100, 2, 88, true},
      {"clamped at now", 25, 2, 20, true},
      {"nothing hit", 100, 0, 100, false},
      {"cooldown already ready", 20, 2, 20, false},
  };
  EffectState& clap = Burst(AbilityId::Thunderclap, Element::Storm, At(10, 0), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    owner.CooldownReadyTick[1] = c.Ready;
    // Without this the events of earlier cases would add to the count.
    world.Events.clear();
    HitSystem::Feedback(world, clap, c.EnemiesHit);
    EXPECT_EQ(owner.CooldownReadyTick[1], c.NewReady);
    ASSERT_EQ(world.Events.size(), c.Moment ? 1u : 0u);
    if (!c.Moment) continue;
    const SimEvent& e = world.Events[0];
    EXPECT_EQ(e.Type, SimEventType::FacetMoment);
    EXPECT_EQ(e.Other, 40);
    EXPECT_EQ(e.Subject, 1);
    EXPECT_EQ(e.Amount, SimScalar(2));
    // The event carries the time really gained, at about 1/30 second a tick: 12 ticks in the first
    // case but 5 in the clamped one.
    EXPECT_EQ(e.ReactionAmount.Raw, (c.Ready - c.NewReady) * INT64_C(0x8888890));
  }
}

TEST_F(BurstAfterEffectsTest, ForkedCraterKeepsTheMainCratersRhythm) {
  Seat({RuleId::ImpactCrater});
  EffectState& meteor = Burst(AbilityId::Meteor, Element::Fire, At(-20, 0), 3);
  meteor.Forked = true;
  // An arbitrary group that is not the crater's own id, so keeping it can be told from forming a
  // new one.
  meteor.CastGroup = 77;
  HitSystem::ImpactCrater(world, meteor);
  const std::vector<EffectState*> zones = Zones(AbilityId::Meteor);
  ASSERT_EQ(zones.size(), 1u);
  // Interval 10 ticks, delay 24: (10 - 4) mod 10, so 24 + 6 falls on the main crater's 30.
  EXPECT_EQ(zones[0]->NextHitTick, 26);
  EXPECT_EQ(zones[0]->CastGroup, 77);
}

TEST_F(BurstAfterEffectsTest, BoulderRollsWithoutATrailWithoutTheCraterRule) {
  Seat({RuleId::RollingBoulder});  // 4 m at 6 m/s
  EffectState& meteor = Burst(AbilityId::Meteor, Element::Fire, At(-20, 0), 3);
  HitSystem::RollBoulder(world, meteor);
  const std::vector<EffectState*> zones = Zones(AbilityId::Meteor);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->Velocity, Vec2(SimScalar::Zero, SimScalar(6)))
      << "no velocity rolls along +Y";
  EXPECT_EQ(zones[0]->ParentEffectId, meteor.Id);
  // 4 m at 6 m/s takes two thirds of a second, which is 20 ticks.
  EXPECT_EQ(zones[0]->EndTick, 20 + 20);
  // The trail comes from ImpactCrater, which is not seated here.
  EXPECT_EQ(zones[0]->TrailId, 0);
  EXPECT_TRUE(zones[0]->HitsOnce);
}

}  // namespace
}  // namespace sim
