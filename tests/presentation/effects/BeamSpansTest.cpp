// A beam split into reaction spans along its length, its line painted by
// them, and the beam effect view that draws both and places the rigs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/BeamSpans.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Color;
using sim::Element;
using sim::ReactedState;

// Tolerance for distances and key times that went through float arithmetic.
constexpr float kNear = 1e-5f;

// Plasma for a beam's every colour, so a test can tell keys apart by time.
void Flat(const BeamSpan& span, Color& start, Color& end) {
  // Both ends get the colour of the span's state, so a colour changes only between spans and never
  // within one.
  start = end = ElementPalette::For(span.State);
}

// Both bounds belong to the stretch. Elsewhere the default sample stands for no reaction.
BeamSample SteamBetween2And5(float d) {
  return d >= 2.0f && d <= 5.0f ? BeamSample{ReactedState::Steam, Element::Frost, Element::None}
                                : BeamSample{};
}

// Uses samplers in place of a world, so the expected edges are known exactly. The same vector goes
// through all three calls, which also shows that Build replaces old spans instead of adding to
// them.
TEST(BeamSpans, BuildSplitsWhereTheReactionChangesAndOnlyThere) {
  std::vector<BeamSpan> spans;
  // A beam without a reaction gives an empty list, not one blank span over its length.
  BeamSpans::Build(
      10.0f, [](float) { return BeamSample{}; }, spans);
  EXPECT_TRUE(spans.empty());

  BeamSpans::Build(10.0f, SteamBetween2And5, spans);
  ASSERT_EQ(spans.size(), 1u);
  // The edge is searched for, not known, so it may be off by 0.25 / 64, about 0.004 m.
  EXPECT_NEAR(spans[0].From, 2.0f, 0.25f / 64);
  EXPECT_NEAR(spans[0].To, 5.0f, 0.25f / 64);
  EXPECT_EQ(spans[0].State, ReactedState::Steam);
  EXPECT_EQ(spans[0].First, Element::Frost);

  // A frost stretch running straight into a triple one: the triple's braid
  // starts in the frost colour that continues from the pair before it.
  BeamSpans::Build(
      8.0f,
      [](float d) {
        // This stretch stops short of 4 and the next one starts at 4, so there is no plain piece
        // between them.
        if (d >= 1.0f && d < 4.0f) return BeamSample{ReactedState::Blizzard, Element::Frost, {}};
        if (d >= 4.0f && d <= 6.0f)
          return BeamSample{ReactedState::Velmora, Element::Fire, Element::Frost};
        return BeamSample{};
      },
      spans);
  ASSERT_EQ(spans.size(), 2u);
  // Much tighter than the tolerance for an edge's place: wherever the change is found, both spans
  // must use the same point, or a gap would open between them.
  EXPECT_NEAR(spans[0].To, spans[1].From, 1e-6f);
  EXPECT_EQ(spans[1].State, ReactedState::Velmora);
  // The sampler gave fire first and frost second. The order is turned round because the Blizzard
  // span before it has frost as its first element.
  EXPECT_EQ(spans[1].First, Element::Frost);
  EXPECT_EQ(spans[1].Second, Element::Fire);
}

// Calls the ordering step directly, so the size of a gap can be chosen by hand.
TEST(BeamSpans, OrderBraidsContinuesTheNeighbouringPairs) {
  // The elements are those expected of the Velmora span after ordering, not those it is given.
  struct Case {
    std::vector<BeamSpan> spans;
    Element first, second;
  };
  // A gap of 0.0005 still counts as touching, while one of 0.1 does not. The pair before decides
  // the braid's first element; in the second case, with nothing before it, the pair after decides
  // the second one.
  const Case cases[] = {
      // After a fire pair span: the braid starts in fire.
      {{{0, 2, ReactedState::Steam, Element::Fire, Element::None},
        {2.0005f, 4, ReactedState::Velmora, Element::Frost, Element::Fire}},
       Element::Fire,
       Element::Frost},
      // Only a storm pair span after it: the braid ends in storm.
      {{{0, 2, ReactedState::Velmora, Element::Storm, Element::Fire},
        {2, 4, ReactedState::Plasma, Element::Storm, Element::None}},
       Element::Fire,
       Element::Storm},
      // A gap on both sides: kept as it is.
      {{{0, 2, ReactedState::Steam, Element::Fire, Element::None},
        {2.1f, 4, ReactedState::Velmora, Element::Frost, Element::Fire}},
       Element::Frost,
       Element::Fire},
  };
  // Taken by value, since OrderBraids changes the spans in place and the table is const.
  for (Case c : cases) {
    BeamSpans::OrderBraids(c.spans);
    // Each case holds exactly one Velmora span, in either place.
    const BeamSpan& braid = c.spans[0].State == ReactedState::Velmora ? c.spans[0] : c.spans[1];
    EXPECT_EQ(braid.First, c.first);
    EXPECT_EQ(braid.Second, c.second);
  }
}

TEST(BeamSpans, QueriesOverASpanList) {
  // Chosen for the edge cases: two spans meet at 3, there is a gap from 5 to 6, and the two
  // Blizzard spans are both 2 long.
  const std::vector<BeamSpan> spans = {
      {1, 3, ReactedState::Blizzard, Element::Frost, Element::None},
      {3, 5, ReactedState::Plasma, Element::Fire, Element::None},
      {6, 8, ReactedState::Blizzard, Element::Frost, Element::None},
  };
  BeamSpan found;
  EXPECT_TRUE(BeamSpans::At(spans, 3.0f, found));  // exactly at a To
  // Both the first and the second span contain 3.0, and the earlier one is returned.
  EXPECT_EQ(found.State, ReactedState::Blizzard);
  EXPECT_FALSE(BeamSpans::At(spans, 5.5f, found));
  // A miss resets the result, so the Blizzard span found just before does not linger in it.
  EXPECT_EQ(found, BeamSpan{});
  // The first of equally long spans wins.
  EXPECT_TRUE(BeamSpans::Longest(spans, ReactedState::Blizzard, found));
  EXPECT_EQ(found.From, 1.0f);
  EXPECT_FALSE(BeamSpans::Longest(spans, ReactedState::Steam, found));
  // Three spans of 2 m on a beam of 10 m are 6 / 10. A beam of no length gives 0 instead of a
  // division by zero.
  EXPECT_FLOAT_EQ(BeamSpans::Coverage(spans, 10.0f), 0.6f);
  EXPECT_EQ(BeamSpans::Coverage(spans, 0.0f), 0.0f);
  // Frost is the span's first element, so the answer is its second, which a pair span leaves at
  // None.
  EXPECT_EQ(BeamSpans::Other(spans[0], Element::Frost), Element::None);

  // Brackets the limit: 4.9 of 10 m in Velmora is too little, exactly half is enough, and a beam
  // of no length is never braided.
  const std::vector<BeamSpan> under = {
      {0, 4.9f, ReactedState::Velmora, Element::Fire, Element::Frost}};
  const std::vector<BeamSpan> half = {
      {0, 5.0f, ReactedState::Velmora, Element::Fire, Element::Frost}};
  EXPECT_FALSE(BeamSpans::Braided(under, 10.0f));
  EXPECT_TRUE(BeamSpans::Braided(half, 10.0f));
  EXPECT_FALSE(BeamSpans::Braided(half, 0.0f));
}

TEST(BeamSpans, EdgePointsSeamEachInnerSpanEdge) {
  // The old value must be gone afterwards, or the count below would be five instead of four.
  std::vector<float> points{99.0f};
  BeamSpans::EdgePoints({{2, 5, ReactedState::Steam, Element::Frost, Element::None}}, 10.0f, 0.02f,
                        points);
  ASSERT_EQ(points.size(), 4u);
  // Each edge gets one point 0.02 before it and one 0.02 after it, so 2 gives 1.98 and 2.02.
  const float expected[] = {1.98f, 2.02f, 4.98f, 5.02f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(points[i], expected[i], kNear);

  // Edges at the beam's ends get no seam; a tiny span's seams stop at its
  // middle and a point never goes back.
  BeamSpans::EdgePoints({{0, 3, ReactedState::Steam, Element::Frost, Element::None},
                         {3, 3.01f, ReactedState::Plasma, Element::Fire, Element::None},
                         {9, 10, ReactedState::Steam, Element::Frost, Element::None}},
                        10.0f, 0.02f, points);
  // Strictly rising, so two equal points in a row would fail as well.
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i], points[i - 1]);
  // The edge at 3 gives 2.98 and 3.02. The span up to 3.01 has its middle at 3.005, and points
  // held there would go back behind 3.02, so only 3.03 is left of it. The edge at 9 gives the last
  // two, and the ends at 0 and 10 give none.
  const std::vector<float> kept = {2.98f, 3.02f, 3.03f, 8.98f, 9.02f};
  ASSERT_EQ(points.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(points[i], kept[i], kNear);
}

// Fills one gradient again and again, so each count also shows that the keys of the fill before
// are gone.
TEST(BeamPaint, KeysFollowTheSpansAndFitInEight) {
  // No span below has this colour, so a plain key cannot be mistaken for a painted one.
  const Color plain = ElementPalette::Storm;
  platform::Gradient gradient;

  // No span: one plain key, the one at 0 dropped as the same as at 1.
  BeamPaint::Fill(gradient, {}, 10.0f, plain, &Flat);
  ASSERT_EQ(gradient.ColorKeys().size(), 1u);
  EXPECT_EQ(gradient.ColorKeys()[0].Time, 1.0f);
  EXPECT_EQ(gradient.Evaluate(0.3f), plain);

  // A frost field across the middle: plain at the entry, blizzard 0.001
  // after it and at the exit, plain 0.001 after the exit.
  BeamPaint::Fill(gradient, {{3, 7, ReactedState::Blizzard, Element::Frost, Element::None}}, 10.0f,
                  plain, &Flat);
  const auto& keys = gradient.ColorKeys();
  ASSERT_EQ(keys.size(), 4u);
  // Times are shares of the beam's length: the entry at 3 of 10 m is 0.3. The second key 0.001
  // later turns the blend between two colours into a sharp edge.
  const float times[] = {0.3f, 0.301f, 0.7f, 0.701f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(keys[i].Time, times[i], kNear);
  const Color blizzard = ElementPalette::Blizzard;
  EXPECT_EQ(keys[0].Rgb, platform::Vector3(plain));
  EXPECT_EQ(keys[1].Rgb, platform::Vector3(blizzard));
  EXPECT_EQ(keys[2].Rgb, platform::Vector3(blizzard));
  EXPECT_EQ(keys[3].Rgb, platform::Vector3(plain));
  // There are as many alpha keys as colour keys, so opacity can follow the same edges.
  EXPECT_EQ(gradient.AlphaKeys().size(), 4u);

  // Two touching spans of one colour share the key where they meet.
  BeamPaint::Fill(gradient,
                  {{3, 5, ReactedState::Blizzard, Element::Frost, Element::None},
                   {5, 7, ReactedState::Blizzard, Element::Frost, Element::None}},
                  10.0f, plain, &Flat);
  // The keys lie at 0.3, 0.301, 0.5, 0.7 and 0.701. Spans of different colours would need a pair
  // of keys at 0.5.
  ASSERT_EQ(gradient.ColorKeys().size(), 5u);
  EXPECT_NEAR(gradient.ColorKeys()[2].Time, 0.5f, kNear);
  EXPECT_NEAR(gradient.ColorKeys()[3].Time, 0.7f, kNear);

  // Three apart need twelve keys: the shortest (the first of the two
  // shortest) gives way and the other two fit in eight.
  BeamPaint::Fill(gradient,
                  {{1, 2, ReactedState::Blizzard, Element::Frost, Element::None},
                   {3, 4, ReactedState::Plasma, Element::Fire, Element::None},
                   {5, 6.5f, ReactedState::Steam, Element::Fire, Element::None}},
                  10.0f, plain, &Flat);
  // Four keys for each of the two spans left. The first two spans are both 1 m long and the third
  // 1.5 m, so the span from 1 to 2 m is dropped and the keys start at 0.3.
  ASSERT_EQ(gradient.ColorKeys().size(), 8u);
  EXPECT_NEAR(gradient.ColorKeys()[0].Time, 0.3f, kNear);
  EXPECT_EQ(gradient.ColorKeys()[1].Rgb, platform::Vector3(ElementPalette::Plasma));
  // This is 1.5 m, inside the dropped span, which is now painted as plain beam.
  EXPECT_EQ(gradient.Evaluate(0.15f), plain);

  // At reads a braid from its start to its end colour.
  const std::vector<BeamSpan> braid = {
      {2, 6, ReactedState::Velmora, Element::Fire, Element::Frost}};
  // Uses the view's own colours, because Flat gives both ends the same one and would hide the
  // blend. The point at 4 m is halfway from 2 to 6, so it is half fire and half frost.
  const Color mid = BeamPaint::At(braid, 4.0f, plain, &EffectView::BeamColours);
  const Color expected = (ElementPalette::Fire + ElementPalette::Frost) * 0.5f;
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(mid[c], expected[c], kNear);
  EXPECT_EQ(BeamPaint::At(braid, 7.0f, plain, &EffectView::BeamColours), plain);
}

// Gives the tests a beam view with a line and two of the four reaction rigs, and a world into
// which effects can be put by hand.
class BeamViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEffectAssets();
    platform::Assets::RegisterTemplate("Test/Beam", [](platform::GameObject& root) {
      auto& line = platform::GameObject::Create("Line", &root.Transform())
                       .AddComponent<platform::LineRenderer>();
      auto& steam = platform::GameObject::Create("Steam", &root.Transform())
                        .AddComponent<platform::ParticleSystem>();
      // An offset across the beam, so the test can tell that placing the rig moves it along the
      // beam only.
      steam.Transform().SetLocalPosition(platform::Vector3(0.3f, 0.2f, 0.0f));
      auto& plasma = platform::GameObject::Create("Plasma", &root.Transform())
                         .AddComponent<platform::ParticleSystem>();
      for (platform::ParticleSystem* rig : {&steam, &plasma}) {
        // The settings are read, changed and set again. With PlayOnAwake off, a rig that plays was
        // started by the view and not by its own creation.
        platform::MainModule main = rig->Main();
        main.PlayOnAwake = false;
        rig->SetMain(main);
      }
      EffectView::Authored a;
      a.Beam = &line;
      // Only Steam and Plasma have a system here. The Blizzard and Velmora lists stay empty.
      a.SteamRig = {&steam};
      a.PlasmaRig = {&plasma};
      root.AddComponent<EffectView>(std::move(a));
    });
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(1.0 / 60.0);
  }

  // A beam of 10 m along x, so a distance along it is simply a difference in x, and a tenth of
  // that is a time on its gradient.
  sim::EffectState& Beam(Element element) {
    auto beam = std::make_shared<sim::EffectState>();
    beam->Source = sim::AbilityId::ArcBeam;
    beam->Body = sim::Body::Beam;
    beam->Element = element;
    beam->OwnerId = 1;
    beam->Radius = sim::FromSingle(0.05f);
    beam->Length = 10;
    beam->Direction = {1, 0};
    return simulation->World().AddEffect(beam);
  }

  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

// Shows the same beam twice through one view, before and after a field is laid across it, so the
// second half also covers the change from a plain line to a painted one.
TEST_F(BeamViewTest, ABeamIsPaintedByTheAreasItCrossesAndPlacesTheirRigs) {
  sim::EffectState& beam = Beam(Element::Fire);
  auto& object = *platform::Assets::Instantiate("Test/Beam");
  EffectView& view = *object.GetComponent<EffectView>();
  auto* line = object.Transform().Find("Line")->GameObject().GetComponent<platform::LineRenderer>();
  auto* steam =
      object.Transform().Find("Steam")->GameObject().GetComponent<platform::ParticleSystem>();
  auto* plasma =
      object.Transform().Find("Plasma")->GameObject().GetComponent<platform::ParticleSystem>();

  // Crossing nothing: one line in the element's colour, rigs off.
  view.Show(loop.get(), beam, 1.0f);
  // Four times the beam's radius of 0.05.
  EXPECT_FLOAT_EQ(line->WidthMultiplier(), 0.2f);
  // Only the two ends, as there is no span edge to seam.
  EXPECT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->ColorGradient().ColorKeys().size(), 1u);
  EXPECT_EQ(line->ColorGradient().Evaluate(0.5f), ElementPalette::Fire);
  EXPECT_FALSE(steam->IsPlaying());
  EXPECT_FALSE(plasma->IsPlaying());
  EXPECT_TRUE(view.BeamStretches().empty());

  // A frost field between 2 and 5 m (its edge reached by the beam's radius).
  auto field = std::make_shared<sim::EffectState>();
  field->Source = sim::AbilityId::GlacialField;
  field->Body = sim::Body::Zone;
  field->Element = Element::Frost;
  field->OwnerId = 1;
  field->Position = {sim::FromSingle(3.5f), 0};
  // The field's 1.45 and the beam's 0.05 add up to 1.5 around 3.5, which gives the stretch from 2
  // to 5 m.
  field->Radius = sim::FromSingle(1.45f);
  simulation->World().AddEffect(field);
  // Moves the world on by a tick by hand, so the second Show sees the new field at a new tick
  // without a full simulation step.
  simulation->World().Tick += 1;
  view.Show(loop.get(), beam, 1.0f);
  ASSERT_EQ(view.BeamStretches().size(), 1u);
  // The beam's fire meets the field's frost.
  EXPECT_EQ(view.BeamStretches()[0].State, ReactedState::Steam);
  EXPECT_TRUE(steam->IsPlaying());
  EXPECT_FALSE(plasma->IsPlaying());
  // The place along the beam is counted from its middle: the stretch is centred on 3.5 m and the
  // beam on 5 m, which leaves -1.5.
  EXPECT_NEAR(steam->Transform().LocalPosition().z, -1.5f, 0.01f);
  EXPECT_FLOAT_EQ(steam->Transform().LocalPosition().x, 0.3f);
  EXPECT_FLOAT_EQ(steam->Transform().LocalPosition().y, 0.2f);
  // The two ends and two seam points for each of the stretch's two edges.
  ASSERT_EQ(line->PositionCount(), 6);
  const float seams[] = {0.0f, 1.98f, 2.02f, 4.98f, 5.02f, 10.0f};
  // Taken from the line's first point, so the check does not depend on where the beam starts in
  // the world.
  const platform::Vector3 origin = line->Positions()[0];
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(line->Positions()[static_cast<std::size_t>(i)].x - origin.x, seams[i], 0.01f);
  // 0.35 is 3.5 m, inside the field, and 0.8 is 8 m, well past it, where the element's own colour
  // returns.
  EXPECT_EQ(line->ColorGradient().Evaluate(0.35f), ElementPalette::Steam);
  EXPECT_EQ(line->ColorGradient().Evaluate(0.8f), ElementPalette::Fire);

  platform::Destroy(object);
}

// Checks the real catalogue templates for what the fixture sets up by hand: a single system for
// each reaction, none of them playing by itself.
TEST_F(BeamViewTest, TheCataloguesBeamsCarryAQuietRigForEachReaction) {
  for (const char* name : {"Effects/Storm/Beam", "Effects/Body/Beam"}) {
    platform::GameObject& object = *platform::Assets::Instantiate(name);
    // A reference into the component, so it must not be used after the Destroy at the end of the
    // loop.
    const EffectView::Authored& a = object.GetComponent<EffectView>()->Authoring();
    for (const EffectView::Systems* rig :
         {&a.SteamRig, &a.PlasmaRig, &a.BlizzardRig, &a.VelmoraRig}) {
      // Has to be an ASSERT, because the next line reads the first entry, which an empty list does
      // not have.
      ASSERT_EQ(rig->size(), 1u) << name;
      EXPECT_FALSE((*rig)[0].Get()->Main().PlayOnAwake) << name;
    }
    platform::Destroy(object);
  }
}

}  // namespace
