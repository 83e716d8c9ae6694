// The storm looks on the catalogue's templates: the beam's spine runs from
// the hand to the tip and follows the beam, strands join by surge, a
// scattering beam fans its filaments and an ended beam fades out; a fired
// burst strikes from the sky; a storm ground throws arcs by its area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <variant>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormLance.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/effects/storm/StrikeSplash.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/BraidRig.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "presentation/looks/storm/TempestReach.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Vector3;
using sim::AbilityId;
using sim::Body;
using sim::EffectState;
using sim::Element;

using effects_testing::kFrame;

// Measures the distance between the two points, so the tolerance is a radius around the expected
// point and not a limit per axis. A failure prints both points and lets the test go on.
void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 0.001f) {
  EXPECT_NEAR(glm::length(expected - actual), 0.0f, tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") for (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// A null line counts as not shown. A false result therefore does not tell a hidden line from one
// that was never made, and tests that go on to read the line check the pointer first.
bool Shown(const BoltLines* line) { return line != nullptr && line->Core()->Enabled(); }

// A line's gradient flattened key by key: each colour key's rgb and time,
// then each alpha key's alpha and time.
std::vector<float> GradientOf(const platform::LineRenderer& line) {
  std::vector<float> keys;
  // A colour key adds four floats and an alpha key two, so a gradient with two of each flattens to
  // twelve. Comparing the flat lists catches a leftover key as well as a wrong value.
  for (const auto& key : line.ColorGradient().ColorKeys())
    keys.insert(keys.end(), {key.Rgb.r, key.Rgb.g, key.Rgb.b, key.Time});
  for (const auto& key : line.ColorGradient().AlphaKeys())
    keys.insert(keys.end(), {key.Alpha, key.Time});
  return keys;
}

// Builds effect records in the fixture's world and shows them through the catalogue's templates.
// The helpers that show a view step the host one frame before they return, so a test can read the
// lines at once. The records stay in the world and are returned by reference: a test changes one
// and steps again to see the look follow.
class StormLooksTest : public effects_testing::EffectRecordTest {
 protected:
  // A storm effect of player 1's, of radius 1.
  static std::shared_ptr<EffectState> Storm(AbilityId source, Body body) {
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Body = body;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    effect->Radius = 1;
    return effect;
  }

  // The beam starts at (1, 2) and points along +x, so a length of 6 puts its tip at (7, 2).
  EffectState& Beam(int length) {
    auto effect = Storm(AbilityId::ArcBeam, Body::Beam);
    effect->Length = length;
    effect->Direction = sim::Vec2(1, 0);
    effect->Position = sim_testing::At(1, 2);
    return simulation->World().AddEffect(effect);
  }

  // A moving storm orb of the radius, shown at the owner alpha.
  EffectView& Orb(int radius, float ownerAlpha, EffectState*& out) {
    auto effect = Storm(AbilityId::LightningOrb, Body::Zone);
    effect->Radius = radius;
    effect->Speed = 4;
    effect->Velocity = sim::Vec2(4, 0);
    effect->Position = sim_testing::At(3, 1);
    // Hands the record back through the out parameter, because the return value is the view and
    // the tests later turn, react or end the orb through its record.
    out = &simulation->World().AddEffect(effect);
    auto* view = platform::Assets::Instantiate("Effects/Storm/Orb")->GetComponent<EffectView>();
    view->Show(loop.get(), *out, ownerAlpha);
    host.Step(kFrame);
    return *view;
  }

  // A thunder lance from (1, 0) to (7, 0) that fires in `fireIn` ticks.
  EffectState& Lance(int fireIn) {
    auto effect = Storm(AbilityId::ArcBeam, Body::Burst);
    // The position is the middle of the line and LineHalf reaches to either end: 4 - 3 = 1 and 4 +
    // 3 = 7. The fire tick counts from the world's present tick, so fireIn of 0 means it is due
    // now.
    effect->Position = sim_testing::At(4, 0);
    effect->LineHalf = sim::Vec2(3, 0);
    effect->FireTick = simulation->World().Tick + fireIn;
    return simulation->World().AddEffect(effect);
  }

  // Binds the catalogue's beam template to the record at full owner alpha and runs one frame,
  // which lays the lines. Anything the first frame should meet, such as fields and enemies, has to
  // be in the world before this call.
  StormBeam& Show(EffectState& beam) {
    auto* view = platform::Assets::Instantiate("Effects/Storm/Beam")->GetComponent<EffectView>();
    view->Show(loop.get(), beam, 1.0f);
    host.Step(kFrame);
    return *view->GetComponent<StormBeam>();
  }

  // Lifts a simulation point to the height the beam is drawn at, so that expected points can be
  // written in simulation coordinates.
  static Vector3 At(sim::Vec2 point) {
    return game::SimSpace::ToWorld(point, EffectView::BeamHeight);
  }
};

TEST_F(StormLooksTest, TheSpineRunsFromTheHandToTheTipAndFollowsTheBeam) {
  EffectState& beam = Beam(6);
  StormBeam& storm = Show(beam);
  // Asserted and not just expected, because the lines below read through the pointer.
  ASSERT_NE(storm.Spine(), nullptr);
  EXPECT_TRUE(Shown(storm.Spine()));
  ExpectNear(At(beam.Position), storm.Spine()->From());
  ExpectNear(At(sim_testing::At(7, 2)), storm.Spine()->To());
  // No surge: the three base strands only, each from the hand to the tip.
  EXPECT_EQ(storm.LiveStrands(), 3);
  for (int i = 0; i < StormBeam::Strands; ++i)
    EXPECT_EQ(Shown(storm.Strand(i, false)), i < 3) << "strand " << i;
  ExpectNear(At(sim_testing::At(7, 2)), storm.Strand(2, false)->To());
  // The flag picks the scatter filaments, which a beam without spread has not made: the result is
  // null, not a hidden line.
  EXPECT_EQ(storm.Strand(0, true), nullptr);
  // The caster walks and the beam grows: the lines follow on the next frame.
  beam.Position = sim_testing::At(2, -1);
  beam.Length = 8;
  // The record was changed in place and no tick is needed: one frame re-reads position and length,
  // and the tip moves to 2 + 8 = 10 on x.
  host.Step(kFrame);
  ExpectNear(At(beam.Position), storm.Spine()->From());
  ExpectNear(At(sim_testing::At(10, -1)), storm.Spine()->To());
  ExpectNear(At(sim_testing::At(10, -1)), storm.Strand(1, false)->To());
  // The after-time stays at zero while the beam lives; it starts to count when the record dies.
  EXPECT_FLOAT_EQ(storm.AfterSeconds(), 0.0f);
}

TEST_F(StormLooksTest, AScatteringBeamFansItsFilamentsInsteadOfTheSpine) {
  EffectState& beam = Beam(5);
  beam.BeamSpread = 60;  // tier 3: ten filaments without surge
  StormBeam& storm = Show(beam);
  EXPECT_FALSE(Shown(storm.Spine()));
  EXPECT_EQ(storm.LiveStrands(), 10);
  for (int i = 0; i < StormBeam::MaxScatterStrands; ++i)
    EXPECT_EQ(Shown(storm.Strand(i, true)), i < 10) << "filament " << i;
  // The two sets exclude each other: with a spread the ordinary strands are hidden along with the
  // spine.
  for (int i = 0; i < StormBeam::Strands; ++i) EXPECT_FALSE(Shown(storm.Strand(i, false)));
  // The outer filaments open 30 degrees either side from a metre aside;
  // facing +x the beam's right is the world's -z, and the first filament is
  // the leftmost.
  const float turn = 30.0f * std::numbers::pi_v<float> / 180.0f;
  const Vector3 hand = At(beam.Position);
  ExpectNear(hand, storm.Strand(0, true)->From());
  // The end is one metre aside plus five metres along the turned direction. With 30 degrees that
  // is (4.33, 0, 2.5) + (0, 0, 1), or (4.33, 0, 3.5) from the hand.
  ExpectNear(hand + Vector3(0, 0, 1) + Vector3(std::cos(turn), 0.0f, std::sin(turn)) * 5.0f,
             storm.Strand(0, true)->To());
  // The last of the ten filaments mirrors the first: (4.33, 0, -3.5) from the hand.
  ExpectNear(hand + Vector3(0, 0, -1) + Vector3(std::cos(turn), 0.0f, -std::sin(turn)) * 5.0f,
             storm.Strand(9, true)->To());
  EXPECT_TRUE(storm.Strand(0, true)->HasHalo());
}

TEST_F(StormLooksTest, AFullySurgedBeamShowsEveryStrandAndRunsHot) {
  // Makes a beam whose ramp is already complete: it started at tick -100 and the ramp is capped
  // after one tick. The return type is spelled out as a reference, since a plain lambda would
  // return a copy and not the record in the world.
  auto surged = [&](int spread) -> EffectState& {
    EffectState& beam = Beam(6);
    beam.BeamSpread = spread;
    beam.Ramps = true;
    beam.RampCapTicks = 1;
    beam.StartTick = -100;
    return beam;
  };
  StormBeam& plain = Show(surged(0));
  // Full surge adds two strands to the three base ones, which fills the whole set.
  EXPECT_EQ(plain.LiveStrands(), 5);
  for (int i = 0; i < StormBeam::Strands; ++i) EXPECT_TRUE(Shown(plain.Strand(i, false)));
  // The lightning material's own intensity of 2.2, grown by 1.9.
  const auto heat = plain.Spine()->Core()->GetPropertyBlock().Get("_Intensity");
  // The value is missing until heat has been written to the property block, so its presence is
  // asserted before it is read.
  ASSERT_TRUE(heat.has_value());
  // 2.2 x 1.9 = 4.18. The property holds the finished product, not the growth factor alone.
  EXPECT_NEAR(std::get<float>(*heat), 2.2f * 1.9f, 1e-5f);
  StormBeam& scattering = Show(surged(60));
  // A scattering beam grows from ten filaments to twelve, the most there is room for.
  EXPECT_EQ(scattering.LiveStrands(), 12);
  for (int i = 0; i < StormBeam::MaxScatterStrands; ++i)
    EXPECT_TRUE(Shown(scattering.Strand(i, true))) << "filament " << i;
}

// The colour rules are static functions of a span, so this runs without a world or a host. A span
// with one element keeps one colour from end to end; a span with two runs from the first element's
// colour to the second's.
TEST(StormBeamColours, SpansTakeTheirReactionsToneAndTripleSpansBraid) {
  using platform::Color;
  using sim::ReactedState;
  Color fire{}, frost{};
  // Fills both colours through its last two arguments; they are the expected ends of the
  // two-element case below.
  ElementPalette::Braid(Element::Fire, Element::Frost, fire, frost);
  struct Case {
    BeamSpan Span;
    Color Tone, Start, End;
  };
  const Case cases[] = {
      {{0, 1, ReactedState::Blizzard, Element::Frost, Element::None},
       Lightning::BlizzardBeam,
       Lightning::BlizzardBeam,
       Lightning::BlizzardBeam},
      {{0, 1, ReactedState::Plasma, Element::Fire, Element::None},
       ElementPalette::For(ReactedState::Plasma),
       ElementPalette::For(ReactedState::Plasma),
       ElementPalette::For(ReactedState::Plasma)},
      {{0, 1, ReactedState::Velmora, Element::Fire, Element::Frost},
       ElementPalette::For(ReactedState::Velmora),
       fire,
       frost},
  };
  for (const Case& c : cases) {
    // Adds the state's number to failure messages, as the three cases share the same checks.
    SCOPED_TRACE(static_cast<int>(c.Span.State));
    EXPECT_EQ(StormBeam::Tone(c.Span), c.Tone);
    Color start{}, end{};
    StormBeam::CoreColours(c.Span, start, end);
    EXPECT_EQ(start, c.Start);
    EXPECT_EQ(end, c.End);
    // The halo keeps the core's rgb and replaces the alpha. The same two variables are overwritten
    // by each call, so the checks have to follow their own call directly.
    StormBeam::HaloColours(c.Span, start, end);
    EXPECT_FLOAT_EQ(start.a, 0.8f);
    EXPECT_FLOAT_EQ(end.a, 0.8f);
    EXPECT_FLOAT_EQ(start.r, c.Start.r);
    // A fan lays many halos close together, and its halo alpha is 0.24 against the 0.8 of a single
    // spine.
    StormBeam::ScatterHaloColours(c.Span, start, end);
    EXPECT_FLOAT_EQ(start.a, 0.24f);
    EXPECT_FLOAT_EQ(end.a, 0.24f);
  }
  // Neighbouring strands split a braid: even ones the first element, odd
  // ones the second, each at its own strength.
  const BeamSpan braid{0, 1, ReactedState::Velmora, Element::Fire, Element::Frost};
  Color start{}, end{};
  // Strand 2 is even and takes the fire colour at both ends, with its alpha halved by the strength
  // of 0.5.
  StormBeam::StrandColours(2, 0.5f, braid, start, end);
  EXPECT_EQ(start, end);
  EXPECT_FLOAT_EQ(start.g, fire.g);
  EXPECT_FLOAT_EQ(start.a, fire.a * 0.5f);
  // Strand 3 is odd and takes the frost colour; a strength of 1 leaves the alpha as it was.
  StormBeam::StrandColours(3, 1.0f, braid, start, end);
  EXPECT_EQ(start, frost);
  EXPECT_EQ(end, frost);
  // A pair span is the same on every strand.
  StormBeam::StrandColours(1, 1.0f, cases[0].Span, start, end);
  EXPECT_EQ(start, Lightning::BlizzardBeam);
  // The light leans toward the tone by coverage.
  EXPECT_EQ(StormBeam::LightColour(Lightning::BlizzardBeam, 0.0f), Lightning::PlainBeam);
  // A coverage of 2 gives the full tone and does not overshoot it: the blend is capped at 1. The
  // small tolerance allows for the rounding of the blend.
  const Color full = StormBeam::LightColour(Lightning::BlizzardBeam, 2.0f);
  EXPECT_NEAR(full.r, Lightning::BlizzardBeam.r, 1e-6f);
  EXPECT_NEAR(full.g, Lightning::BlizzardBeam.g, 1e-6f);
}

// The beam runs from x = 1 to x = 7 at y = 2, and a frost field of radius 1 sits at (4, 2) over
// its middle. That one overlap has to reach the spans, the line gradients, the light and the
// contact sparks, while both ends of the beam stay plain.
TEST_F(StormLooksTest, ABeamThroughAFrostFieldTurnsBlizzardThereAndCracklesOnEnemies) {
  EffectState& beam = Beam(6);
  // Built by hand, because the fixture's helper makes storm effects and the reaction needs a frost
  // one.
  auto field = std::make_shared<EffectState>();
  field->Source = AbilityId::GlacialField;
  field->Body = Body::Zone;
  field->Element = Element::Frost;
  field->OwnerId = 1;
  field->Position = sim_testing::At(4, 2);
  field->Radius = 1;
  simulation->World().AddEffect(field);
  // One enemy stands on the beam, three of its six metres along; the next stands seven metres to
  // the side and must not be touched.
  simulation->World().SpawnEnemy(sim::EnemyKind::Runner, sim_testing::At(4, 2),
                                 sim::EnemyModifier::None);
  simulation->World().SpawnEnemy(sim::EnemyKind::Runner, sim_testing::At(4, 9),
                                 sim::EnemyModifier::None);
  StormBeam& storm = Show(beam);
  // The view works out the stretches and the look draws from them. Checking them first tells a
  // wrong span from a wrong colour.
  const auto& spans = storm.View->BeamStretches();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].State, sim::ReactedState::Blizzard);
  // The spine is blizzard blue over the field and plain beyond it.
  const platform::Gradient& core = storm.Spine()->Core()->ColorGradient();
  // Sampled at fractions of the beam's length: 0.5 is x = 4, in the middle of the field, while 0
  // and 1 are two metres outside it.
  EXPECT_EQ(core.Evaluate(0.5f), Lightning::BlizzardBeam);
  EXPECT_EQ(core.Evaluate(0.0f), Lightning::PlainBeam);
  EXPECT_EQ(core.Evaluate(1.0f), Lightning::PlainBeam);
  EXPECT_FLOAT_EQ(storm.Spine()->HaloLine()->ColorGradient().Evaluate(0.5f).a, 0.8f);
  EXPECT_EQ(storm.Strand(1, false)->Core()->ColorGradient().Evaluate(0.5f).b,
            Lightning::BlizzardBeam.b);
  // Coverage is worked out from the spans and the beam's length of 6. The light's expected colour
  // is then computed from the same figure instead of being fixed here.
  const float coverage = BeamSpans::Coverage(spans, 6.0f);
  ASSERT_GT(coverage, 0.0f);
  // Compared exactly, which holds because both sides go through the same function with the same
  // input.
  EXPECT_EQ(storm.Light->LightColor(), StormBeam::LightColour(Lightning::BlizzardBeam, coverage));
  // The hand's and the tip's rigs stand beyond the field: plain, set in
  // place to what a fresh one-colour start colour holds.
  const platform::MinMaxGradient fresh(Lightning::PlainBeam * storm.View->OwnerAlpha());
  for (const platform::ParticleSystem* rig : {storm.Hand.Get(), storm.Tip.Get()}) {
    ASSERT_NE(rig, nullptr);
    // Compared field by field with a newly built value, so that a field left stale by writing in
    // place shows up even if the colour looks right.
    const platform::MinMaxGradient& start = rig->Main().StartColor;
    EXPECT_EQ(start.Mode, fresh.Mode);
    EXPECT_EQ(start.ColorMin, fresh.ColorMin);
    EXPECT_EQ(start.ColorMax, fresh.ColorMax);
    EXPECT_EQ(start.GradientMin.Evaluate(0.5f), fresh.GradientMin.Evaluate(0.5f));
    EXPECT_EQ(start.GradientMax.Evaluate(0.5f), fresh.GradientMax.Evaluate(0.5f));
  }
  // Contacts are tested every 0.09 s: the enemy on the beam, not the far one.
  EXPECT_TRUE(storm.Contacts().empty());
  // Six more frames carry the beam past the interval, and the first contact test takes place.
  for (int i = 0; i < 6; ++i) host.Step(kFrame);
  ASSERT_EQ(storm.Contacts().size(), 1u);
  // The enemy is 3 m along a 6 m beam, hence 0.5.
  EXPECT_NEAR(storm.ContactFractions()[0], 0.5f, 1e-4f);
  ExpectNear(At(sim_testing::At(4, 2)), storm.Contacts()[0]);
  const platform::ParticleSystem* sparks = storm.ContactSparks.Get();
  ASSERT_NE(sparks, nullptr);
  // The count equals one batch exactly: one enemy touched in one contact test. A second test
  // within these frames, or a hit on the far enemy, would raise it.
  ASSERT_EQ(sparks->ParticleCount(), StormBeam::ContactSparksCount);
  // The sparks take the colour of the span at the contact point, which here lies inside the frost
  // field.
  EXPECT_EQ(sparks->Particles()[0].StartColor, platform::Color32::From(Lightning::BlizzardBeam));
  EXPECT_EQ(storm.ContactCrackle->ParticleCount(), StormBeam::ContactCrackleCount);
}

TEST(StormLanceRules, ChargeBoostsCapAndTheStrikeFlickersThenThins) {
  // The rate is the base times 0.3 + 1.1 x charge squared. A base of 20 gives 6 at no charge and
  // 11.5 at half charge; a charge of 3 counts as 1 and gives 20 x 1.4 = 28.
  EXPECT_FLOAT_EQ(StormLance::GatherRate(20.0f, 0.0f), 6.0f);
  EXPECT_FLOAT_EQ(StormLance::GatherRate(20.0f, 0.5f), 20.0f * (0.3f + 1.1f * 0.25f));
  EXPECT_FLOAT_EQ(StormLance::GatherRate(20.0f, 3.0f), 28.0f);
  // The glow factor runs from 0.3 to 1.3 and, like the rate, is capped beyond full charge.
  EXPECT_FLOAT_EQ(StormLance::GlowSize(0.0f), 0.3f);
  EXPECT_FLOAT_EQ(StormLance::GlowSize(2.0f), 1.3f);
  // The strike dims to 0.35 from 0.05 s up to but not including 0.08 s; the pairs sit on and just
  // before both edges.
  for (const auto& [at, factor] : {std::pair{0.049f, 1.0f}, std::pair{0.05f, 0.35f},
                                   std::pair{0.079f, 0.35f}, std::pair{0.08f, 1.0f}})
    EXPECT_FLOAT_EQ(StormLance::Flicker(at), factor) << at;
  // The spear starts at 1.15 times its width and thins to 0.55 times, where it stays for late
  // times: 0.483 down to 0.231 for a width of 0.42.
  EXPECT_FLOAT_EQ(StormLance::SpearWidth(0.42f, 0.0f), 0.42f * 1.15f);
  EXPECT_FLOAT_EQ(StormLance::SpearWidth(0.42f, 5.0f), 0.42f * 0.55f);
}

TEST_F(StormLooksTest, AChargingLanceSwellsItsGlowAndGatherFromTheAuthoredSizeAndRate) {
  // Far from firing the charge is 0; at its fire tick it is full.
  for (const int toFire : {10000, 0}) {
    EffectState& state = Lance(toFire);
    auto* view = platform::Assets::Instantiate("Effects/Storm/Lance")->GetComponent<EffectView>();
    StormLance& look = *view->GetComponent<StormLance>();
    // Read before the view is shown, because the look overwrites the start size. Taken later, it
    // would already carry the factor.
    const platform::MinMaxCurve authored = look.Glow->Main().StartSize;
    view->Show(loop.get(), state, 1.0f);
    // Three frames and not one, to show that the scale is applied to the authored size each time.
    // If it built up, 1.3 would have become about 2.2 by now.
    for (int frame = 0; frame < 3; ++frame) host.Step(kFrame);
    const float factor = toFire > 0 ? 0.3f : 1.3f;
    EXPECT_EQ(look.Glow->Main().StartSize, authored.Scaled(factor)) << toFire;
    // The outer factors of the gather rule: 0.3 with no charge and 0.3 + 1.1 = 1.4 with full
    // charge, times the rate kept in GatherRates.
    EXPECT_FLOAT_EQ(look.Gather[0]->Emission().RateOverTime.Evaluate(0.0f),
                    look.GatherRates[0] * (toFire > 0 ? 0.3f : 1.4f))
        << toFire;
  }
}

TEST_F(StormLooksTest, AFiredLanceStrikesAlongItsLineAndAnUnfiredOneNever) {
  // Shows a lance, checks that nothing has struck while it lives, then ends it for the given
  // reason and runs the frame in which the look reacts to the end.
  auto lance = [&](sim::EndReason reason) -> StormLance& {
    EffectState& state = Lance(10);
    auto* view = platform::Assets::Instantiate("Effects/Storm/Lance")->GetComponent<EffectView>();
    view->Show(loop.get(), state, 1.0f);
    host.Step(kFrame);
    StormLance& look = *view->GetComponent<StormLance>();
    EXPECT_FALSE(Shown(look.Spear()));
    // A negative time stands for not fired yet, so zero can mean the moment of the strike.
    EXPECT_LT(look.FiredFor(), 0.0f);
    // The reason alone decides what follows: the two lances differ in nothing else, and the record
    // ends before its fire tick in both.
    state.End(reason);
    host.Step(kFrame);
    return look;
  };
  StormLance& fired = lance(sim::EndReason::Fired);
  ASSERT_TRUE(Shown(fired.Spear()));
  EXPECT_TRUE(Shown(fired.Second()));
  // The main spear has a halo; the second line is drawn bare.
  EXPECT_TRUE(fired.Spear()->HasHalo());
  EXPECT_FALSE(fired.Second()->HasHalo());
  // Along the whole fired line, at lance height.
  const Vector3 start = game::SimSpace::ToWorld(sim_testing::At(1, 0), StormLance::Height);
  ExpectNear(start, fired.Spear()->From());
  ExpectNear(start + Vector3(6.0f, 0.0f, 0.0f), fired.Spear()->To());
  EXPECT_EQ(fired.Crack[0]->ParticleCount(), 1);
  // The loop ends as soon as the look switches itself off. The limit of 30 frames keeps a look
  // that never stops from hanging the test, and the next line then reports it.
  for (int i = 0; i < 30 && fired.Enabled(); ++i) host.Step(kFrame);
  EXPECT_FALSE(fired.Enabled());
  EXPECT_FALSE(Shown(fired.Spear()));
  // Makes sure the look did not stop early; two frames of slack cover the frame steps at either
  // end.
  EXPECT_GE(fired.FiredFor(), fired.BoltSeconds - 2.0f * static_cast<float>(kFrame));

  StormLance& cancelled = lance(sim::EndReason::Expired);
  // A lance that expires switches off in its first dead frame, without a spear or a crack on the
  // ground.
  EXPECT_FALSE(cancelled.Enabled());
  EXPECT_FALSE(Shown(cancelled.Spear()));
  EXPECT_EQ(cancelled.Crack[0]->ParticleCount(), 0);
}

TEST(StormOrbRules, SizeChargeAndBounces) {
  // The scale is the first value over the second, and never under 0.05: 1.5 / 3 = 0.5, while 0 / 3
  // is raised to the floor.
  EXPECT_FLOAT_EQ(StormOrb::ScaleFor(0.0f, 3.0f), 0.05f);
  EXPECT_FLOAT_EQ(StormOrb::ScaleFor(1.5f, 3.0f), 0.5f);
  // With a divisor of zero or less there is nothing to scale against, so the scale is 1 and no
  // division takes place.
  EXPECT_FLOAT_EQ(StormOrb::ScaleFor(2.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(StormOrb::ScaleFor(2.0f, -1.0f), 1.0f);
  const StormOrb::Crackle calm = StormOrb::CrackleAt(0.0f);
  EXPECT_FLOAT_EQ(calm.Beat, 1.0f);
  EXPECT_FLOAT_EQ(calm.FloorChance, 0.45f);
  EXPECT_FLOAT_EQ(calm.Floor, 0.0f);
  const StormOrb::Crackle full = StormOrb::CrackleAt(1.0f);
  // From calm to full charge the beat shortens from 1 to 0.6 and the floor chance falls from 0.45
  // to 0.09, while the floor value rises from 0 to 1.
  EXPECT_FLOAT_EQ(full.Beat, 0.6f);
  EXPECT_FLOAT_EQ(full.Reach, 0.4f);
  EXPECT_FLOAT_EQ(full.Floor, 1.0f);
  EXPECT_FLOAT_EQ(full.FloorChance, 0.09f);
  // Past full charge the caps hold, the width and whiteness still grow.
  const StormOrb::Crackle over = StormOrb::CrackleAt(2.0f);
  EXPECT_FLOAT_EQ(over.Beat, 0.6f);
  // Width grows with the square of the charge: 1 + 0.3 x 2 x 2 = 2.2.
  EXPECT_FLOAT_EQ(over.Width, 1.0f + 0.3f * 4.0f);
  EXPECT_FLOAT_EQ(over.White, 2.0f);
  // A velocity of length 4 turned by the given angle from +x, so that the cases differ from the
  // last velocity in direction and not in speed.
  auto turned = [](float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    return sim::Vec2(sim::FromSingle(std::cos(r) * 4.0f), sim::FromSingle(std::sin(r) * 4.0f));
  };
  const sim::Vec2 last(4, 0);
  struct Case {
    bool Seen;
    sim::Vec2 Now;
    bool Bursts;
  };
  // A reversal and a turn of 15 degrees count as a bounce; a turn of 10 degrees does not. A zero
  // velocity has no direction to compare, and without an earlier velocity there is nothing to have
  // bounced from, so both give false.
  const Case cases[] = {{true, sim::Vec2(-4, 0), true},   {true, turned(10.0f), false},
                        {true, turned(15.0f), true},      {true, sim::Vec2(0, 0), false},
                        {false, sim::Vec2(-4, 0), false}, {true, last, false}};
  for (const Case& c : cases)
    EXPECT_EQ(StormOrb::Bounced(c.Seen, last, c.Now), c.Bursts)
        << sim::ToSingle(c.Now.X) << ", " << sim::ToSingle(c.Now.Y);
}

TEST_F(StormLooksTest, AnOrbCracklesAtItsSizeBurstsOnBouncesAndFizzlesOut) {
  EffectState* shown = nullptr;
  EffectView* view = &Orb(0, 1.0f, shown);
  EffectState& state = *shown;
  StormOrb* orb = view->GetComponent<StormOrb>();
  ASSERT_NE(orb, nullptr);
  // An orb of radius 0 is drawn at the smallest scale of 0.05, not at nothing.
  EXPECT_FLOAT_EQ(orb->Scale(), 0.05f);
  EXPECT_FLOAT_EQ(orb->Ball->LocalScale().x, 0.05f);
  ExpectNear(game::SimSpace::ToWorld(loop->Interpolated(state.Id, state.Position),
                                     EffectView::GroundHeight) +
                 Vector3(0.0f, 0.05f, 0.0f),
             orb->Centre(), 0.01f);
  // Asserted so that the arc loops below cannot pass by running over an empty set.
  ASSERT_EQ(orb->ArcCount(), 3);
  // Without a discharge due there is no charge and no wind-up.
  EXPECT_FLOAT_EQ(orb->Charge(), 0.0f);
  // The wind-up arc has not been made at all, which is why this tests for null and not for a
  // hidden line.
  EXPECT_EQ(orb->WindupArc(0), nullptr);
  // The arcs come on within a few frames rather than all in the first one.
  for (int i = 0; i < 6; ++i) host.Step(kFrame);
  for (int i = 0; i < orb->ArcCount(); ++i) EXPECT_TRUE(Shown(orb->Arc(i))) << "arc " << i;
  EXPECT_EQ(orb->Bursts(), 0);
  // A head-on bounce bursts once, with the template's count.
  state.Velocity = sim::Vec2(-4, 0);
  host.Step(kFrame);
  EXPECT_EQ(orb->Bursts(), 1);
  EXPECT_EQ(orb->Burst[0]->ParticleCount(), 16);
  // The velocity has not changed since the last frame, so there is no further burst: a bounce is
  // seen by comparing with the frame before.
  host.Step(kFrame);
  EXPECT_EQ(orb->Bursts(), 1);
  // Its end bursts, fades the arcs for a tenth of a second, then stops.
  state.End(sim::EndReason::Expired);
  host.Step(kFrame);
  // The counter runs on over the orb's life: one burst for the bounce and one for the end.
  EXPECT_EQ(orb->Bursts(), 2);
  for (int i = 0; i < 12 && orb->Enabled(); ++i) host.Step(kFrame);
  EXPECT_FALSE(orb->Enabled());
  for (int i = 0; i < orb->ArcCount(); ++i) EXPECT_FALSE(Shown(orb->Arc(i)));
  // A reused view comes back live and calm.
  orb->ResetForReuse();
  EXPECT_TRUE(orb->Enabled());
  EXPECT_FLOAT_EQ(orb->Scale(), 1.0f);
  EXPECT_FALSE(Shown(orb->Arc(0)));
}

// Arcs now playing from the scene's chain pool.
std::vector<ArcHopView*> LiveArcs() {
  // Arcs that have finished stay in the scene for reuse, so finding them is not enough. One counts
  // as playing when it is enabled, has a bolt and is younger than its life. Fetch the list again
  // after each step, since ages move on.
  std::vector<ArcHopView*> live;
  for (ArcHopView* arc : platform::Objects::FindAll<ArcHopView>())
    if (arc->Enabled() && arc->Bolt() != nullptr && arc->Age() < arc->Life()) live.push_back(arc);
  return live;
}

TEST_F(StormLooksTest, AnOrbsAreaStrikingAnEnemyArcsFromTheOrbToItsChest) {
  EffectState* shown = nullptr;
  EffectView* view = &Orb(3, 0.5f, shown);
  EffectState& state = *shown;
  const StormOrb& orb = *view->GetComponent<StormOrb>();
  platform::GameObject& body = platform::GameObject::Create("Struck");
  // A bare enemy view is enough here: the strike is reported straight to the looks, with no enemy
  // in the simulation.
  body.Transform().SetPosition(Vector3(6.0f, 0.0f, 2.0f));
  const EnemyView& enemy = body.AddComponent<EnemyView>();
  ASSERT_TRUE(LiveArcs().empty());
  EffectMoments::AreaStruck(view, &enemy);
  // Taken before the step, because the orb moves on and the arc has to start where the orb was
  // when it struck.
  const Vector3 centre = orb.Centre();
  host.Step(kFrame);
  std::vector<ArcHopView*> arcs = LiveArcs();
  ASSERT_EQ(arcs.size(), 1u);
  // A thin arc in the orb's storm glow at the owner's opacity.
  ExpectNear(centre, arcs[0]->Bolt()->From());
  ExpectNear(enemy.Chest(), arcs[0]->Bolt()->To());
  EXPECT_FLOAT_EQ(arcs[0]->Life(), ArcHopView::ThinSeconds);
  const platform::Color glow = Lightning::Glow;
  EXPECT_FLOAT_EQ(arcs[0]->ArcColour().r, glow.r);
  EXPECT_FLOAT_EQ(arcs[0]->ArcColour().b, glow.b);
  // The glow's own alpha times the owner alpha of 0.5 the orb was shown with.
  EXPECT_FLOAT_EQ(arcs[0]->ArcColour().a, glow.a * 0.5f);
  // A reacted orb arcs in its reaction's colour.
  state.Reacted = sim::ReactedState::Plasma;
  EffectMoments::AreaStruck(view, &enemy);
  host.Step(kFrame);
  arcs = LiveArcs();
  // The first arc is still playing when the second one starts, so a new strike does not cut off an
  // earlier arc.
  ASSERT_EQ(arcs.size(), 2u);
  // Searches both arcs, as the order in which the scene lists them is not something to rely on.
  const bool plasma = std::any_of(arcs.begin(), arcs.end(), [](const ArcHopView* arc) {
    return arc->ArcColour().r == ElementPalette::Plasma.r &&
           arc->ArcColour().g == ElementPalette::Plasma.g;
  });
  EXPECT_TRUE(plasma);
  // Long enough for both arcs to run out, so that whatever is found after the next calls must come
  // from them.
  for (int i = 0; i < 20; ++i) host.Step(kFrame);
  ASSERT_TRUE(LiveArcs().empty());
  // A storm area that is not an orb, a missing view or enemy, and an ended
  // orb arc nothing.
  EffectState& zone = Beam(4);
  // Starts as a beam record and is turned into a Thunderclap zone before it is shown: still a
  // storm area, but without an orb look to arc from.
  zone.Body = Body::Zone;
  zone.Source = AbilityId::Thunderclap;
  auto* round = platform::Assets::Instantiate("Effects/Storm/Round")->GetComponent<EffectView>();
  round->Show(loop.get(), zone, 1.0f);
  host.Step(kFrame);
  EffectMoments::AreaStruck(round, &enemy);
  EffectMoments::AreaStruck(nullptr, &enemy);
  EffectMoments::AreaStruck(view, nullptr);
  state.End(sim::EndReason::Expired);
  // The view still exists here; it is the ended record that stops the arc.
  EffectMoments::AreaStruck(view, &enemy);
  // The step gives an arc that was wrongly asked for the chance to appear before the check.
  host.Step(kFrame);
  EXPECT_TRUE(LiveArcs().empty());
  platform::Destroy(body);
}

TEST(StormGroundRules, SplashStrengthAndReachFade) {
  // The strength is nothing before the strike, full for the first 0.1 s and then falls evenly to
  // nothing at 0.3 s, so 0.2 s is halfway. The pairs cover both sides of the fade and times well
  // past it.
  for (const auto& [age, strength] :
       {std::pair{-0.01f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{0.1f, 1.0f},
        std::pair{0.2f, 0.5f}, std::pair{0.3f, 0.0f}, std::pair{1.0f, 0.0f}})
    EXPECT_NEAR(StrikeSplash::Strength(age), strength, 1e-6f) << age;
  // Fading in runs at 4 a second and stops at 1: 0.125 s adds 0.5. Fading out runs at 2.5 a second
  // and stops at 0: 0.1 s takes off 0.25.
  EXPECT_FLOAT_EQ(TempestReach::Toward(0.0f, 1.0f, 0.125f), 0.5f);
  EXPECT_FLOAT_EQ(TempestReach::Toward(0.9f, 1.0f, 0.125f), 1.0f);
  EXPECT_FLOAT_EQ(TempestReach::Toward(1.0f, 0.0f, 0.1f), 0.75f);
  EXPECT_FLOAT_EQ(TempestReach::Toward(0.1f, 0.0f, 0.1f), 0.0f);
}

// Adds a small strike template with known sizes, so that the splash can be checked by arithmetic
// instead of against the catalogue's values.
class StormGroundLooksTest : public StormLooksTest {
 protected:
  void SetUp() override {
    // The base has to set up first; the template is registered on top of what it prepares.
    StormLooksTest::SetUp();
    platform::Assets::RegisterTemplate("Test/StormStrike", [](platform::GameObject& root) {
      auto& ring = platform::GameObject::Create("Ring", &root.Transform())
                       .AddComponent<platform::MeshRenderer>(
                           platform::Assets::Find<platform::Mesh>("Quad"),
                           platform::Assets::Find<platform::Material>("Effects/Ground"));
      auto& pulse = platform::GameObject::Create("Pulse", &root.Transform())
                        .AddComponent<platform::ParticleSystem>();
      // The pulse size of 0.5 belongs to the authored radius of 2 below: the look scales the one
      // by the ratio of the real splash radius to the other.
      pulse.SetStartSize(0.5f);
      auto& splash = root.AddComponent<StrikeSplash>();
      splash.Ring = &ring;
      splash.Pulse = &pulse;
      splash.AuthoredRadius = 2.0f;
      root.AddComponent<EffectView>(EffectView::Authored{});
    });
  }

  StrikeSplash& Strike(int splashRadius, EffectState*& out) {
    auto effect = std::make_shared<EffectState>();
    effect->Source = AbilityId::Tempest;
    effect->Body = Body::Burst;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    // The burst's own radius is 0, so a ring drawn from it instead of from the splash radius would
    // show.
    effect->Radius = 0;
    effect->SplashRadius = splashRadius;
    effect->Position = sim_testing::At(2, 2);
    out = &simulation->World().AddEffect(effect);
    auto* view = platform::Assets::Instantiate("Test/StormStrike")->GetComponent<EffectView>();
    view->Show(loop.get(), *out, 0.5f);
    host.Step(kFrame);
    return *view->GetComponent<StrikeSplash>();
  }
};

TEST_F(StormGroundLooksTest, AStrikeSplashesARingAndSizesItsPulse) {
  EffectState* state = nullptr;
  StrikeSplash& splash = Strike(3, state);
  // While the strike lives the ring stays hidden and the age is negative.
  EXPECT_FALSE(splash.Ring->Enabled());
  EXPECT_LT(splash.Age(), 0.0f);
  splash.View->End();
  state->End(sim::EndReason::Expired);
  // Checked before the next step, so the pulse must be sized as the view ends and not a frame
  // later: 0.5 x 3 / 2 = 0.75.
  EXPECT_EQ(splash.Pulse->Main().StartSize, platform::MinMaxCurve(0.5f * 3.0f / 2.0f));
  host.Step(kFrame);
  ASSERT_TRUE(splash.Ring->Enabled());
  EXPECT_FLOAT_EQ(splash.Radius(), 3.0f);
  // The ring is a quad scaled to the diameter, twice the radius of 3.
  EXPECT_FLOAT_EQ(splash.Ring->Transform().LocalScale().x, 6.0f);
  const auto colour = splash.Ring->GetPropertyBlock().Get("_Color");
  ASSERT_TRUE(colour.has_value());
  // At full strength the alpha that remains is the owner's 0.5.
  EXPECT_FLOAT_EQ(std::get<platform::Color>(*colour).a, 0.5f);
  for (int i = 0; i < 30 && splash.Enabled(); ++i) host.Step(kFrame);
  EXPECT_FALSE(splash.Enabled());
  EXPECT_FALSE(splash.Ring->Enabled());
  EXPECT_GE(splash.Age(), StrikeSplash::Seconds - 0.02f);
  // Without a splash ring it stops on its first dead frame, unpainted.
  EffectState* bare = nullptr;
  StrikeSplash& none = Strike(0, bare);
  none.View->End();
  host.Step(kFrame);
  EXPECT_FALSE(none.Enabled());
  EXPECT_FALSE(none.Ring->Enabled());
  // The property block holds no colour, which shows that the ring was never painted, not merely
  // painted and hidden.
  EXPECT_FALSE(none.Ring->GetPropertyBlock().Get("_Color").has_value());
}

TEST_F(StormGroundLooksTest, ATempestReachFadesInAndOutAtItsLastRadius) {
  // The catalogue's template: a hidden ground ring on the floor.
  const std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  ASSERT_FALSE(library->TempestReach.empty());
  platform::GameObject& object = *platform::Assets::Instantiate(library->TempestReach);
  auto& reach = *object.GetComponent<TempestReach>();
  ASSERT_NE(reach.Outline.Get(), nullptr);
  platform::Renderer& outline = *reach.Outline.Get();
  EXPECT_FALSE(outline.Enabled());
  EXPECT_EQ(outline.SharedMaterial()->Shader().Name(), "Velmora/GroundFx");
  // An owner alpha above 1 is cut to 1.
  reach.Bind(loop.get(), 1, 1.7f);
  EXPECT_FLOAT_EQ(reach.OwnerAlpha(), 1.0f);
  host.Step(kFrame);
  // The player has no Tempest running, so a bound reach still draws nothing.
  EXPECT_FALSE(outline.Enabled());
  sim::PlayerState& player = *simulation->World().FindPlayer(1);
  player.TempestEndTick = simulation->World().Tick + 1000;
  // The expected radius comes from the function that knows the player's reach, so the test holds
  // when the tuning changes.
  const float radius = EffectLook::Reach(simulation->World(), player);
  ASSERT_GT(radius, 0.0f);
  // Stepped by hand with exact seconds, not through the host's frames, so that the fade can be
  // worked out: 0.125 s at 4 a second is 0.5.
  reach.Step(0.125f);
  EXPECT_TRUE(outline.Enabled());
  EXPECT_FLOAT_EQ(reach.Fade(), 0.5f);
  EXPECT_FLOAT_EQ(reach.ShownAlpha(), 0.75f * 0.5f);
  EXPECT_FLOAT_EQ(outline.Transform().LocalScale().x, 2.0f * radius);
  const auto ring = outline.GetPropertyBlock().Get("_Ring");
  ASSERT_TRUE(ring.has_value());
  EXPECT_FLOAT_EQ(std::get<float>(*ring), TempestReach::RingWidth);
  const auto colour = outline.GetPropertyBlock().Get("_Color");
  ASSERT_TRUE(colour.has_value());
  EXPECT_FLOAT_EQ(std::get<platform::Color>(*colour).r, ElementPalette::Storm.r);
  EXPECT_FLOAT_EQ(std::get<platform::Color>(*colour).a, 0.75f * 0.5f);
  // Owner alpha scales the outline: 0.4 at half fade-in paints 0.4 x 0.75 x 0.5.
  reach.Bind(loop.get(), 1, 0.4f);
  reach.Step(0.125f);
  EXPECT_FLOAT_EQ(reach.ShownAlpha(), 0.4f * 0.75f * 0.5f);
  reach.Step(0.2f);
  EXPECT_FLOAT_EQ(reach.Fade(), 1.0f);
  // The Tempest ends: the outline fades over 0.4 s at the last radius.
  player.TempestEndTick = 0;
  // 0.2 s at 2.5 a second takes the fade from 1 to 0.5.
  reach.Step(0.2f);
  EXPECT_FLOAT_EQ(reach.Fade(), 0.5f);
  EXPECT_TRUE(outline.Enabled());
  // With the Tempest over there is no current reach to read, so the outline keeps the last radius
  // while it fades.
  EXPECT_FLOAT_EQ(reach.Radius(), radius);
  EXPECT_FLOAT_EQ(outline.Transform().LocalScale().x, 2.0f * radius);
  reach.Step(0.2f);
  EXPECT_FLOAT_EQ(reach.Fade(), 0.0f);
  EXPECT_FALSE(outline.Enabled());
  platform::Destroy(object);
}

TEST(BraidRig, StreamsCircleEvenlySpacedAtTheirTurnRate) {
  struct Case {
    int Index, Count;
    float Seconds;
    Vector3 Offset;
  };
  // The angle is the stream's share of a full turn plus 2.5 turns a second. Index 1 of 4 is a
  // quarter turn, as is 0.1 s of turning, and 0.2 s is half a turn. A count of 0 falls back to no
  // share, so index 2 sits at the start.
  const Case cases[] = {
      {0, 2, 0.0f, {0.34f, 0.0f, 0.0f}},  {1, 2, 0.0f, {-0.34f, 0.0f, 0.0f}},
      {1, 4, 0.0f, {0.0f, 0.34f, 0.0f}},  {0, 3, 0.1f, {0.0f, 0.34f, 0.0f}},
      {0, 1, 0.2f, {-0.34f, 0.0f, 0.0f}}, {2, 0, 0.0f, {0.34f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases)
    ExpectNear(c.Offset, BraidRig::Offset(c.Index, c.Count, c.Seconds, 0.34f, 2.5f), 1e-5f);
  // On an object, the streams sit opposite each other on the circle.
  platform::Platform host;
  platform::GameObject& object = platform::GameObject::Create("Braid");
  auto& rig = object.AddComponent<BraidRig>();
  platform::Transform& a = platform::GameObject::Create("A", &object.Transform()).Transform();
  platform::Transform& b = platform::GameObject::Create("B", &object.Transform()).Transform();
  rig.Streams = {&a, &b};
  host.Step(kFrame);
  // The radius is checked and not the position, because the angle depends on how much time the rig
  // has counted.
  EXPECT_NEAR(glm::length(a.LocalPosition()), 0.34f, 1e-5f);
  ExpectNear(-a.LocalPosition(), b.LocalPosition(), 1e-5f);
  platform::Destroy(object);
}

TEST_F(StormLooksTest, ABoltTrailsTowardItsCasterAtMostItsReach) {
  auto bolt = [&](AbilityId source, sim::Vec2 at) -> StormBolt& {
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Body = Body::Projectile;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    effect->Radius = 1;
    effect->Direction = sim::Vec2(1, 0);
    effect->Position = at;
    EffectState& added = simulation->World().AddEffect(effect);
    auto* view =
        platform::Assets::Instantiate("Effects/Storm/Projectile")->GetComponent<EffectView>();
    view->Show(loop.get(), added, 1.0f);
    host.Step(kFrame);
    return *view->GetComponent<StormBolt>();
  };
  // The caster's hand: its drawn position at 1.15, 0.45 along the cast.
  const Vector3 hand = game::SimSpace::ToWorld(sim_testing::At(0, 0), StormBolt::HandHeight) +
                       game::SimSpace::ToWorld(sim::Vec2(1, 0), 0.0f) * 0.45f;
  // The caster is six metres behind this bolt, so its trail is cut at the reach of 2.5 and ends
  // well short of the hand.
  StormBolt& far = bolt(AbilityId::ArcLightning, sim_testing::At(6, 0));
  ASSERT_NE(far.Line(), nullptr);
  EXPECT_TRUE(Shown(far.Line()));
  const Vector3 head = game::SimSpace::ToWorld(sim_testing::At(6, 0), EffectView::ProjectileHeight);
  ExpectNear(head, far.Line()->To());
  EXPECT_NEAR(glm::length(far.Line()->To() - far.Line()->From()), 2.5f, 1e-3f);
  StormBolt& near = bolt(AbilityId::ArcLightning, sim_testing::At(1, 0));
  // At x = 1 the hand, 0.45 along the cast, is nearer than the reach, so the trail ends there and
  // does not run past the caster.
  ExpectNear(hand, near.Line()->From());
  // The basic bolt keeps its compact profile.
  StormBolt& basic = bolt(AbilityId::Bolt, sim_testing::At(6, 0));
  EXPECT_EQ(basic.Profile(), StormBolt::Bolt);
  // The basic bolt has a shorter reach of 1, though it flies just as far out as the first one.
  EXPECT_NEAR(glm::length(basic.Line()->To() - basic.Line()->From()), 1.0f, 1e-3f);
}

// A pooled storm bolt's view, back from an ended bolt, lays and shows the
// same bolt, point by point, as a fresh copy shown from the same stream.
TEST_F(StormLooksTest, ABoltFromAKeptViewShowsWhatAFreshCopyShows) {
  const std::string name = "Effects/Storm/Projectile";
  auto shot = [&](AbilityId source) -> EffectState& {
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Body = Body::Projectile;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    effect->Radius = 1;
    effect->Direction = sim::Vec2(1, 0);
    effect->Position = sim_testing::At(5, 0);
    return simulation->World().AddEffect(effect);
  };
  // A copy of all that a bolt shows, taken by value, so that the fresh view can be put away before
  // the kept one is drawn and compared.
  struct Drawn {
    bool Shown = false;
    std::vector<Vector3> Points;
    std::vector<std::vector<Vector3>> Forks;
    std::vector<bool> ForksShown;
    float Width = 0.0f;
    StormBolt::ArcProfile Profile = StormBolt::Bolt;
    std::vector<std::vector<float>> Colours;
  };
  auto drawn = [](const StormBolt& bolt) {
    Drawn d;
    const BoltLines* line = bolt.Line();
    if (line == nullptr) return d;
    d.Shown = bolt.Enabled() && Shown(line);
    d.Points = line->Points();
    d.Colours.push_back(GradientOf(*line->Core()));
    if (line->HasHalo()) d.Colours.push_back(GradientOf(*line->HaloLine()));
    for (int f = 0; f < line->ForkCount(); ++f) {
      d.Forks.push_back(line->ForkPoints(f));
      d.ForksShown.push_back(line->ForkLine(f)->Enabled());
      d.Colours.push_back(GradientOf(*line->ForkLine(f)));
    }
    // Line room beyond the present fork count may hold forks from an earlier bolt; those have to
    // be hidden, not just left out of the count.
    for (int f = line->ForkCount(); f < line->ForkRoom(); ++f)
      EXPECT_FALSE(line->ForkLine(f)->Enabled()) << "a fork beyond its form stays hidden";
    d.Width = line->Core()->WidthMultiplier();
    d.Profile = bolt.Profile();
    return d;
  };

  EffectViewPool pool(4);
  pool.Prepare(name, 1);
  EffectView* kept = pool.Take(name);
  ASSERT_NE(kept, nullptr);
  // The first use is a different ability with a longer trail, so anything it leaves behind would
  // show in the basic bolt that follows.
  kept->Show(loop.get(), shot(AbilityId::ArcLightning), 1.0f);
  host.Step(kFrame, 3);
  ASSERT_TRUE(Shown(kept->GetComponent<StormBolt>()->Line()));
  kept->End();
  // Gives the ended bolt time to fade out; only then may the pool hand the view out again.
  host.Step(kFrame, 60);
  ASSERT_TRUE(kept->ReuseReady());

  EffectState& again = shot(AbilityId::Bolt);
  // The bolts are shaped by the global random stream. It is copied before the fresh view is made
  // and put back before the kept one is taken, so both draw the same numbers and can be compared
  // point by point.
  const platform::Random stream = platform::Random::Global();
  EffectView* fresh = platform::Assets::Instantiate(name)->GetComponent<EffectView>();
  fresh->Show(loop.get(), again, 1.0f);
  host.Step(kFrame);
  const Drawn expected = drawn(*fresh->GetComponent<StormBolt>());
  // Switched off so that it takes no numbers from the stream while the kept view is stepped.
  fresh->GameObject().SetActive(false);

  platform::Random::Global() = stream;
  // The pool must return the very same view; a newly made one would make the comparison pass
  // without testing reuse.
  ASSERT_EQ(pool.Take(name), kept);
  kept->Show(loop.get(), again, 1.0f);
  host.Step(kFrame);
  const Drawn got = drawn(*kept->GetComponent<StormBolt>());
  EXPECT_TRUE(expected.Shown);
  EXPECT_EQ(got.Shown, expected.Shown) << "a reused bolt shows again";
  EXPECT_EQ(got.Profile, expected.Profile);
  EXPECT_EQ(got.Points, expected.Points);
  EXPECT_EQ(got.Forks, expected.Forks);
  EXPECT_EQ(got.ForksShown, expected.ForksShown);
  EXPECT_FLOAT_EQ(got.Width, expected.Width);
  EXPECT_EQ(got.Colours, expected.Colours) << "every line keyed as the fresh bolt's";
  EXPECT_EQ(pool.Created(), 1);
  platform::Destroy(fresh->GameObject());
  pool.Clear();
}

// A bolt takes its scratch and line room when made; what it shows is keyed
// only by what it is asked, on a new bolt as on one that showed before.
TEST_F(StormLooksTest, ABoltsLinesShowOnlyTheKeysTheyAreGiven) {
  auto& holder = platform::GameObject::Create("Bolt holder");
  auto material = std::make_shared<platform::Material>("Velmora/Line");
  // An untouched line made with the same point count, as the measure of what a plain line's
  // gradient holds.
  const platform::LineRenderer& bare = Lightning::Line(holder.Transform(), "Bare", material, 9);
  BoltLines bolt(holder.Transform(), material, material, 9, 2, 5);
  const platform::Color blue{0.2f, 0.4f, 1.0f, 0.8f};
  const platform::Color white{1.0f, 1.0f, 1.0f, 0.5f};
  EXPECT_EQ(GradientOf(*bolt.Core()), GradientOf(bare)) << "a new bolt's lines are plain lines";
  EXPECT_EQ(GradientOf(*bolt.HaloLine()), GradientOf(bare));
  EXPECT_EQ(GradientOf(*bolt.ForkLine(1)), GradientOf(bare));

  struct Case {
    const char* Name;
    float Split;
    std::vector<float> Core;
  };
  const float s = 0.25f;
  const std::vector<Case> cases = {
      {"split", s, {0.2f, 0.4f, 1.0f, s, 1.0f, 1.0f, 1.0f, s + 0.001f, 0.8f, s, 0.5f, s + 0.001f}},
      {"whole", 1.0f, {0.2f, 0.4f, 1.0f, 0.0f, 0.8f, 0.0f}},
  };
  // Going through both forms twice lets each follow the other, so that keys left from the longer
  // form would show in the shorter one.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      bolt.Jag(Vector3(0.0f), Vector3(4.0f, 0.0f, 0.0f), 0.3f, 1.0f, 0.0f);
      bolt.Show(true, 0.5f, blue, white, c.Split);
      EXPECT_EQ(GradientOf(*bolt.Core()), c.Core) << c.Name << " round " << round;
      for (int f = 0; f < bolt.ForkCount(); ++f) {
        // The forks ignore the split: they stay blue along their length, starting at 0.8 x 0.8 =
        // 0.64 alpha and fading to 0.
        EXPECT_EQ(GradientOf(*bolt.ForkLine(f)),
                  (std::vector<float>{0.2f, 0.4f, 1.0f, 0.0f, 0.2f, 0.4f, 1.0f, 1.0f, 0.8f * 0.8f,
                                      0.0f, 0.0f, 1.0f}))
            << c.Name << " fork " << f;
        // A fork is 0.55 times as wide as the bolt: 0.55 x 0.5 = 0.275.
        EXPECT_FLOAT_EQ(bolt.ForkLine(f)->WidthMultiplier(), 0.55f * 0.5f);
      }
      // Clipped with a fade, the core takes one alpha key a radial step.
      bolt.Clip(Vector3(2.0f, 0.0f, 0.0f), 10.0f, 20.0f);
      EXPECT_EQ(bolt.Core()->ColorGradient().AlphaKeys().size(),
                static_cast<std::size_t>(BoltLines::RadialKeys));
    }
  platform::Destroy(holder);
}

TEST_F(StormLooksTest, AHeatedBoltKeepsItsOwnerOpacity) {
  auto& holder = platform::GameObject::Create("Bolt holder");
  auto material = std::make_shared<platform::Material>("Velmora/Line");
  BoltLines bolt(holder.Transform(), material, nullptr, 9, 1, 5);
  bolt.SetOpacity(0.5f);
  // Opacity and heat are written to the same property block, so setting the heat must not lose the
  // alpha set just before.
  bolt.SetHeat(2.0f, 0.25f);
  // Reads the block anew on each call, because the values change when the heat is cleared.
  auto value = [&](const char* name) { return bolt.Core()->GetPropertyBlock().Get(name); };
  ASSERT_TRUE(value("_Color").has_value());
  EXPECT_FLOAT_EQ(std::get<platform::Color>(*value("_Color")).a, 0.5f);
  ASSERT_TRUE(value("_Intensity").has_value());
  EXPECT_FLOAT_EQ(std::get<float>(*value("_Intensity")), 2.0f);
  EXPECT_FLOAT_EQ(std::get<float>(*bolt.ForkLine(0)->GetPropertyBlock().Get("_Core")), 0.25f);
  // Clearing takes out the heat alone; dropping the whole block would bring the line back at full
  // opacity.
  bolt.ClearHeat();
  EXPECT_FALSE(value("_Intensity").has_value());
  ASSERT_TRUE(value("_Color").has_value());
  EXPECT_FLOAT_EQ(std::get<platform::Color>(*value("_Color")).a, 0.5f);
  platform::Destroy(holder);
}

TEST_F(StormLooksTest, AnEndedBeamFadesForItsAfterSecondsThenStops) {
  EffectState& beam = Beam(4);
  StormBeam& storm = Show(beam);
  // Guards the plain reference: after the fade the test asks this whether the component still
  // exists before it reads from it.
  const platform::Ref<StormBeam> ref(&storm);
  beam.Dead = true;
  host.Step(kFrame);
  // The first dead frame starts the fade with its full time, and the spine is still visible in it.
  EXPECT_FLOAT_EQ(storm.AfterSeconds(), 0.18f);
  EXPECT_TRUE(Shown(storm.Spine()));
  for (int frame = 0; frame < 12; ++frame) host.Step(kFrame);
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FALSE(storm.Enabled());
  EXPECT_FALSE(Shown(storm.Spine()));
  EXPECT_FALSE(Shown(storm.Strand(0, false)));
}

// With no length the two ends fall together, so the lines must not depend on a direction worked
// out from them.
TEST_F(StormLooksTest, ABeamOfLengthZeroDrawsAtTheHand) {
  EffectState& beam = Beam(0);
  StormBeam& storm = Show(beam);
  ExpectNear(At(beam.Position), storm.Spine()->From());
  ExpectNear(At(beam.Position), storm.Spine()->To());
}

TEST_F(StormLooksTest, AFiredStormBurstStrikesFromTheSkyOnceAndFades) {
  // Shows a burst, makes sure the look waits, then ends it for the given reason and runs one
  // frame.
  auto make = [&](sim::EndReason reason) -> SkyBolt& {
    auto effect = std::make_shared<EffectState>();
    effect->Source = AbilityId::Tempest;
    effect->Body = Body::Burst;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    effect->Radius = 2;
    effect->Position = sim_testing::At(3, 1);
    EffectState& burst = simulation->World().AddEffect(effect);
    auto* view = platform::Assets::Instantiate("Effects/Storm/Burst")->GetComponent<EffectView>();
    view->Show(loop.get(), burst, 1.0f);
    host.Step(kFrame);
    auto* sky = view->GetComponent<SkyBolt>();
    EXPECT_EQ(sky->Age(), -1.0f);  // waits while the burst lives
    burst.EndReason = reason;
    burst.Dead = true;
    host.Step(kFrame);
    return *sky;
  };
  SkyBolt& fizzled = make(sim::EndReason::Expired);
  // A burst that expires is done at once, and no bolt is ever made for it.
  EXPECT_TRUE(fizzled.Done());
  EXPECT_EQ(fizzled.Bolt(), nullptr);

  SkyBolt& sky = make(sim::EndReason::Fired);
  ASSERT_NE(sky.Bolt(), nullptr);
  EXPECT_TRUE(Shown(sky.Bolt()));
  EXPECT_TRUE(Shown(sky.Glow()));
  // From high above down to the ground under the burst.
  const Vector3 foot = game::SimSpace::ToWorld(sim_testing::At(3, 1), 0.0f);
  // The ground position is compared on x and z, and the height by the 12 m drop below.
  EXPECT_NEAR(sky.Bolt()->To().x, foot.x, 1e-3f);
  EXPECT_NEAR(sky.Bolt()->To().z, foot.z, 1e-3f);
  EXPECT_NEAR(sky.Bolt()->From().y - sky.Bolt()->To().y, 12.0f, 1e-3f);
  for (int frame = 0; frame < 30; ++frame) host.Step(kFrame);
  EXPECT_TRUE(sky.Done());
  EXPECT_FALSE(Shown(sky.Bolt()));
}

TEST_F(StormLooksTest, AStormGroundThrowsArcsByItsArea) {
  const auto library = EffectCatalogue();
  auto ground = [&](int radius) -> EffectView& {
    auto effect = std::make_shared<EffectState>();
    effect->Source = AbilityId::Thunderclap;
    effect->Body = Body::Zone;
    effect->Element = Element::Storm;
    effect->OwnerId = 1;
    effect->Radius = radius;
    EffectState& zone = simulation->World().AddEffect(effect);
    auto* view = platform::Assets::Instantiate("Effects/Storm/Round")->GetComponent<EffectView>();
    // The library has to be bound before the view is shown, since the sparks are made from its
    // template.
    view->BindGround(library.get());
    view->Show(loop.get(), zone, 1.0f);
    return *view;
  };
  // The area is the circle's: about 3.1 for radius 1 and 78.5 for radius 5, which is past the 70
  // where the rate stops growing.
  EffectView& small = ground(1);  // π m²: the least rate, 1.5 a second
  EffectView& large = ground(5);  // above 70 m²: the greatest, 9 a second
  for (int frame = 0; frame < 120; ++frame) host.Step(kFrame);
  const auto sparksOf = [](EffectView& view) {
    // The sparks hang under the view as a named child; a missing child gives null, which the last
    // check of this test relies on.
    platform::Transform* child = view.Transform().Find("Storm ground sparks");
    return child != nullptr ? child->GameObject().GetComponent<StormGroundSparks>() : nullptr;
  };
  StormGroundSparks* few = sparksOf(small);
  StormGroundSparks* many = sparksOf(large);
  ASSERT_NE(few, nullptr);
  ASSERT_NE(many, nullptr);
  // An arc that still leaves the area after three pulls is dropped.
  EXPECT_GE(few->Fired(), 2);
  EXPECT_LE(few->Fired(), 3);
  EXPECT_GE(many->Fired(), 15);
  EXPECT_LE(many->Fired(), 18);
  EXPECT_EQ(few->Core->Queue(), StormGroundSparks::RenderQueue);
  // A two-second frame fires no more than two.
  const int before = many->Fired();
  const platform::Vector3 centre(0.0f);
  many->Rest();
  // Two seconds at this area would be due 18 arcs. The cap lets two through, and the rest is
  // forgotten instead of being fired over the next frames, so less than one stays due.
  many->Play(std::span<const Vector3>(&centre, 1), 5.0f, 2.0f, 1.0f);
  EXPECT_LE(many->Fired() - before, 2);
  EXPECT_LT(many->Due(), 1.0f);
  // Without the ground library's template a storm ground has no sparks.
  auto effect = std::make_shared<EffectState>();
  effect->Source = AbilityId::Thunderclap;
  effect->Body = Body::Zone;
  effect->Element = Element::Storm;
  effect->Radius = 2;
  EffectState& bare = simulation->World().AddEffect(effect);
  auto* plain = platform::Assets::Instantiate("Effects/Storm/Round")->GetComponent<EffectView>();
  plain->Show(loop.get(), bare, 1.0f);
  host.Step(kFrame);
  // This view was shown without BindGround, so the look does without sparks and does not fail.
  EXPECT_EQ(sparksOf(*plain), nullptr);
}

}  // namespace
