/*
 * Checks what happens when two elements meet: the arithmetic of a reaction, which records keep its
 * result, and the event that announces it. The Reacted cases compare raw fixed-point values, so
 * the order of division and multiplication is part of what they hold fast. The other cases pass
 * effects, or a hostile shot and a hazard, to one call and read back the records, and World.Events
 * where a world is involved. Resolve handles a first reaction, ResolveVelmora a further one on a
 * record that has already reacted, and Transform the change to a single effect.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/combat/EffectReactions.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/Partner.h"

namespace {

using sim::EffectState;
using sim::Element;
using sim::ReactedState;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
namespace EffectReactions = sim::EffectReactions;

// The tick interval is set for projectiles too, but it counts only for areas here: a projectile
// lends its plain damage, a zone its damage per second. No owner is set, which is why the expected
// events of these effects carry owner 0.
EffectState& AddEffect(sim::SimWorld& world, Element element, sim::Body body, int damage) {
  auto effect = std::make_shared<EffectState>();
  effect->Element = element;
  effect->Body = body;
  effect->Damage = damage;
  effect->TickIntervalTicks = 10;
  return world.AddEffect(effect);
}

SimEvent ReactionEvent(int subject, Element element, int other, Element otherElement,
                       ReactedState reaction, Vec2 at, int owner) {
  SimEvent event{
      .Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = at};
  event.Element = element;
  event.OtherElement = otherElement;
  event.Reaction = reaction;
  event.Owner = owner;
  return event;
}

// The result is a + a x (b / (a + b)), with the quotient cut to 32 fraction bits first. For 6 and
// 3 the quotient is 0x55555555, times 6 is 0x1FFFFFFFE, and adding 6 gives 0x7FFFFFFFE, two raw
// units below 8. Multiplying before dividing would give exactly 8 and fail that case.
TEST(EffectReactions, ReactedPairTakesTheShareOfThePartner) {
  struct Case {
    int A, B;
    std::int64_t Raw;
  };
  const Case cases[] = {
      {10, 10, 0xF00000000},                                  // equal strength: 1.5 x a
      {6, 3, 0x7FFFFFFFE},                                    // 3/9 truncates before the product
      {7, 2, 0x88E38E388},   {3, 0, 0x300000000}, {0, 0, 0},  // no division by a zero sum
      {-5, 2, -0x500000000},                                  // a non-positive sum returns a
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << " with " << c.B);
    EXPECT_EQ(EffectReactions::Reacted(SimScalar(c.A), SimScalar(c.B)).Raw, c.Raw);
  }
}

// Both partners enter the quotient: a + a x ((b + c) / (a + b + c)). For 9, 3 and 3 that is
// 0x66666666 x 9 = 0x399999996, plus 9. With 4, -4 and 0 the sum is zero, so a comes back
// unchanged.
TEST(EffectReactions, ReactedTripleSharesBothPartners) {
  struct Case {
    int A, B, C;
    std::int64_t Raw;
  };
  const Case cases[] = {
      {10, 5, 5, 0xF00000000}, {9, 3, 3, 0xC99999996},  // 6/15 truncates first
      {7, 2, 1, 0x919999994},  {0, 0, 0, 0},           {4, -4, 0, 0x400000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << ", " << c.B << ", " << c.C);
    EXPECT_EQ(EffectReactions::Reacted(SimScalar(c.A), SimScalar(c.B), SimScalar(c.C)).Raw, c.Raw);
  }
}

TEST(EffectReactions, TwoProjectilesBothTakeTheOthersHitValue) {
  sim::SimWorld world(nullptr, 1);
  EffectState& fire = AddEffect(world, Element::Fire, sim::Body::Projectile, 10);
  EffectState& storm = AddEffect(world, Element::Storm, sim::Body::Projectile, 6);
  // Cleared so that the count below covers only what the resolve call adds.
  world.Events.clear();

  EffectReactions::Resolve(world, fire, storm, Vec2(SimScalar(1), SimScalar(2)));

  EXPECT_EQ(fire.Reacted, ReactedState::Plasma);
  EXPECT_TRUE(fire.HasReacted);
  // ReactionB holds the partner's own value, not the strengthened damage. Each side must get the
  // value the other had before the reaction, so fire stores 6 and storm stores 10.
  EXPECT_EQ(fire.ReactionB, SimScalar(6));
  EXPECT_EQ(storm.Reacted, ReactedState::Plasma);
  EXPECT_EQ(storm.ReactionB, SimScalar(10));
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0],
            ReactionEvent(fire.Id, Element::Fire, storm.Id, Element::Storm, ReactedState::Plasma,
                          Vec2(SimScalar(1), SimScalar(2)), 0));
}

TEST(EffectReactions, AnAreaKeepsNoTraceOfAReaction) {
  sim::SimWorld world(nullptr, 1);
  EffectState& zone = AddEffect(world, Element::Fire, sim::Body::Zone, 4);  // 4 x 30 / 10 = 12 dps
  EffectState& bolt = AddEffect(world, Element::Frost, sim::Body::Projectile, 5);
  world.Events.clear();

  EffectReactions::Resolve(world, zone, bolt, Vec2::Zero);

  EXPECT_EQ(zone.Reacted, ReactedState::None);
  EXPECT_FALSE(zone.HasReacted);
  EXPECT_EQ(zone.ReactionB, SimScalar::Zero);
  EXPECT_EQ(bolt.Reacted, ReactedState::Steam);
  EXPECT_EQ(bolt.ReactionB, SimScalar(12));
  ASSERT_EQ(world.Events.size(), 1u);
  // The area is still the subject of the event because it was passed first, even though its own
  // record stays unchanged.
  EXPECT_EQ(world.Events[0].Subject, zone.Id);
  EXPECT_FALSE(world.Events[0].FromArea);
}

TEST(EffectReactions, TripleKeepsReactionBAndNamesTheThirdPartner) {
  sim::SimWorld world(nullptr, 1);
  EffectState& bolt = AddEffect(world, Element::Frost, sim::Body::Projectile, 5);
  EffectState& zone = AddEffect(world, Element::Storm, sim::Body::Zone, 2);  // 6 dps
  // Set by hand, as if the bolt had already met a partner of value 9. The second reaction must
  // leave that 9 in place and put the zone's 2 x 30 / 10 = 6 into ReactionC.
  bolt.Reacted = ReactedState::Steam;
  bolt.HasReacted = true;
  bolt.ReactionB = 9;
  world.Events.clear();

  EffectReactions::ResolveVelmora(world, bolt, zone, Vec2(SimScalar(3), SimScalar(0)));

  EXPECT_EQ(bolt.Reacted, ReactedState::Velmora);
  EXPECT_EQ(bolt.ReactionB, SimScalar(9));
  EXPECT_EQ(bolt.ReactionC, SimScalar(6));
  EXPECT_FALSE(zone.HasReacted);
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0],
            ReactionEvent(bolt.Id, Element::Frost, zone.Id, Element::Storm, ReactedState::Velmora,
                          Vec2(SimScalar(3), SimScalar(0)), 0));
}

TEST(EffectReactions, EnemyShotReactionsCarryTheWorldOwner) {
  sim::SimWorld world(nullptr, 1);
  // Neither the shot nor the hazard is added to the world. The call works on the records it is
  // given and uses the world to collect the event.
  auto shot = std::make_shared<sim::HostileState>();
  shot->Id = 77;
  auto hazard = std::make_shared<sim::HazardState>();
  hazard->Id = 78;
  hazard->Kind = sim::HazardKind::Embers;  // fire, ticking
  hazard->Damage = 2;

  EffectReactions::Resolve(world, *shot, sim::Partner::Of(*hazard), Vec2::Zero);

  EXPECT_EQ(shot->Reacted, ReactedState::Steam);  // an unreflected shot is frost
  // The raw value is 0x300 units short of 6, because the rate comes from fixed-point division, so
  // a comparison with a whole 6 would fail.
  EXPECT_EQ(shot->ReactionB.Raw, 0x5FFFFFD00);    // 2 / BurnTickInterval over one second
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], ReactionEvent(77, Element::Frost, 78, Element::Fire,
                                           ReactedState::Steam, Vec2::Zero, SimEvent::WorldOwner));

  // A reflected shot reacts with its reflected element, so the second event must say Storm instead
  // of Frost. Events are not cleared in between, which puts that event at index 1.
  shot->ReflectedElement = Element::Storm;
  shot->Reacted = ReactedState::Blizzard;
  EffectReactions::ResolveVelmora(world, *shot, sim::Partner::Of(*hazard), Vec2::Zero);
  EXPECT_EQ(shot->Reacted, ReactedState::Velmora);
  EXPECT_EQ(shot->ReactionC.Raw, 0x5FFFFFD00);
  ASSERT_EQ(world.Events.size(), 2u);
  EXPECT_EQ(world.Events[1].Owner, SimEvent::WorldOwner);
  EXPECT_EQ(world.Events[1].Element, Element::Storm);
}

TEST(EffectReactions, TransformChangesOnlyProjectiles) {
  for (const sim::Body body :
       {sim::Body::Beam, sim::Body::Zone, sim::Body::Aura, sim::Body::Burst, sim::Body::Summon}) {
    SCOPED_TRACE(static_cast<int>(body));
    EffectState effect;
    effect.Body = body;
    EffectReactions::Transform(effect, ReactedState::Plasma, SimScalar(4));
    EXPECT_EQ(effect.Reacted, ReactedState::None);
    EXPECT_FALSE(effect.HasReacted);
    EXPECT_EQ(effect.ReactionB, SimScalar::Zero);
  }
  // No body is set here: a default EffectState already counts as a projectile.
  EffectState bolt;
  EffectReactions::Transform(bolt, ReactedState::Plasma, SimScalar(4));
  EXPECT_EQ(bolt.Reacted, ReactedState::Plasma);
  EXPECT_TRUE(bolt.HasReacted);
  EXPECT_EQ(bolt.ReactionB, SimScalar(4));
}

}  // namespace
