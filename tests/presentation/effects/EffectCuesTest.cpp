// The sound cue functions of the effect look rules, on their own: the keys,
// pitches, gains and delays they hand the sound layer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "presentation/kit/CueCall.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "tests/support/RunMembers.h"

namespace {

using namespace presentation;
using sim::AbilityId;
using sim::Body;
using sim::EndReason;
using sim::SimScalar;
using sim::Vec2;

// Holds one bare world and the helpers that put a seated player, an effect record and facets into
// it. The tests never step this world: they set up a record or an event, call an EffectLook
// function with it and read the key, gain or call list that comes back. Googletest builds a new
// fixture for each test, so no player or record carries over.
class EffectCuesTest : public ::testing::Test {
 protected:
  // Tests write to the returned reference and pass its address, so a change made between two calls
  // is seen by the second. The owner defaults to 1, the id the tests seat, and (3, 4) is the
  // position a positional call has to repeat.
  sim::EffectState& Add(AbilityId source, Body body, sim::Element element, int owner = 1) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = source;
    effect->Body = body;
    effect->Element = element;
    effect->OwnerId = owner;
    effect->Position = Vec2(SimScalar(3), SimScalar(4));
    return world.AddEffect(effect);
  }
  sim::RunPlayer& Member(int id, std::vector<sim::RuleId> rules = {}) {
    return sim_testing::SeatMember(world, id, std::move(rules));
  }
  // Slots 2 and 3 are the first spellbook entry's (slots 0 and 1 the Bolt's).
  static void Give(sim::RunPlayer& member, int slot, sim::FacetId facet) {
    // A facet and its tier share one index in two arrays, so both are set together. The slot must
    // be a valid index of both. Other slots stay as they were, which lets a test add facets one
    // after another.
    member.Facets[static_cast<std::size_t>(slot)] = facet;
    member.FacetTiers[static_cast<std::size_t>(slot)] = 1;
  }

  sim::SimWorld world{nullptr, 3};
};

TEST_F(EffectCuesTest, APyroblastOnAWallIsHeardAndABlockedFireballIsNot) {
  Member(1, {sim::RuleId::Pyroblast});
  sim::EffectState& ball = Add(AbilityId::Fireball, Body::Projectile, sim::Element::Fire);
  ball.SplashRadius = SimScalar(20);
  ball.EndReason = EndReason::Wall;
  EXPECT_EQ(EffectLook::EndCue(&ball, &world), "impact.pyroblast");
  // Owner, rule and end reason are unchanged from the check above. Without a splash radius the cue
  // drops from the pyroblast to the plain fire impact, so having the rule is not enough.
  ball.SplashRadius = SimScalar::Zero;
  EXPECT_EQ(EffectLook::EndCue(&ball, &world), "impact.fire");
  ball.EndReason = EndReason::Blocked;
  // An empty key means there is nothing to play. The layers are checked as well, since a blocked
  // ball has to stay silent through both functions.
  EXPECT_EQ(EffectLook::EndCue(&ball, &world), "");
  std::vector<CueCall> layers;
  EffectLook::EndLayers(&world, &ball, layers);
  EXPECT_TRUE(layers.empty());
}

TEST_F(EffectCuesTest, FiredBurstsAnswerBySourceAndExpiredOnesAreSilent) {
  sim::EffectState& blast = Add(AbilityId::EmberBlast, Body::Burst, sim::Element::Fire);
  blast.EndReason = EndReason::Fired;
  // A fireball on a wall gives impact.fire, but this burst of the same element has its own key, so
  // here the source ability picks the sound.
  EXPECT_EQ(EffectLook::EndCue(&blast, &world), "impact.backdraft");
  blast.EndReason = EndReason::Expired;
  EXPECT_EQ(EffectLook::EndCue(&blast, &world), "");
  sim::EffectState& clap = Add(AbilityId::Thunderclap, Body::Burst, sim::Element::Storm);
  clap.EndReason = EndReason::Fired;
  EXPECT_EQ(EffectLook::EndCue(&clap, &world), "strike.thunderclap");
}

TEST_F(EffectCuesTest, ARollingMeteorLandsQuieterAndQuieterStillWithACrater) {
  sim::RunPlayer& member = Member(1);
  // Slots 2 and 3 belong to the first spellbook entry, so the meteor has to stand there for the
  // facets given below to count for it.
  member.Spellbook = {AbilityId::Meteor};
  sim::EffectState& meteor = Add(AbilityId::Meteor, Body::Burst, sim::Element::Fire);
  meteor.EndReason = EndReason::Fired;
  EXPECT_EQ(EffectLook::EndCue(&meteor, &world), "impact.meteor");
  EXPECT_FLOAT_EQ(EffectLook::EndGainDb(&world, &meteor), 0.0f);
  Give(member, 2, sim::FacetId::RollingBoulder);
  EXPECT_FLOAT_EQ(EffectLook::EndGainDb(&world, &meteor), -7.0f);
  Give(member, 3, sim::FacetId::ImpactCrater);
  // The cuts add up: 0 dB plain, -7 with the boulder, and 4 more for the crater while the boulder
  // is still in slot 2.
  EXPECT_FLOAT_EQ(EffectLook::EndGainDb(&world, &meteor), -11.0f);
}

TEST_F(EffectCuesTest, AForkedBoltIsAHigherQuieterCastAndAPlainBoltMakesNoSpawnCall) {
  sim::EffectState& bolt = Add(AbilityId::Bolt, Body::Projectile, sim::Element::Fire);
  CueCall call;
  EXPECT_FALSE(EffectLook::SpawnCue(&world, &bolt, call));
  EXPECT_TRUE(call.Key.empty());
  bolt.Forked = true;
  ASSERT_TRUE(EffectLook::SpawnCue(&world, &bolt, call));
  EXPECT_EQ(call.Key, "cast.bolt.fire");
  EXPECT_FLOAT_EQ(call.Pitch, 1.25f);
  EXPECT_FLOAT_EQ(call.GainDb, -6.0f);
  EXPECT_TRUE(call.Positional);
  EXPECT_EQ(call.Owner, 1);
  EXPECT_EQ(call.Position, bolt.Position);
  bolt.Element = sim::Element::None;
  // The bolt is still forked, so the missing element alone refuses the cue. The call was filled by
  // the success above, so the return value is what counts here.
  EXPECT_FALSE(EffectLook::SpawnCue(&world, &bolt, call));
}

TEST_F(EffectCuesTest, AnEntombingEffigyThatShatteredDelaysBothFreezeCalls) {
  sim::RunPlayer& member = Member(1);
  member.Spellbook = {AbilityId::IceEffigy};
  Give(member, 2, sim::FacetId::Entomb);
  sim::EffigyState effigy;
  effigy.OwnerId = 1;
  effigy.ShatterRadius = SimScalar(3);
  sim::SimEvent ended;
  ended.Type = sim::SimEventType::EffigyEnded;
  ended.Position = Vec2(SimScalar(1), SimScalar(2));
  ended.Other = static_cast<int>(EndReason::Expired);
  struct Case {
    SimScalar Amount;
    float Delay;
  };
  // The effigy and its shatter radius of 3 are the same in both cases, so the event's Amount
  // decides the delay: 5 gives 0.08 and zero gives none.
  for (const Case c : {Case{SimScalar(5), 0.08f}, Case{SimScalar::Zero, 0.0f}}) {
    ended.Amount = c.Amount;
    std::vector<CueCall> calls;
    EffectLook::EntombCue(&world, ended, &effigy, calls);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Key, "freeze.burst");
    EXPECT_EQ(calls[1].Key, "freeze.crash");
    EXPECT_FLOAT_EQ(calls[1].Pitch, 0.85f);
    for (const CueCall& call : calls) {
      EXPECT_FLOAT_EQ(call.Delay, c.Delay);
      EXPECT_FLOAT_EQ(call.Hold, 0.4f);
      EXPECT_EQ(call.Owner, 1);
      EXPECT_EQ(call.Position, ended.Position);
    }
  }
}

TEST_F(EffectCuesTest, FacetMomentsAndTheRefundChimeForTheLocalPlayerOnly) {
  sim::SimEvent e;
  e.Type = sim::SimEventType::FacetMoment;
  e.Subject = 2;
  e.Position = Vec2(SimScalar(1), SimScalar(1));
  e.SegmentEnd = Vec2(SimScalar(-1), SimScalar(0));
  e.Other = static_cast<int>(sim::FacetId::Feedback);
  e.ReactionAmount = SimScalar(1);
  std::vector<CueCall> calls;
  // The second argument is the local player's id. The event's subject is 2, so player 1 gets the
  // arc alone, while the same event for player 2 below adds the chime as a second call.
  EffectLook::FacetCue(e, 1, calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, "strike.arc");
  calls.clear();
  EffectLook::FacetCue(e, 2, calls);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Key, "item.upgrade");
  EXPECT_FALSE(calls[1].Positional);
  EXPECT_FLOAT_EQ(calls[1].Delay, 0.12f);
  EXPECT_FLOAT_EQ(calls[1].GainDb, -6.0f);
  calls.clear();
  e.Other = static_cast<int>(sim::FacetId::FrostStep);
  EffectLook::FacetCue(e, 1, calls);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Key, "player.dash");
  // The dash sounds at SegmentEnd, (-1, 0), and not at the event's Position, (1, 1).
  EXPECT_EQ(calls[0].Position, e.SegmentEnd);
  EXPECT_EQ(calls[1].Key, "impact.frost");
  EXPECT_FLOAT_EQ(calls[1].Delay, 0.06f);
  EXPECT_FLOAT_EQ(calls[1].GainDb, -9.0f);
  calls.clear();
  e.Other = static_cast<int>(sim::FacetId::Explosive);
  EffectLook::FacetCue(e, 1, calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, "facet.explosive");
  EXPECT_FLOAT_EQ(calls[0].Pitch, 1.1f);
}

TEST_F(EffectCuesTest, ADetonationLayersAClapAnImpactAndABoom) {
  sim::EffectState& burst = Add(AbilityId::LightningOrb, Body::Burst, sim::Element::Storm);
  burst.EndReason = EndReason::Fired;
  std::vector<CueCall> calls;
  EffectLook::EndLayers(&world, &burst, calls);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Key, "strike.thunderclap");
  EXPECT_FLOAT_EQ(calls[0].GainDb, -3.5f);
  EXPECT_EQ(calls[1].Key, "impact.storm");
  EXPECT_FLOAT_EQ(calls[1].GainDb, -7.0f);
  EXPECT_EQ(calls[2].Key, "facet.explosive");
  // The same key as the Explosive facet moment, pitched down to 0.75 where that one plays at 1.1.
  EXPECT_FLOAT_EQ(calls[2].Pitch, 0.75f);
  EXPECT_FLOAT_EQ(calls[2].GainDb, -1.0f);
}

}  // namespace
