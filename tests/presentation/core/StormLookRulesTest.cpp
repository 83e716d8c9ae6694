// The counting, ramp, rate and text rules of the storm looks and the
// cooldown readout, at the values the game fixes for them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/looks/CooldownReadout.h"
#include "presentation/looks/storm/StormGroundSparks.h"

namespace {

using namespace presentation;
using platform::Vector3;

// Three strands are the base, the fourth joins at a surge of one third and the fifth at two
// thirds, both limits included. A surge below 0 counts as no surge.
TEST(StormBeam, PlainStrandsJoinAsTheBeamSurges) {
  struct Case {
    float Surge;
    int Strands;
  };
  for (const Case c : {Case{0.0f, 3}, Case{0.33f, 3}, Case{1.0f / 3.0f, 4}, Case{0.5f, 4},
                       Case{0.66f, 4}, Case{2.0f / 3.0f, 5}, Case{1.0f, 5}, Case{-1.0f, 3}})
    EXPECT_EQ(StormBeam::PlainStrands(c.Surge), c.Strands) << "surge " << c.Surge;
  // Strand indices start at 0. Index 2 is the third strand and shows without surge, index 4 needs
  // all five, and index 5 is past the full count even at surge 1.
  EXPECT_TRUE(StormBeam::ShowsStrand(2, 0.0f));
  EXPECT_FALSE(StormBeam::ShowsStrand(4, 0.5f));
  EXPECT_FALSE(StormBeam::ShowsStrand(5, 1.0f));
}

// A tier begins at its spread and holds until the next: 44 is still tier 1 and 59 still tier 2.
// Without surge, tiers 1 and 2 have 6 and 8 filaments, and a full surge adds two.
TEST(StormBeam, ScatteringFilamentsFollowTierAndSurge) {
  // The facet's spreads are 30, 45 and 60 degrees by tier.
  struct Case {
    int Spread;
    float Surge;
    int Tier;
    int Filaments;
  };
  // In tier 2, surge 0.25 would add 0.5 and stays at 8, while 0.75 would add 1.5 and reaches 10,
  // so both halves go to the even count. A surge of 3 gives no more than a surge of 1.
  for (const Case c : {Case{1, 0.0f, 1, 6}, Case{30, 0.0f, 1, 6}, Case{44, 1.0f, 1, 8},
                       Case{45, 0.0f, 2, 8}, Case{59, 0.25f, 2, 8}, Case{59, 0.75f, 2, 10},
                       Case{60, 0.5f, 3, 11}, Case{60, 1.0f, 3, 12}, Case{90, 3.0f, 3, 12}}) {
    EXPECT_EQ(StormBeam::ScatterTier(sim::SimScalar(c.Spread)), c.Tier) << c.Spread;
    EXPECT_EQ(StormBeam::ScatterFilaments(sim::SimScalar(c.Spread), c.Surge), c.Filaments)
        << "spread " << c.Spread << " surge " << c.Surge;
  }
  // The most filaments a beam can ask for must equal the strand limit. If either changes alone,
  // strands would be missing or never used.
  EXPECT_EQ(StormBeam::ScatterFilaments(sim::SimScalar(60), 1.0f), StormBeam::MaxScatterStrands);
}

// HeatFor gives a replacement for the material's heat, or nothing when the material's own should
// stand. A braided beam has one fixed heat that depends on neither surge nor material.
TEST(StormBeam, HeatGrowsWithSurgeButABraidedBeamKeepsItsOwn) {
  const StormBeam::Heat material{2.0f, 0.8f};
  for (const float surge : {0.0f, 0.5f, 1.0f}) {
    const auto braided = StormBeam::HeatFor(true, surge, material);
    ASSERT_TRUE(braided.has_value());
    EXPECT_EQ(*braided, (StormBeam::Heat{0.9f, 0.0f})) << "surge " << surge;
  }
  // No surge means no override, which is told apart from an override that happens to equal the
  // material's heat.
  EXPECT_FALSE(StormBeam::HeatFor(false, 0.0f, material).has_value());
  const auto half = StormBeam::HeatFor(false, 0.5f, material);
  ASSERT_TRUE(half.has_value());
  // At surge 0.5 the intensity factor is 1.45, so 2.0 becomes 2.9.
  EXPECT_FLOAT_EQ(half->Intensity, 2.0f * 1.45f);
  EXPECT_FLOAT_EQ(half->Core, 1.0f);  // 0.8 × 1.25 is held at 1
  const auto low = StormBeam::HeatFor(false, 0.4f, {1.0f, 0.5f});
  // Well below the limit of 1, this shows the core's growth by itself: at surge 0.4 the factor is
  // 1.2, and 0.5 × 1.2 = 0.6.
  EXPECT_FLOAT_EQ(low->Core, 0.6f);
}

// Zero and negative lengths are both raised to 0.01, so a length used as a divisor or scale is
// never zero or reversed. Real lengths pass unchanged.
TEST(StormBeam, ABeamWithoutLengthMeasuresSpansOverACentimetre) {
  EXPECT_FLOAT_EQ(StormBeam::SpanLength(0.0f), 0.01f);
  EXPECT_FLOAT_EQ(StormBeam::SpanLength(-2.0f), 0.01f);
  EXPECT_FLOAT_EQ(StormBeam::SpanLength(7.5f), 7.5f);
  // A missing material gives the neutral heat, intensity 1 and no core.
  EXPECT_EQ(StormBeam::MaterialHeat(nullptr), (StormBeam::Heat{1.0f, 0.0f}));
  // With the flag set, the result is 0.05 whatever seconds are given. Without it, the given
  // seconds come back as they are.
  EXPECT_FLOAT_EQ(StormBeam::AfterSeconds(true, 0.18f), 0.05f);
  EXPECT_FLOAT_EQ(StormBeam::AfterSeconds(false, 0.18f), 0.18f);
}

// Focused and Forked have their own profiles, and the other three views share one. Profiles are
// compared whole, so a change to any one field fails here.
TEST(StormBolt, ProfilesFollowTheBoltRule) {
  using V = EffectLook::ElementView;
  EXPECT_EQ(StormBolt::ProfileFor(V::Focused),
            (StormBolt::ArcProfile{0.4f, 2.5f, 0.5f, 2, 0.4f, 0.04f, 0.16f}));
  EXPECT_EQ(StormBolt::ProfileFor(V::Forked),
            (StormBolt::ArcProfile{0.3f, 2.8f, 0.4f, 4, 1.5f, 0.065f, 0.16f}));
  for (const V other : {V::None, V::Projectile, V::Beam})
    EXPECT_EQ(StormBolt::ProfileFor(other),
              (StormBolt::ArcProfile{0.32f, 2.5f, 0.6f, 2, 0.5f, 0.04f, 0.16f}));
  EXPECT_FLOAT_EQ(StormBolt::Bolt.Reach, 1.0f);
  EXPECT_FLOAT_EQ(StormBolt::Bolt.AfterSeconds, 0.12f);
}

// Tail finds where the visible bolt ends behind its head. It looks towards the origin but no
// further than the reach, or straight back along the facing when the bolt is homing.
TEST(StormBolt, TrailsAtMostItsReach) {
  const Vector3 head(10.0f, 1.0f, 0.0f);
  const Vector3 forward(1.0f, 0.0f, 0.0f);
  // Beyond the reach: exactly the reach behind, toward the origin.
  const Vector3 far = StormBolt::Tail(head, Vector3(0.0f, 1.0f, 0.0f), 2.5f, false, forward);
  // The origin is 10 behind and the reach is 2.5, so the tail sits at 10 - 2.5 = 7.5.
  EXPECT_NEAR(far.x, 7.5f, 1e-5f);
  EXPECT_NEAR(glm::length(head - far), 2.5f, 1e-5f);
  // Nearer: all the way to the origin.
  const Vector3 origin(9.0f, 1.0f, 1.0f);
  // The distance is √2, about 1.41 and inside 2.5, so the origin itself is returned and can be
  // compared exactly.
  EXPECT_EQ(StormBolt::Tail(head, origin, 2.5f, false, forward), origin);
  // Homing: straight back along the facing, however the origin lies.
  const Vector3 homing = StormBolt::Tail(head, Vector3(10.0f, 1.0f, 8.0f), 2.5f, true, forward);
  // Here the origin lies 8 to the side. Aiming at it would give z = 2.5, so z = 0 shows that only
  // the facing was used.
  EXPECT_NEAR(homing.x, 7.5f, 1e-5f);
  EXPECT_NEAR(homing.z, 0.0f, 1e-5f);
  // A bolt shorter than 3 is calmer; forks never outgrow the bolt.
  EXPECT_FLOAT_EQ(StormBolt::Amplitude(1.5f, 0.6f), 0.3f);
  // From a length of 3 on, the amplitude is the full 0.6. At 1.5, half of that length, it was
  // halved to 0.3.
  EXPECT_FLOAT_EQ(StormBolt::Amplitude(6.0f, 0.6f), 0.6f);
  // The last argument picks the fork's share of the bolt, 0.65 or 0.4. The second is the longest a
  // fork may be.
  EXPECT_FLOAT_EQ(StormBolt::ForkLength(1.0f, 1.5f, 4, true), 0.65f);
  EXPECT_FLOAT_EQ(StormBolt::ForkLength(1.0f, 1.5f, 4, false), 0.4f);
  // 0.65 × 10 = 6.5 is cut to the maximum of 1.5. With no forks the length is 0, however long the
  // bolt.
  EXPECT_FLOAT_EQ(StormBolt::ForkLength(10.0f, 1.5f, 4, true), 1.5f);
  EXPECT_FLOAT_EQ(StormBolt::ForkLength(10.0f, 1.5f, 0, true), 0.0f);
}

// The ramp is 1 up to stage 1, gains 0.55 a stage and stops at stage 4: 1 + 3 × 0.55 = 2.65.
// Stages outside that range, negative ones too, take the nearest end.
TEST(SkyBolt, RampFollowsTheRodStage) {
  struct Case {
    int Stage;
    float Ramp;
  };
  for (const Case c : {Case{-3, 1.0f}, Case{0, 1.0f}, Case{1, 1.0f}, Case{2, 1.55f}, Case{4, 2.65f},
                       Case{5, 2.65f}})
    EXPECT_NEAR(SkyBolt::Ramp(c.Stage), c.Ramp, 1e-6f) << "stage " << c.Stage;
  EXPECT_FLOAT_EQ(SkyBolt::FlashLifetime(SkyBolt::FlashSeconds, SkyBolt::Ramp(0)), 0.36f);
  // The flash lasts longer with the ramp but by much less: a ramp of 2.65 stretches 0.36 s only
  // 1.4 times, to 0.504 s.
  EXPECT_FLOAT_EQ(SkyBolt::FlashLifetime(SkyBolt::FlashSeconds, SkyBolt::Ramp(5)), 0.36f * 1.4f);
}

TEST(SkyBolt, FlashFlickersJustAfterTheStrikeThenFades) {
  const float seconds = 0.36f;
  const float hold = SkyBolt::Hold(false, seconds);
  // Without the flag the hold is 0.35 of the flash here, 0.35 × 0.36 = 0.126. With it the hold is
  // 0.1.
  EXPECT_FLOAT_EQ(hold, 0.126f);
  EXPECT_FLOAT_EQ(SkyBolt::Hold(true, seconds), 0.1f);
  struct Case {
    float Age;
    float Strength;
  };
  // The fade starts slowly and then quickens. Age 0.243 is halfway between 0.126 and 0.36, and the
  // strength there is 1 - 0.5² = 0.75, not 0.5.
  for (const Case c : {Case{0.0f, 1.0f}, Case{0.049f, 1.0f}, Case{0.05f, 0.3f}, Case{0.084f, 0.3f},
                       Case{0.085f, 1.0f}, Case{0.126f, 1.0f}, Case{0.243f, 0.75f},
                       Case{0.36f, 0.0f}, Case{0.5f, 0.0f}})
    EXPECT_NEAR(SkyBolt::FlashStrength(c.Age, seconds, hold), c.Strength, 1e-5f) << "age " << c.Age;
  // A hold as long as the flash keeps full strength to the end.
  EXPECT_FLOAT_EQ(SkyBolt::FlashStrength(0.35f, seconds, seconds), 1.0f);
  // The dip belongs to the age, not to the fade, so it shows even when no time is left for fading.
  EXPECT_FLOAT_EQ(SkyBolt::FlashStrength(0.06f, seconds, seconds), 0.3f);
}

// Seconds are rounded to one decimal with the sign in front, and zero or less gives an empty text.
TEST(CooldownReadout, TextsUseTheirFixedFormats) {
  EXPECT_EQ(CooldownReadout::Text(1.26f), "-1.3s cooldown");
  EXPECT_EQ(CooldownReadout::Text(1.5f), "-1.5s cooldown");
  // The emptiness test looks at the value and not at the rounded text, so a tiny positive amount
  // still prints as 0.0.
  EXPECT_EQ(CooldownReadout::Text(0.04f), "-0.0s cooldown");
  EXPECT_EQ(CooldownReadout::Text(12.0f), "-12.0s cooldown");
  EXPECT_EQ(CooldownReadout::Text(0.0f), "");
  EXPECT_EQ(CooldownReadout::Text(-1.0f), "");
  EXPECT_EQ(CooldownReadout::DurationText(0.3f), "+0.3s duration");
  EXPECT_EQ(CooldownReadout::DurationText(0.5f), "+0.5s duration");
  EXPECT_EQ(CooldownReadout::DurationText(0.0f), "");
  // The sign is U+2212, a true minus, while the cooldown texts use a plain hyphen. The escape
  // takes exactly four hex digits, so the 15 after it stays text.
  EXPECT_EQ(CooldownReadout::PassiveText(sim::RuleId::Quickening, 0.15f), "Cooldowns \u221215%");
  EXPECT_EQ(CooldownReadout::PassiveText(sim::RuleId::CloseCall, 1.0f), "+1 dash charge");
  // Charges print only the decimals they need: 1, 0.5 and 0.25, never 1.00.
  EXPECT_EQ(CooldownReadout::PassiveText(sim::RuleId::CloseCall, 0.25f), "+0.25 dash charge");
  EXPECT_EQ(CooldownReadout::PassiveText(sim::RuleId::CloseCall, 0.5f), "+0.5 dash charge");
  // A rule without a readout gives an empty text, whatever its amount.
  EXPECT_EQ(CooldownReadout::PassiveText(sim::RuleId::ScatteringBeam, 1.0f), "");
  EXPECT_EQ(CooldownReadout::PassiveProcText(sim::RuleId::CloseCall, 0.0f), "");
  EXPECT_EQ(CooldownReadout::PassiveProcText(sim::RuleId::Quickening, 0.15f),
            "Cooldowns \u221215%");
}

// The readout grows from 0.6 to 1.08 in 0.12 s, settles at 1 by 0.22 s and keeps that size. Alpha,
// rise and Gone all finish together at 1.3 s, so the text is already invisible when it is dropped.
TEST(CooldownReadout, PopsRisesAndFades) {
  EXPECT_FLOAT_EQ(CooldownReadout::ScaleAt(0.0f), 0.6f);
  EXPECT_FLOAT_EQ(CooldownReadout::ScaleAt(0.12f), 1.08f);
  EXPECT_FLOAT_EQ(CooldownReadout::ScaleAt(0.22f), 1.0f);
  EXPECT_FLOAT_EQ(CooldownReadout::ScaleAt(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(CooldownReadout::AlphaAt(0.85f, 1.0f), 1.0f);
  // The second argument is the opacity the fade is scaled by, so 0.4 is the most this readout can
  // show.
  EXPECT_FLOAT_EQ(CooldownReadout::AlphaAt(0.0f, 0.4f), 0.4f);
  EXPECT_LT(CooldownReadout::AlphaAt(1.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(CooldownReadout::AlphaAt(1.3f, 1.0f), 0.0f);
  EXPECT_FALSE(CooldownReadout::Gone(1.29f));
  EXPECT_TRUE(CooldownReadout::Gone(1.3f));
  EXPECT_FLOAT_EQ(CooldownReadout::RiseAt(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(CooldownReadout::RiseAt(1.3f), 0.5f);
}

// The spark rate is 0.13 arcs a second for each unit of area, kept between 1.5 and 9. A larger
// storm sparks more, but never without limit.
TEST(StormGroundSparks, RateFollowsTheCoveredArea) {
  const std::array<Vector3, 1> point{Vector3(2.0f, 0.0f, 3.0f)};
  EXPECT_NEAR(StormGroundSparks::Area(point, 1.0f), 3.14159265f, 1e-5f);
  // 0.13 × 3.14 is only about 0.41, so the lower limit of 1.5 applies. At 70 the product is 9.1
  // and the upper limit cuts it to 9.
  EXPECT_FLOAT_EQ(StormGroundSparks::ArcsPerSecond(StormGroundSparks::Area(point, 1.0f)), 1.5f);
  EXPECT_FLOAT_EQ(StormGroundSparks::ArcsPerSecond(70.0f), 9.0f);
  EXPECT_FLOAT_EQ(StormGroundSparks::ArcsPerSecond(40.0f), 5.2f);
  // No area means no sparks: the lower limit must not apply here.
  EXPECT_FLOAT_EQ(StormGroundSparks::ArcsPerSecond(0.0f), 0.0f);
  // A trail's length counts in the floor plane only.
  const std::array<Vector3, 3> trail{Vector3(0.0f), Vector3(3.0f, 5.0f, 4.0f),
                                     Vector3(3.0f, 0.0f, 10.0f)};
  // On the floor the steps are (3, 4) and (0, 6), which makes 5 + 6 = 11. The height of 5 at the
  // middle point adds nothing.
  EXPECT_FLOAT_EQ(StormGroundSparks::SpineLength(trail), 11.0f);
  // A trail's area is one full circle for its two ends plus a band as wide as the diameter: π × 2²
  // + 2 × 2 × 11.
  EXPECT_NEAR(StormGroundSparks::Area(trail, 2.0f), 4.0f * 3.14159265f + 44.0f, 1e-4f);
}

// Owe adds rate times time to due, returns the whole arcs to fire now and leaves the remainder in
// due for the next frame.
TEST(StormGroundSparks, ALongFrameFiresAtMostTwoArcs) {
  float due = 0.0f;
  EXPECT_EQ(StormGroundSparks::Owe(due, 9.0f, 2.0f), 2);
  // 18 arcs were owed and 2 fired. The other 16 are dropped and not carried over, or a single
  // hitch would be followed by a run of sparks.
  EXPECT_FLOAT_EQ(due, 0.0f);
  EXPECT_EQ(StormGroundSparks::Owe(due, 9.0f, 10.0f), 2);
  due = 0.0f;
  int fired = 0;
  // Each frame adds 0.025, far less than one arc. Only because due is carried along do 60 frames
  // reach 1.5, which fires one arc and leaves 0.5.
  for (int frame = 0; frame < 60; ++frame) fired += StormGroundSparks::Owe(due, 1.5f, 1.0f / 60);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(due, 0.5f, 1e-4f);
}

// ArcEnd tries the arc as given, then turned round, then shortened by halves. It returns nothing
// when no try ends inside the circle.
TEST(StormGroundSparks, OutwardArcsTurnBackOrDrop) {
  const std::array<Vector3, 1> circle{Vector3(0.0f)};
  const float radius = 1.0f;  // arcs live within 0.79
  const Vector3 out(1.0f, 0.0f, 0.0f);
  // Near the edge pointing out: turned back inward whole.
  const auto back = StormGroundSparks::ArcEnd(circle, radius, Vector3(0.6f, 0, 0), out, 0.5f);
  ASSERT_TRUE(back.has_value());
  // Outward would end at 0.6 + 0.5 = 1.1, beyond 0.79. Turned back at full length it ends at 0.6 -
  // 0.5 = 0.1.
  EXPECT_NEAR(back->x, 0.1f, 1e-6f);
  // Too long both ways: pulled halfway until inside.
  const auto pulled = StormGroundSparks::ArcEnd(circle, radius, Vector3(0.0f), out, 2.0f);
  ASSERT_TRUE(pulled.has_value());
  // From the centre, -2 and -1 are outside and -0.5 is inside. The sign stays negative because the
  // halving works on the turned arc.
  EXPECT_NEAR(pulled->x, -0.5f, 1e-6f);
  // Still outside after three halvings: nothing thrown.
  EXPECT_FALSE(StormGroundSparks::ArcEnd(circle, radius, Vector3(0.0f), out, 8.0f).has_value());
}

// Three fractions pick a point: u chooses between the parts of the area, v runs along the trail
// and w goes across it. The loops cover the low and high ends, where a sample is most likely to
// fall outside.
TEST(StormGroundSparks, SamplesStayInsideTheArea) {
  const std::vector<Vector3> trail{Vector3(0.0f), Vector3(4.0f, 0.0f, 0.0f),
                                   Vector3(4.0f, 0.0f, 3.0f)};
  for (const float u : {0.0f, 0.3f, 0.99f})
    for (const float v : {0.0f, 0.25f, 0.5f, 0.99f})
      for (const float w : {0.0f, 0.5f, 1.0f}) {
        const Vector3 p = StormGroundSparks::Sample(trail, 1.5f, u, v, w);
        // The small extra radius allows for rounding at samples that lie right on the edge.
        EXPECT_TRUE(StormGroundSparks::Inside(trail, 1.5f + 1e-4f, p)) << u << " " << v << " " << w;
      }
  // A side sample a quarter along sits on the first segment, offset across.
  const Vector3 side = StormGroundSparks::Sample(trail, 1.0f, 0.0f, 2.0f / 7.0f, 1.0f);
  // The trail is 4 + 3 = 7 long, and 2/7 of that is 2, still on the first segment. With w at 1 the
  // offset is the full 0.79 of the radius.
  EXPECT_NEAR(side.x, 2.0f, 1e-5f);
  EXPECT_NEAR(side.z, 0.79f, 1e-5f);
}

}  // namespace
