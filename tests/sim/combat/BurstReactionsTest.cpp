/*
 * Checks how bursts react with other bursts that fired shortly before. A burst that fires is
 * recorded in the world's RecentBursts, stays there for three ticks, and can pair with a later
 * burst or projectile of another element; two fitting partners give the triple, Velmora. Some
 * tests call the BurstReactions helpers directly, while others run HitSystem::Apply for a tick and
 * read the hits, reactions and strike labels. The order of the recent list matters, because the
 * first fitting entry becomes the named partner.
 */
#include "sim/combat/BurstReactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/HitSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RecentBurst.h"
#include "tests/support/HitFixture.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

class BurstReactionsTest : public sim_testing::HitFixture {
 protected:
  // The tests count on two enemies in a row: a burst of radius 3 at (12, 0) reaches both, while
  // one of radius 2 at (10, 0) reaches the first alone.
  BurstReactionsTest() : HitFixture(14) {}

  EffectState& Burst(Element element, Vec2 at, SimScalar radius, SimScalar damage = 10) {
    auto effect = NewEffect(AbilityId::Meteor, element, sim::Body::Burst, at, radius, damage);
    effect->PreviousPosition = at;
    effect->StartTick = world.Tick;
    // Due at once, so the next Apply at the same tick fires it; a test that wants a delay moves
    // FireTick afterwards.
    effect->FireTick = world.Tick;
    effect->EndTick = world.Tick;
    EffectState& added = world.AddEffect(effect);
    // Cleared after adding, so whatever the adding itself reports is not mistaken for a result.
    world.Events.clear();
    return added;
  }

  // A burst of the given element fired at the tick, as the list keeps it.
  RecentBurst& Recent(int id, Element element, Vec2 at, SimScalar radius, int firedTick,
                      SimScalar hitValue = 10) {
    // The id needs no effect behind it, since the reaction works from this record. The returned
    // reference is good until the list grows again.
    world.RecentBursts.emplace_back(id, element, Capsule::Circle(at, radius), hitValue, firedTick);
    return world.RecentBursts.back();
  }

  std::vector<SimEvent> Of(SimEventType type) const { return sim_testing::EventsOf(world, type); }

  // Clears the events first, so Of sees those of this one pass alone.
  void ApplyAt(int tick) {
    world.Tick = tick;
    world.Events.clear();
    HitSystem::Apply(world);
  }
};

TEST_F(BurstReactionsTest, RecordKeepsTheFiringAndNoneIsNotRecorded) {
  EffectState& fire = Burst(Element::Fire, At(3, 4), SimScalar(2), SimScalar(7));
  EffectState& plain = Burst(Element::None, At(0, 0), SimScalar(2));
  BurstReactions::Record(world, fire);
  // A burst without an element has nothing to react with, so it never enters the list.
  BurstReactions::Record(world, plain);
  ASSERT_EQ(world.RecentBursts.size(), 1u);
  const RecentBurst& r = world.RecentBursts[0];
  EXPECT_EQ(r.Id, fire.Id);
  EXPECT_EQ(r.Element, Element::Fire);
  EXPECT_EQ(r.HitValue, SimScalar(7));
  EXPECT_EQ(r.FiredTick, 20);
  EXPECT_EQ(r.Shape.A, At(3, 4));
  EXPECT_EQ(r.Shape.Radius, SimScalar(2));
}

TEST_F(BurstReactionsTest, PruneKeepsThreeTicksAfterFiringInOrder) {
  Recent(101, Element::Fire, At(0, 0), 1, 16);
  Recent(102, Element::Frost, At(0, 0), 1, 17);
  Recent(103, Element::Storm, At(0, 0), 1, 20);
  world.Tick = 20;
  // An entry is kept while its age is at most 3: at tick 20 the one from 17 stays and the one from
  // 16 goes.
  BurstReactions::Prune(world);
  ASSERT_EQ(world.RecentBursts.size(), 2u) << "fired at 16 is gone at 20";
  EXPECT_EQ(world.RecentBursts[0].Id, 102);
  EXPECT_EQ(world.RecentBursts[1].Id, 103);
  world.Tick = 23;
  BurstReactions::Prune(world);
  ASSERT_EQ(world.RecentBursts.size(), 1u);
  EXPECT_EQ(world.RecentBursts[0].Id, 103) << "fired at 20 is still there at 23";
  world.Tick = 24;
  BurstReactions::Prune(world);
  EXPECT_TRUE(world.RecentBursts.empty());
}

TEST_F(BurstReactionsTest, IsDueOnlyForUnfiredLiveBurstsFromTheirTick) {
  struct Case {
    const char* Name;
    sim::Body Body;
    bool Dead;
    bool Fired;
    int FireTick;
    bool Due;
  };
  const Case cases[] = {
      {"on its tick", sim::Body::Burst, false, false, 20, true},
      {"overdue", sim::Body::Burst, false, false, 19, true},
      {"early", sim::Body::Burst, false, false, 21, false},
      {"already fired", sim::Body::Burst, false, true, 20, false},
      {"dead", sim::Body::Burst, true, false, 20, false},
      {"not a burst", sim::Body::Zone, false, false, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A loose effect is enough, since IsDue looks at the effect and the tick and not at the world.
    EffectState e;
    e.Body = c.Body;
    e.Dead = c.Dead;
    e.Fired = c.Fired;
    e.FireTick = c.FireTick;
    EXPECT_EQ(BurstReactions::IsDue(e, 20), c.Due);
  }
}

TEST_F(BurstReactionsTest, ApplyFiresABurstOnlyOnItsTick) {
  EffectState& burst = Burst(Element::Fire, At(10, 0), SimScalar(2));
  // Moved two ticks ahead, so the pass at 21 has to leave the burst alone.
  burst.FireTick = 22;
  ApplyAt(21);
  EXPECT_TRUE(Of(SimEventType::EnemyHit).empty());
  EXPECT_FALSE(burst.Fired);
  ApplyAt(22);
  ASSERT_EQ(Of(SimEventType::EnemyHit).size(), 1u);
  EXPECT_EQ(Of(SimEventType::EnemyHit)[0].Amount, SimScalar(10));
  EXPECT_TRUE(burst.Fired);
  // Firing also ends the burst, and its record in the recent list is what later partners meet.
  EXPECT_TRUE(burst.Dead);
  EXPECT_EQ(burst.EndReason, EndReason::Fired);
  ASSERT_EQ(world.RecentBursts.size(), 1u);
  EXPECT_EQ(world.RecentBursts[0].FiredTick, 22);
  ApplyAt(23);
  EXPECT_TRUE(Of(SimEventType::EnemyHit).empty()) << "a burst fires once";
}

TEST_F(BurstReactionsTest, RecentBurstPartnerGivesThePairAndIsAnnouncedOnce) {
  // The frost burst reaches the first enemy only; the fire burst both.
  Recent(900, Element::Frost, At(9, 0), SimScalar(2), 19);
  // The partner covers x from 7 to 11 and this burst from 9 to 15, so the overlap holds the first
  // enemy but not the second.
  Burst(Element::Fire, At(12, 0), SimScalar(3));
  ApplyAt(20);
  const std::vector<SimEvent> hits = Of(SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Reaction, ReactedState::Steam);
  // The partner's value over the sum of both, 10 / (10 + 10), is the added share: 10 becomes 15,
  // or 15 x 2^32 in raw units.
  EXPECT_EQ(hits[0].Amount.Raw, 64424509440) << "10 x (1 + 10/20)";
  EXPECT_EQ(hits[1].Reaction, ReactedState::None) << "the partner does not reach this body";
  EXPECT_EQ(hits[1].Amount, SimScalar(10));
  const std::vector<SimEvent> reactions = Of(SimEventType::Reaction);
  // The reaction is decided body by body but announced once for the burst, with the partner's id
  // in Other.
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(reactions[0].Other, 900);
  EXPECT_EQ(reactions[0].Element, Element::Fire);
  EXPECT_EQ(reactions[0].OtherElement, Element::Frost);
  // The announcement carries no damage; the extra is already in the hit.
  EXPECT_EQ(reactions[0].Amount, SimScalar::Zero);
  EXPECT_FALSE(reactions[0].FromArea);
  // One strike label: the partner struck by the burst.
  ASSERT_EQ(world.StrikeLabels.size(), 1u);
  EXPECT_EQ(world.StrikeLabels[0].Reaction, ReactedState::Steam);
  EXPECT_EQ(world.StrikeLabels[0].B.A, At(12, 0));
  EXPECT_EQ(world.StrikeLabels[0].B.Radius, SimScalar(3));
  EXPECT_FALSE(world.StrikeLabels[0].HasThird);
}

TEST_F(BurstReactionsTest, TwoPartnersAtABodyGiveTheTriple) {
  // Both partners are small circles around the first enemy, so the second one is hit without a
  // reaction.
  Recent(900, Element::Frost, At(10, 0), SimScalar(1), 19);
  Recent(901, Element::Storm, At(10, 0), SimScalar(1), 18);
  Burst(Element::Fire, At(12, 0), SimScalar(3));
  ApplyAt(20);
  const std::vector<SimEvent> hits = Of(SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 2u);
  // Fire meets frost and storm at the same body, which completes all three elements. The partners'
  // values add up, giving 20 / (20 + 10).
  EXPECT_EQ(hits[0].Reaction, ReactedState::Velmora);
  // 10 x (1 + 20/30) = raw 0x10AAAAAAA4, then x (1 + 0.1) for the Brittle
  // the triple leaves before its damage is dealt.
  EXPECT_EQ(hits[0].Amount.Raw, 78741067192);
  EXPECT_EQ(hits[1].Reaction, ReactedState::None);
  const std::vector<SimEvent> reactions = Of(SimEventType::Reaction);
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0].Reaction, ReactedState::Velmora);
  // Of the two partners, the one that stands first in the list is named.
  EXPECT_EQ(reactions[0].Other, 900);
  // Neither partner is frost ground: the triple is labelled once, on the partner.
  ASSERT_EQ(world.StrikeLabels.size(), 1u);
  EXPECT_EQ(world.StrikeLabels[0].Reaction, ReactedState::Velmora);
}

TEST_F(BurstReactionsTest, NoEnemiesHitAnnouncesTheTripleOnlyWithAThirdWhereTheyMeet) {
  struct Case {
    const char* Name;
    bool Third;
    ReactedState Announced;
  };
  for (const Case c :
       {Case{"pair", false, ReactedState::Steam}, Case{"third", true, ReactedState::Velmora}}) {
    SCOPED_TRACE(c.Name);
    // Drops the previous case's partner and the fire burst that its Apply recorded.
    world.RecentBursts.clear();
    Recent(900, Element::Frost, At(-30, 0), SimScalar(2), 19);
    if (c.Third) Recent(901, Element::Storm, At(-29, 0), SimScalar(2), 19);
    // With no enemy here the shapes decide. Along x, fire covers -33 to -29, frost -32 to -28 and
    // storm -31 to -27, so all three share -31 to -29 and the third counts.
    Burst(Element::Fire, At(-31, 0), SimScalar(2));
    ApplyAt(20);
    EXPECT_TRUE(Of(SimEventType::EnemyHit).empty());
    const std::vector<SimEvent> reactions = Of(SimEventType::Reaction);
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].Reaction, c.Announced);
  }
}

TEST_F(BurstReactionsTest, FirstSkipsItselfItsOwnElementAndAnyForElementNone) {
  EffectState& fire = Burst(Element::Fire, At(0, 0), SimScalar(2));
  const Capsule shape = fire.Shape();
  // The element would fit, so the shared id must be what rules this entry out.
  Recent(fire.Id, Element::Frost, At(0, 0), 2, 20);
  Recent(900, Element::Fire, At(0, 0), 2, 20);
  EXPECT_TRUE(BurstReactions::First(world, fire, shape, std::nullopt, nullptr).IsNone());
  Recent(901, Element::Storm, At(0, 0), 2, 20);
  EXPECT_EQ(BurstReactions::First(world, fire, shape, std::nullopt, nullptr).Id(), 901);
  // The optional element is one to leave out: naming Storm removes the one partner that fitted.
  EXPECT_TRUE(BurstReactions::First(world, fire, shape, Element::Storm, nullptr).IsNone());
  const Capsule far = Capsule::Circle(At(20, 0), SimScalar(1));
  // The last argument is a further shape the partner must reach; this one lies far away, so
  // nothing is left.
  EXPECT_TRUE(BurstReactions::First(world, fire, shape, std::nullopt, &far).IsNone());
  EffectState& plain = Burst(Element::None, At(0, 0), SimScalar(2));
  EXPECT_TRUE(BurstReactions::First(world, plain, shape, std::nullopt, nullptr).IsNone());
}

TEST_F(BurstReactionsTest, ContactPointIsWhereThePathEntersTheBurst) {
  EffectState bolt;
  bolt.Body = sim::Body::Projectile;
  bolt.PreviousPosition = At(-5, 0);
  bolt.Position = At(0, 0);
  bolt.Radius = SimScalar::Decimal("0.5");
  // The entry distance's square root truncates, 3 raw units short of 2.5.
  const Vec2 entry = BurstReactions::ContactPoint(bolt, Capsule::Circle(At(0, 0), SimScalar(2)));
  EXPECT_EQ(entry.X.Raw, SimScalar::Decimal("-2.5").Raw + 3);
  EXPECT_EQ(entry.Y, SimScalar::Zero);
  // This burst is 9 away from the path and the radii reach 1.5, so there is no entry point.
  EXPECT_EQ(BurstReactions::ContactPoint(bolt, Capsule::Circle(At(0, 9), SimScalar(1))), At(0, 0))
      << "a missed path gives the current position";
}

TEST_F(BurstReactionsTest, MeetProjectileReactsWithTheFirstFittingRecentBurst) {
  auto made = std::make_shared<EffectState>();
  made->Element = Element::Storm;
  made->Body = sim::Body::Projectile;
  made->OwnerId = 1;
  made->PreviousPosition = At(-5, 0);
  made->Position = At(0, 0);
  made->Radius = SimScalar::Decimal("0.5");
  EffectState& bolt = world.AddEffect(made);
  Recent(900, Element::Storm, At(0, 0), 2, 20);
  // The bolt overlaps this burst, so the refusal comes from both being Storm.
  EXPECT_FALSE(BurstReactions::MeetProjectile(world, bolt)) << "same element";
  Recent(901, Element::Fire, At(0, 0), 2, 20);
  Recent(902, Element::Frost, At(0, 0), 2, 20);
  world.Events.clear();
  // Fire and frost both fit a storm bolt. Fire was added first, so it is taken and the pair is
  // Plasma.
  ASSERT_TRUE(BurstReactions::MeetProjectile(world, bolt));
  EXPECT_EQ(bolt.Reacted, ReactedState::Plasma);
  const std::vector<SimEvent> reactions = Of(SimEventType::Reaction);
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_EQ(reactions[0].Other, 901);
  EXPECT_EQ(reactions[0].Position.X.Raw, SimScalar::Decimal("-2.5").Raw + 3)
      << "where the path enters";
  // Plasma lacks frost: the fire burst no longer counts, the frost one completes it.
  world.Events.clear();
  // Nothing is reset but the events: the bolt keeps its Reacted state, and that state decides
  // which element can still be added.
  ASSERT_TRUE(BurstReactions::MeetProjectile(world, bolt));
  EXPECT_EQ(bolt.Reacted, ReactedState::Velmora);
  ASSERT_EQ(Of(SimEventType::Reaction).size(), 1u);
  EXPECT_EQ(Of(SimEventType::Reaction)[0].Other, 902);
}

}  // namespace
}  // namespace sim
