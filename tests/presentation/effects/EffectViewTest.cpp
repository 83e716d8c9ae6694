// Effect views over a small world: lingering, pooling and restoring, shape,
// placement and tint; the moments and arcs they and the world view play;
// and the world view's bindings in the hub, effigies' among them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/TreeOrder.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Color;
using sim::AbilityId;
using sim::Body;
using sim::EffectState;
using sim::Element;

constexpr double kFrame = 1.0 / 60.0;

// The property must be set on the block and hold a float: the result of Get is dereferenced
// directly, and std::get throws std::bad_variant_access for a value of another type.
float Float(const platform::PropertyBlock& block, const char* name) {
  return std::get<float>(*block.Get(name));
}

// A ground view: a footprint, one white system tinted by the element look,
// one untinted, and a light.
void BuildGround(platform::GameObject& root, float linger) {
  auto& footprint = platform::GameObject::Create("Footprint", &root.Transform())
                        .AddComponent<platform::MeshRenderer>(
                            platform::Assets::Find<platform::Mesh>("Quad"),
                            std::make_shared<platform::Material>("Velmora/Unlit"));
  auto& tinted = platform::GameObject::Create("Motes", &root.Transform())
                     .AddComponent<platform::ParticleSystem>();
  platform::MainModule main = tinted.Main();
  // White is written explicitly so that the tint tests can read their factor straight off the
  // result: white shown at alpha 0.5 has to come back as 0.5 on every channel.
  main.StartColor = platform::MinMaxGradient(Color(1, 1, 1, 1));
  tinted.SetMain(main);
  auto& plain = platform::GameObject::Create("Haze", &root.Transform())
                    .AddComponent<platform::ParticleSystem>();
  // Haze takes the same main module as Motes, so the two systems differ in their settings only by
  // Motes being listed in Tinted below.
  plain.SetMain(main);
  auto& light =
      platform::GameObject::Create("Light", &root.Transform()).AddComponent<platform::Light>();
  EffectView::Authored a;
  a.Footprint = &footprint;
  a.Tinted = {&tinted};
  a.ElementLook = true;
  a.Light = &light;
  // The authored linger goes in as given, even when it is shorter than the view will accept; the
  // first test relies on that.
  a.LingerSeconds = linger;
  root.AddComponent<EffectView>(std::move(a));
}

// Runs effect views against a small simulation without the world view. Each test puts records into
// the world by hand, shows a view from them and steps the host, which moves the views' time on.
class EffectViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEffectAssets();  // copy hooks and the stand-in meshes
    // The two templates lie on either side of the 0.4 s floor for ground views: 0.1 s has to be
    // raised to it, while 1.5 s has to stay as authored.
    platform::Assets::RegisterTemplate("Test/Brief",
                                       [](platform::GameObject& r) { BuildGround(r, 0.1f); });
    platform::Assets::RegisterTemplate("Test/Long",
                                       [](platform::GameObject& r) { BuildGround(r, 1.5f); });
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    // The loop is given a bare pointer and does not own the simulation, so the simulation has to
    // be built first and outlive it.
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kFrame);
  }

  // Adds an effect record without any event. Tests go on changing the returned record (its ticks,
  // its reaction, its end), and a view shown from it reads those changes. Owner 1 and radius 2 are
  // relied on later, for the seated member's rule and for the sizes worked out from the radius.
  EffectState& Add(AbilityId source, Body body, Element element, sim::Vec2 at = {}) {
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Body = body;
    effect->Element = element;
    effect->OwnerId = 1;
    effect->Radius = 2;
    effect->Position = at;
    return simulation->World().AddEffect(effect);
  }

  // Makes a copy outside any pool, so its object is destroyed after its linger rather than put by.
  // The named template must carry an EffectView on its root object, since the component is
  // dereferenced at once.
  EffectView& Make(const char* name) {
    return *platform::Assets::Instantiate(name)->GetComponent<EffectView>();
  }

  // Members are destroyed in reverse order, so the loop goes before the simulation it points to,
  // and the platform that holds the game objects goes last.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

TEST_F(EffectViewTest, AGroundLeavingZoneLingersAtLeastFourTenthsOfASecond) {
  EffectState& field = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  for (const auto& [name, linger] : {std::pair{"Test/Brief", 0.4f}, std::pair{"Test/Long", 1.5f}}) {
    EffectView& view = Make(name);
    // The view is expected to be destroyed during the test, so later checks go through a Ref,
    // which turns null with its object, and not through the plain reference.
    const platform::Ref<EffectView> ref(&view);
    view.Show(loop.get(), field, 1.0f);
    view.End();
    EXPECT_TRUE(view.Ended());
    EXPECT_FLOAT_EQ(view.LingerSeconds(), linger);
    // The first step stops 0.1 s short of the linger and the next goes 0.05 s past it. For the
    // brief template that is 0.3 s, still there, then 0.45 s, over. One more frame passes before
    // the object must be gone.
    host.Step(linger - 0.1);
    EXPECT_NE(ref.Get(), nullptr) << name;
    host.Step(0.15);
    host.Step(kFrame);
    EXPECT_EQ(ref.Get(), nullptr) << name;
  }
}

TEST_F(EffectViewTest, ARestoredViewKeepsNothingOfItsLastEffect) {
  EffectViewPool pool(8);
  EffectState& first = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  EffectView* view = pool.Take("Test/Brief");
  ASSERT_NE(view, nullptr);
  view->Show(loop.get(), first, 1.0f);
  view->SetReactionPoint({1, 1, 1});
  // The first reaction point holds: a second call while the view shows the same effect changes
  // nothing, so the point stays at (1, 1, 1).
  view->SetReactionPoint({5, 5, 5});
  EXPECT_EQ(*view->ReactionPoint(), platform::Vector3(1, 1, 1));
  view->SetOverlapThird(sim::Capsule(sim_testing::At(0, 0), sim_testing::At(1, 0), 1));
  view->End();
  // Restoring is refused with an exception while the view still lingers, because its last effect
  // is still on screen. Ending a view does not by itself make it ready for reuse.
  EXPECT_THROW(view->RestoreForReuse(), std::logic_error);
  EXPECT_EQ(pool.Take("Test/Brief") == view, false);  // still lingering: a second view
  // Half a second is past the 0.4 s floor. A pooled view is then switched off and kept, where an
  // unpooled one would be destroyed, so the pointer held here stays good.
  host.Step(0.5);
  EXPECT_TRUE(view->ReuseReady());
  EXPECT_FALSE(view->GameObject().ActiveSelf());
  // The second record stands four units along x from the first, so a view that kept its old place
  // would fail the position check at the end.
  EffectState& second =
      Add(AbilityId::GlacialField, Body::Zone, Element::Frost, sim_testing::At(4, 0));
  EffectView* again = pool.Take("Test/Brief");
  // The extra view taken during the linger was not ended and is still in use, so the first view is
  // the one the pool can hand back.
  EXPECT_EQ(again, view);
  EXPECT_EQ(pool.Reused(), 1);
  again->Show(loop.get(), second, 1.0f);
  EXPECT_FALSE(again->ReactionPoint().has_value());
  EXPECT_FALSE(again->Ended());
  EXPECT_EQ(again->State()->Id, second.Id);
  EXPECT_TRUE(again->GameObject().ActiveSelf());
  EXPECT_NEAR(again->Transform().Position().x, game::SimSpace::ToWorld(second.Position, 0).x,
              1e-5f);
}

TEST_F(EffectViewTest, NineOrbsOfOneTemplateGiveEightPooledViewsAndOneCopy) {
  EffectViewPool orbs(24);
  std::vector<EffectView*> taken;
  // The pool has room for 24, but one template may fill just eight places of it. The ninth request
  // still gets a view, a plain copy that is counted as overflow and left out of both Created and
  // Count.
  for (int i = 0; i < 9; ++i) taken.push_back(orbs.Take("Test/Brief"));
  EXPECT_EQ(orbs.Created(), 8);
  EXPECT_EQ(orbs.Overflow(), 1);
  EXPECT_EQ(orbs.Count(), 8);
  EXPECT_FALSE(taken.back()->Pooled());
  EffectState& orb = Add(AbilityId::LightningOrb, Body::Zone, Element::Storm);
  taken[3]->Show(loop.get(), orb, 1.0f);
  taken[3]->End();
  host.Step(0.5);
  // Of the eight pooled views, one has been shown, ended and waited out, so the pool has exactly
  // one candidate and must return that very view.
  EXPECT_EQ(orbs.Take("Test/Brief"), taken[3]);
  EXPECT_EQ(orbs.Reused(), 1);
  // A full pool answers copies for any template.
  EffectViewPool small(2);
  small.Take("Test/Brief");
  small.Take("Test/Brief");
  // Here the pool's own size is the limit, not the share of one template: two places are taken, so
  // even a template not asked for before gets an unpooled copy.
  EXPECT_FALSE(small.Take("Test/Long")->Pooled());
  EXPECT_EQ(small.Overflow(), 1);
  small.Clear();
  EXPECT_EQ(small.Count(), 0);
  small.Take("Test/Long");
  // Clear empties the places but keeps the running total. Two views made before it and one after
  // give three; the overflow copy is not counted.
  EXPECT_EQ(small.Created(), 3);
}

TEST_F(EffectViewTest, DischargeViewsAreWarmedHiddenOnlyOnce) {
  EffectViewPool discharges(8);
  discharges.PrepareDischarge("Test/Brief", 4);
  EXPECT_EQ(discharges.Created(), 4);
  EXPECT_EQ(discharges.ReadyCount(), 4);
  // Preparing asks for a number of ready views, not for more of them: with four already waiting,
  // the same request makes none.
  discharges.PrepareDischarge("Test/Brief", 4);
  EXPECT_EQ(discharges.Created(), 4);
}

// Each element's projectile view made ahead (as a run's world view makes
// them) against a copy made as the bolt starts, shown from the same record:
// object by object, system by system and particle by particle.
TEST_F(EffectViewTest, AProjectileViewMadeAheadShowsWhatAFreshCopyShows) {
  const std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm}) {
    SCOPED_TRACE(::testing::Message() << "element " << static_cast<int>(element));
    const std::string& name = library->ElementalView(element, EffectLook::ElementView::Projectile);
    ASSERT_FALSE(name.empty());
    EffectViewPool ahead(8);
    EffectViewPool fresh(8);
    // A copy of the global stream taken before the preparation. If making views ahead drew any
    // seed, the two streams would give different next numbers. The check itself draws one number
    // from the global stream.
    platform::Random before = platform::Random::Global();
    ahead.Prepare(name, 3);
    // The repeated request must find its three views ready and add none, which the count of three
    // below confirms.
    ahead.Prepare(name, 3);
    EXPECT_EQ(platform::Random::Global().NextUInt(), before.NextUInt())
        << "made ahead, the presentation stream is where it was";
    EXPECT_EQ(ahead.Created(), 3);
    EXPECT_EQ(ahead.ReadyCount(), 3);

    // Both views are shown from this one record, so a difference between them can't come from the
    // effect's own data.
    EffectState& bolt = Add(AbilityId::Fireball, Body::Projectile, element, sim_testing::At(2, 1));
    bolt.Velocity = sim_testing::At(6, 0);
    // The stream is saved before the first view is shown and put back before the second, so both
    // draw their particle seeds from the same starting point. Without the rewind every seed would
    // differ and the particle comparison would mean nothing.
    const platform::Random stream = platform::Random::Global();
    EffectView* taken = ahead.Take(name);
    ASSERT_NE(taken, nullptr);
    taken->Show(loop.get(), bolt, 1.0f);
    platform::Random afterAhead = platform::Random::Global();
    platform::Random::Global() = stream;
    EffectView* copy = fresh.Take(name);
    ASSERT_NE(copy, nullptr);
    copy->Show(loop.get(), bolt, 1.0f);
    // Equal next numbers show that both streams have moved on equally far. A view made ahead
    // therefore leaves the seeds of whatever is shown after it unchanged.
    EXPECT_EQ(platform::Random::Global().NextUInt(), afterAhead.NextUInt())
        << "as many seeds drawn as a fresh copy draws";
    EXPECT_EQ(ahead.Reused(), 1);
    EXPECT_EQ(ahead.Created(), 3) << "no copy beside the ones made ahead";

    // The first pass compares the views as just shown, before time moves. The second compares them
    // three steps later, once the systems have emitted.
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      const auto left = presentation_tests::InTreeOrder(taken->GameObject());
      const auto right = presentation_tests::InTreeOrder(copy->GameObject());
      std::size_t shown = left.size();
      if (element == Element::Storm && frame == 0) {
        // A storm bolt made ahead carries its lines already, hidden; a
        // fresh copy makes them when it first lays its bolt.
        ASSERT_EQ(left.size(), right.size() + 2 + StormBolt::MostForks);
        // The extra lines come last in tree order, as direct children of the view's root. Objects
        // before them therefore keep the same index in both lists, and the comparison below can
        // pair them by position.
        for (std::size_t i = right.size(); i < left.size(); ++i) {
          EXPECT_EQ(left[i]->Transform().Parent(), &taken->Transform());
          for (const platform::Renderer* line : left[i]->GetComponents<platform::Renderer>())
            EXPECT_FALSE(line->Enabled()) << left[i]->Name();
        }
        // The extra lines have been checked on their own, so the pairwise comparison stops where
        // the fresh copy ends. On the second pass the fresh copy has made its lines too, and both
        // lists must have full and equal length.
        shown = right.size();
      }
      ASSERT_EQ(shown, right.size());
      int particles = 0;
      for (std::size_t i = 0; i < shown; ++i) {
        const platform::GameObject& a = *left[i];
        const platform::GameObject& b = *right[i];
        EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf()) << a.Name();
        EXPECT_EQ(a.Transform().Position(), b.Transform().Position()) << a.Name();
        EXPECT_EQ(a.Transform().LocalScale(), b.Transform().LocalScale()) << a.Name();
        const auto x = a.GetComponents<platform::ParticleSystem>();
        const auto y = b.GetComponents<platform::ParticleSystem>();
        ASSERT_EQ(x.size(), y.size()) << a.Name();
        for (std::size_t k = 0; k < x.size(); ++k) {
          EXPECT_EQ(x[k]->RandomSeed(), y[k]->RandomSeed()) << a.Name();
          EXPECT_EQ(x[k]->IsPlaying(), y[k]->IsPlaying()) << a.Name();
          EXPECT_EQ(x[k]->Main().StartColor.ColorMax, y[k]->Main().StartColor.ColorMax);
          EXPECT_EQ(x[k]->Main().StartSize.ConstantMax, y[k]->Main().StartSize.ConstantMax);
          // This has to be an assertion that stops the test, because the loop below reads both
          // particle lists by the same index.
          ASSERT_EQ(x[k]->ParticleCount(), y[k]->ParticleCount()) << a.Name();
          for (int p = 0; p < x[k]->ParticleCount(); ++p) {
            const auto& m = x[k]->Particles()[static_cast<std::size_t>(p)];
            const auto& n = y[k]->Particles()[static_cast<std::size_t>(p)];
            EXPECT_EQ(m.Position, n.Position);
            EXPECT_EQ(m.Velocity, n.Velocity);
            EXPECT_EQ(m.StartSize3D, n.StartSize3D);
            EXPECT_EQ(m.StartColor, n.StartColor);
            EXPECT_EQ(m.RemainingLifetime, n.RemainingLifetime);
            ++particles;
          }
        }
      }
      if (frame == 1) {
        // Guards against an empty comparison: two views without particles would agree on
        // everything above.
        EXPECT_GT(particles, 0) << "the bolts emit";
      }
      host.Step(kFrame, 3);
    }
    ahead.Clear();
    fresh.Clear();
  }
}

TEST_F(EffectViewTest, FallProgressAndFootprintYaw) {
  EffectState& meteor = Add(AbilityId::Inferno, Body::Burst, Element::Fire);
  meteor.StartTick = 50;
  meteor.FireTick = 100;
  // The fall takes the last 12 ticks before the fire tick, not the whole wait from tick 50. It
  // starts at 100 - 12 = 88, so tick 94 is 6 / 12, or half way.
  EXPECT_EQ(EffectView::BurstFallTicks(meteor), 12);
  EXPECT_FLOAT_EQ(EffectView::BurstProgress(meteor, 88.0f), 0.0f);
  EXPECT_FLOAT_EQ(EffectView::BurstProgress(meteor, 94, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(EffectView::BurstProgress(meteor, 100.0f), 1.0f);
  EffectState& nova = Add(AbilityId::FrostShell, Body::Burst, Element::Frost);
  // A burst without a delay starts and fires on the same tick, so there is no span to divide by.
  // Its progress is 1 at any tick, even at 3, before its fire tick of 10.
  nova.StartTick = nova.FireTick = 10;
  ASSERT_EQ(sim::AbilityCatalog::Get(AbilityId::FrostShell).Delay, sim::SimScalar::Zero);
  EXPECT_FLOAT_EQ(EffectView::BurstProgress(nova, 3.0f), 1.0f);
  // A zero direction has no angle and gives a yaw of 0, the same as one along x. A quarter turn
  // towards the simulation's y gives -90, so the yaw runs opposite to the angle in simulation
  // space.
  EXPECT_FLOAT_EQ(TelegraphView::FootprintYaw({}), 0.0f);
  EXPECT_FLOAT_EQ(TelegraphView::FootprintYaw(sim_testing::At(1, 0)), 0.0f);
  EXPECT_FLOAT_EQ(TelegraphView::FootprintYaw(sim_testing::At(0, 1)), -90.0f);
  // The size is the full width, not the radius: a burst of radius 2 has a footprint of 4 by 4.
  const sim::Vec2 size = EffectView::FootprintSize(meteor);
  EXPECT_EQ(size.X, sim::SimScalar(4));
  EXPECT_EQ(size.Y, sim::SimScalar(4));
}

TEST_F(EffectViewTest, AMeteorFootprintIsAGlowMarkerFlashingWithItsFall) {
  EffectState& meteor = Add(AbilityId::Meteor, Body::Burst, Element::Fire);
  const int fall = EffectView::BurstFallTicks(meteor);
  ASSERT_EQ(fall, 24);
  meteor.StartTick = 0;
  meteor.FireTick = 24;
  // With a fall of 24 ticks that fires at tick 24, tick 12 is its middle, hence the 0.5 for flash
  // and progress below. The tick is set before Show because the values are read straight after it,
  // with no frame in between.
  simulation->World().Tick = 12;
  EffectView& view = Make("Test/Brief");
  view.Show(loop.get(), meteor, 1.0f);
  const auto* footprint =
      view.Transform().Find("Footprint")->GameObject().GetComponent<platform::MeshRenderer>();
  const platform::PropertyBlock& block = footprint->GetPropertyBlock();
  EXPECT_FLOAT_EQ(Float(block, "_Ring"), 0.0f);
  EXPECT_FLOAT_EQ(Float(block, "_Fill"), 0.0f);
  EXPECT_FLOAT_EQ(Float(block, "_Body"), 0.4f);
  EXPECT_FLOAT_EQ(Float(block, "_Flash"), 0.5f);
  EXPECT_FLOAT_EQ(Float(block, "_Progress"), 0.5f);
  EXPECT_FLOAT_EQ(Float(block, "_FillMode"), 0.0f);
  // An edged zone keeps its rim and fill.
  EffectState& field = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  EffectView& zone = Make("Test/Brief");
  zone.Show(loop.get(), field, 1.0f);
  const platform::PropertyBlock& edged = zone.Transform()
                                             .Find("Footprint")
                                             ->GameObject()
                                             .GetComponent<platform::MeshRenderer>()
                                             ->GetPropertyBlock();
  EXPECT_FLOAT_EQ(Float(edged, "_Ring"), 0.12f);
  EXPECT_FLOAT_EQ(Float(edged, "_Fill"), 0.25f);
  EXPECT_FLOAT_EQ(Float(edged, "_Body"), 0.0f);
}

TEST_F(EffectViewTest, OwnerAlphaDimsAnAuthoredWhiteSystemOnAllFourChannels) {
  EffectState& field = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  EffectView& view = Make("Test/Brief");
  view.Show(loop.get(), field, 0.5f);
  // Reads the live system at each call, so the same lambda serves before and after the reaction.
  auto colourOf = [&](const char* name) {
    return view.Transform()
        .Find(name)
        ->GameObject()
        .GetComponent<platform::ParticleSystem>()
        ->Main()
        .StartColor.ColorMax;
  };
  // The listed system is not painted in the frost colour: with an element look, authored white
  // stays and just the owner's alpha is applied. The footprint does take the element's colour, as
  // the check below shows.
  EXPECT_EQ(colourOf("Motes"), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(colourOf("Haze"), Color(0.5f, 0.5f, 0.5f, 0.5f));
  const Color frost = ElementPalette::Frost;
  EXPECT_EQ(view.FootprintColour(), frost * 0.5f);
  // A reaction drops the authored look for the reaction's colour.
  field.Reacted = sim::ReactedState::Steam;
  // The reaction was written to the record with no event to announce it; the view notices it by
  // itself on its next frame. The owner's alpha is still applied to the new colour.
  host.Step(kFrame);
  EXPECT_EQ(colourOf("Motes"), ElementPalette::Steam * 0.5f);
}

TEST_F(EffectViewTest, AConfirmedBurstsImpactIsDrawnByAgeAndRestartsWhenTheAgeGoesBack) {
  EffectState& nova = Add(AbilityId::FrostNova, Body::Burst, Element::Frost);
  // The catalogue's own burst template is used here because the test looks for its Explosion/Blast
  // system, which the small test templates don't have.
  EffectView& view =
      *platform::Assets::Instantiate("Effects/Body/Burst")->GetComponent<EffectView>();
  view.Show(loop.get(), nova, 1.0f);
  // The record is ended before the impact starts, as it would be once the simulation has confirmed
  // the burst.
  nova.End(sim::EndReason::Fired);
  view.StartConfirmedBurstImpact(nova);
  EXPECT_TRUE(view.Ended());
  const auto* blast = view.Transform()
                          .Find("Explosion/Blast")
                          ->GameObject()
                          .GetComponent<platform::ParticleSystem>();
  EXPECT_FALSE(blast->IsPlaying());  // the caller drives it
  view.DrawConfirmedBurstImpact(0.5f);
  EXPECT_NEAR(blast->Time(), 0.5f, 1e-4f);
  // The argument is an age since the impact, not a time step. Drawing the same age twice must
  // leave the system at 0.5 s rather than move it on to 1.0 s.
  view.DrawConfirmedBurstImpact(0.5f);
  EXPECT_NEAR(blast->Time(), 0.5f, 1e-4f);
  view.DrawConfirmedBurstImpact(0.55f);
  EXPECT_NEAR(blast->Time(), 0.55f, 1e-4f);
  // An age lower than the one last drawn can't be reached by simulating forwards, so the system
  // starts over and runs up to 0.2 s.
  view.DrawConfirmedBurstImpact(0.2f);
  EXPECT_NEAR(blast->Time(), 0.2f, 1e-4f);
}

TEST(EffectMoments, AnEndShownLateLeavesAShorterCrackOrNone) {
  auto nova = std::make_shared<EffectState>();
  nova->Source = AbilityId::FrostNova;
  nova->Body = Body::Burst;
  nova->Element = Element::Frost;
  nova->Radius = 2;
  nova->End(sim::EndReason::Fired);
  // The last argument is how late the end is shown, and it is taken off the crack's life: 2 s less
  // 0.5 s leaves 1.5 s, and a delay of 2 s leaves nothing to show. The size of 4.4 is 2.2 times
  // the radius of 2.
  const auto crack = EffectMoments::EndMark(*nova, 1.0f, 0.5f);
  ASSERT_TRUE(crack.has_value());
  EXPECT_EQ(crack->Kind, GroundMarkKind::FrostCrack);
  EXPECT_FLOAT_EQ(crack->Life, 1.5f);
  EXPECT_FLOAT_EQ(crack->Size, 4.4f);
  EXPECT_FALSE(EffectMoments::EndMark(*nova, 1.0f, 2.0f).has_value());
  // The source decides too: a frost shell with the same body, element and end leaves no crack,
  // even when shown without delay.
  nova->Source = AbilityId::FrostShell;
  EXPECT_FALSE(EffectMoments::EndMark(*nova, 1.0f, 0.0f).has_value());
}

TEST_F(EffectViewTest, AFlashFreezingFieldShowsItsFreezeBurstAndNoImpact) {
  // Member 1 is the owner that Add writes into its records, so the field below is ended under a
  // rule its owner holds.
  sim_testing::SeatMember(simulation->World(), 1,
                          {sim::FacetCatalog::Get(sim::FacetId::FlashFreeze).Rule});
  const auto library = EffectCatalogue();
  EffectState& field = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  field.End(sim::EndReason::Expired);
  // Counts one-shot effects by object name over the whole scene, not per call, so the counts build
  // up over the test. The final count of one impact depends on the field having added none.
  auto count = [](const char* name) {
    int n = 0;
    for (const OneShotEffect* effect : platform::Objects::FindAll<OneShotEffect>())
      if (effect->GameObject().Name() == name) ++n;
    return n;
  };
  // A false result means no generic impact was played; the freeze burst has taken its place.
  EXPECT_FALSE(
      EffectMoments::Impact(library.get(), &field, &simulation->World(), nullptr, 1.0f, nullptr));
  EXPECT_EQ(count("FreezeBurst"), 1);
  EXPECT_EQ(count("Impact"), 0);
  // A blocked shot shows the generic impact, tinted.
  EffectState& shot = Add(AbilityId::Fireball, Body::Projectile, Element::Fire);
  shot.End(sim::EndReason::Blocked);
  EffectMoments::Impact(library.get(), &shot, &simulation->World(), nullptr, 1.0f, nullptr);
  EXPECT_EQ(count("Impact"), 1);
}

TEST_F(EffectViewTest, ArcsJagByLengthAndStrikesOpenWide) {
  // The jag grows with the arc's length, by a factor of 0.4 at 1 m and 1.5 at 10 m. The two arcs
  // played below have exactly these lengths and must show the same amplitudes.
  EXPECT_FLOAT_EQ(ArcHopView::ScaleJag(ArcHopView::JagMetres, 1.0f), 0.4f * 0.45f);
  EXPECT_FLOAT_EQ(ArcHopView::ScaleJag(ArcHopView::JagMetres, 10.0f), 1.5f * 0.45f);
  const auto library = EffectCatalogue();
  ArcHopView* shortArc = ArcHopView::Play(library->ArcMaterial(), library->ArcHalo(), {0, 1, 0},
                                          {1, 1, 0}, {1, 1, 1, 1});
  ASSERT_NE(shortArc, nullptr);
  EXPECT_FLOAT_EQ(shortArc->JagAmplitude(), 0.4f * 0.45f);
  ArcHopView* longArc = ArcHopView::Play(library->ArcMaterial(), library->ArcHalo(), {0, 1, 0},
                                         {10, 1, 0}, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(longArc->JagAmplitude(), 1.5f * 0.45f);
  EXPECT_FLOAT_EQ(longArc->ForkLength(), 3.0f);
  ArcHopView* strike = ArcHopView::Strike(library->ArcMaterial(), library->ArcHalo(), {0, 1, 0},
                                          {0, 0, 3}, {1, 1, 1, 1}, 0.0f, 0.26f);
  // A strike starts 2.4 times as wide as the width it is given: 0.26 becomes 0.624.
  EXPECT_FLOAT_EQ(strike->ShownWidth(), 0.26f * 2.4f);
  EXPECT_FLOAT_EQ(ArcHopView::WidthAt(0.3f, 0.24f, 0.24f, 0.0f, 1.0f), 0.15f);
  // A standard arc holds its colour for its first 30 %, then goes home.
  host.Step(0.05);
  EXPECT_EQ(shortArc->Bolt()->Core()->ColorGradient().Evaluate(0.0f), Color(1, 1, 1, 1));
  // Together with the step above this makes 0.3 s, by which time both arcs have run out. They are
  // switched off and back in their pool, not destroyed, so the pointers can be compared with the
  // next arc.
  host.Step(0.25);
  EXPECT_FALSE(shortArc->GameObject().ActiveSelf());
  EXPECT_FALSE(longArc->GameObject().ActiveSelf());
  // Arcs of that key come back from the pool without making another.
  const int made = ChainEffectPool::At({}).Made();
  ArcHopView* reused = ArcHopView::Play(library->ArcMaterial(), library->ArcHalo(), {0, 1, 0},
                                        {1, 1, 0}, {1, 1, 1, 1});
  EXPECT_TRUE(reused == shortArc || reused == longArc);
  EXPECT_EQ(ChainEffectPool::At({}).Made(), made);
}

// The world view of the hub, bound to effects put into its world by hand.
class EffectBindingsTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    // The dressing has to be set before the hub starts, since it is what adds the world view to
    // the scene; View() would otherwise find nothing.
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<game_testing::StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    // Half a second of frames lets the hub get going before a test reaches for its runner, its
    // player and its world view.
    Backend->Step(kFrame, 30);
  }
  void TearDown() override {
    // Tests set this static hook to a lambda that refers to their own local list. The list is gone
    // by now, so the hook is cleared before the platform is taken down and before another test
    // runs.
    WorldView::ShakeApplied = nullptr;
    Backend.reset();
    // The dressing and the launch state live outside the platform and would carry over into the
    // next test.
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }
  static game::SimRunner& Runner() {
    // The hub must be running: front() on an empty list is undefined.
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }
  static WorldView& View() { return *platform::Objects::FindFirst<WorldView>(); }

  // The record belongs to the local player and stands at that player's position, so it counts as
  // the player's own unless the test changes its owner before showing it.
  EffectState& Add(AbilityId source, Body body, Element element) {
    sim::SimWorld& world = Runner().Loop()->World();
    auto effect = std::make_shared<EffectState>();
    effect->Source = source;
    effect->Body = body;
    effect->Element = element;
    effect->OwnerId = Runner().LocalPlayerId();
    effect->Radius = 3;
    effect->Position = world.FindPlayer(Runner().LocalPlayerId())->Position;
    return world.AddEffect(effect);
  }
  void Present(sim::SimEventType type, const EffectState& effect) {
    Present(sim::SimEvent{.Type = type, .Subject = effect.Id, .Position = effect.Position});
  }
  void Present(const sim::SimEvent& e) { Present(std::vector<sim::SimEvent>{e}); }
  // One frame of these events.
  void Present(std::vector<sim::SimEvent> events) {
    // Plays one view frame by hand without stepping the platform, so no time passes. Clearing
    // first leaves just the given events in the frame, and AfterFrame completes the work that
    // DispatchFrame began. Views that end here are still lingering when the call returns.
    game::GameLoop& loop = *Runner().Loop();
    loop.ClearFrame(false);
    loop.AppendPresentation(std::move(events), {}, {}, {});
    View().DispatchFrame();
    View().AfterFrame();
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(EffectBindingsTest, AStormlineGetsNoViewAndANovaEndsWithItsShake) {
  std::vector<std::string> shakes;
  WorldView::ShakeApplied = [&](const std::string& source, FeedbackRules::ShakeTier, float) {
    shakes.push_back(source);
  };
  EffectState& stormline = Add(AbilityId::Tempest, Body::Burst, Element::Storm);
  // The line's half extent is what sets this burst apart from the nova below: both are bursts, but
  // a burst laid along a line gets no view of its own.
  stormline.LineHalf = sim_testing::At(3, 0);
  Present(sim::SimEventType::EffectSpawned, stormline);
  EXPECT_EQ(View().EffectViewOf(stormline.Id), nullptr);
  stormline.End(sim::EndReason::Fired);
  Present(sim::SimEventType::EffectEnded, stormline);
  EXPECT_TRUE(shakes.empty());

  EffectState& nova = Add(AbilityId::FrostNova, Body::Burst, Element::Frost);
  Present(sim::SimEventType::EffectSpawned, nova);
  EffectView* view = View().EffectViewOf(nova.Id);
  ASSERT_NE(view, nullptr);
  Present(sim::SimEventType::EffectSpawned, nova);  // a second show keeps the view
  EXPECT_EQ(View().EffectViewOf(nova.Id), view);
  nova.End(sim::EndReason::Fired);
  Present(sim::SimEventType::EffectEnded, nova);
  // The world view forgets an ended effect at once, while the view object plays out its linger.
  // The pointer taken earlier can therefore still be read on the next line.
  EXPECT_EQ(View().EffectViewOf(nova.Id), nullptr);
  EXPECT_TRUE(view->Ended());
  // The whole list is compared, so this also shows that neither the two spawn events nor the
  // stormline added a shake.
  EXPECT_EQ(shakes, std::vector<std::string>{"attack:FrostNova"});
}

TEST_F(EffectBindingsTest, AnOrbPickupIsMarkedFromItsDropUntilItIsPicked) {
  const sim::Vec2 at = Runner().Loop()->World().FindPlayer(Runner().LocalPlayerId())->Position;
  Present({.Type = sim::SimEventType::OrbDropped, .Subject = 900, .Position = at});
  // The same drop is announced twice; markers are kept by the event's subject, so the second one
  // adds nothing.
  Present({.Type = sim::SimEventType::OrbDropped, .Subject = 900, .Position = at});
  EXPECT_EQ(View().OrbMarkerCount(), 1);
  int marked = 0;
  for (const auto* renderer : platform::Objects::FindAll<platform::MeshRenderer>())
    if (const auto colour = renderer->GetPropertyBlock().Get("_Color");
        colour && std::get<Color>(*colour) == Color(0.65f, 1.0f, 0.75f, 1.0f)) {
      ++marked;
      // The reticle, modelled 0.8 m across, spans the pickup's reach of 2 m.
      EXPECT_FLOAT_EQ(renderer->Transform().Parent()->LocalScale().x, 2.5f);
    }
  EXPECT_EQ(marked, 1);
  Present({.Type = sim::SimEventType::OrbPicked, .Subject = 900, .Position = at});
  EXPECT_EQ(View().OrbMarkerCount(), 0);
}

TEST_F(EffectBindingsTest, OthersEffectsAreDrawnAtThePreferredAlpha) {
  EffectState& field = Add(AbilityId::GlacialField, Body::Zone, Element::Frost);
  // The owner is changed after Add but before the spawn event, because the view takes its alpha
  // when it is first shown.
  field.OwnerId = Runner().LocalPlayerId() + 1;
  Present(sim::SimEventType::EffectSpawned, field);
  EffectView* view = View().EffectViewOf(field.Id);
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->OwnerAlpha(), View().PlayerAlpha(field.OwnerId));
  EXPECT_EQ(&view->GameObject().Transform().Root(), &View().Transform().Root());
  // Zones have a pool of their own in the world view, apart from the one that serves bolts.
  EXPECT_EQ(View().FieldViews().Created(), 1);
}

TEST_F(EffectBindingsTest, ASummonShowsItsRingOnceAndItsEndEndsTheView) {
  sim::PlayerState& caster = *Runner().Loop()->World().FindPlayer(Runner().LocalPlayerId());
  caster.Slots[1] = sim::AbilityId::IceEffigy;
  caster.AimPoint = caster.Position;
  // Events left from the hub's earlier frames are dropped, so the search below finds nothing but
  // what this summon raises.
  Runner().Loop()->World().Events.clear();
  // The real system does the summoning because it produces two linked things: the event for the
  // effigy and a pulse effect in the world, marked by EffigyPulse. The view has to connect them.
  sim::EffigySystem::Summon(Runner().Loop()->World(), caster, 1,
                            sim::AbilityCatalog::Get(sim::AbilityId::IceEffigy));
  std::vector<sim::SimEvent> summoned;
  for (const sim::SimEvent& e : Runner().Loop()->World().Events)
    if (e.Type == sim::SimEventType::EffigySummoned) summoned.push_back(e);
  ASSERT_EQ(summoned.size(), 1u);
  const sim::EffectState* pulse = nullptr;
  for (const auto& effect : Runner().Loop()->World().Effects)
    if (effect->EffigyPulse) pulse = effect.get();
  ASSERT_NE(pulse, nullptr);
  const int id = summoned[0].Subject;
  // For a summon the event's ReactionAmount carries the taunt radius, which the ring must match.
  const float taunt = sim::ToSingle(summoned[0].ReactionAmount);
  // Both events arrive in the same frame, the summon first. The pulse is then remembered as the
  // summon's own hit.
  Present({summoned[0], {.Type = sim::SimEventType::EffectSpawned, .Subject = pulse->Id}});

  presentation::EffigyView* view = View().EffigyViewOf(id);
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->TauntRadius(), taunt);
  // An age of zero or more means the taunt ring is playing; it is below zero for an effigy that
  // was found already standing.
  EXPECT_GE(view->TauntAge(), 0.0f);
  EXPECT_TRUE(View().EffigySummons().IsSummonHit(pulse->Id));

  Present({{.Type = sim::SimEventType::EffigyHit, .Subject = id}});
  EXPECT_FLOAT_EQ(view->Flash(), 1.0f);

  const platform::Ref<presentation::EffigyView> ref(view);
  // The effigy is ended in the world before its event is shown. Otherwise the world view would
  // still find it standing while being told that it is gone.
  sim::EffigySystem::End(Runner().Loop()->World(), *Runner().Loop()->World().Effigies.back(),
                         sim::EndReason::Expired, false);
  // The end reason travels as an integer in Other.
  Present({{.Type = sim::SimEventType::EffigyEnded,
            .Subject = id,
            .Other = static_cast<int>(sim::EndReason::Expired)}});
  EXPECT_EQ(View().EffigyViewOf(id), nullptr);
  // Losing its entry does not remove the view: the object stays to play its melt, whose age has
  // begun to count.
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_TRUE(ref->Ended());
  EXPECT_GE(ref->MeltAge(), 0.0f);
}

TEST_F(EffectBindingsTest, AnEffigyFoundStandingGetsAViewAndOneGoneVanishes) {
  const auto effigy =
      sim_testing::PlaceEffigy(Runner().Loop()->World(), 4321, sim_testing::At(2, 2),
                               sim::SimScalar(10), sim::SimScalar(10));
  // A frame without events still compares the views with the effigies in the world and makes the
  // one that is lacking. The vector is spelled out because bare braces could equally mean a single
  // event.
  Present(std::vector<sim::SimEvent>{});
  presentation::EffigyView* view = View().EffigyViewOf(4321);
  ASSERT_NE(view, nullptr);
  EXPECT_LT(view->TauntAge(), 0.0f);
  EXPECT_EQ(View().EffigyViewCount(), 1);
  // The effigy is taken out of the world without an end event, so the view has no reason to play
  // an ending. It is switched off in the same frame, where an announced end would leave it
  // melting.
  std::erase(Runner().Loop()->World().Effigies, effigy);
  Present(std::vector<sim::SimEvent>{});
  EXPECT_EQ(View().EffigyViewOf(4321), nullptr);
  EXPECT_TRUE(view->Ended());
  EXPECT_FALSE(view->GameObject().ActiveSelf());
}

// A bolt's view taken again from the pool matches a fresh copy, object by
// object in tree order.
TEST_F(EffectBindingsTest, AnEndedBoltsViewComesBackAsAFreshCopyOfItsTemplateWouldBe) {
  // Each bolt gets the same source, place and velocity, so two views shown from different bolts
  // should still look the same.
  const auto bolt = [&](sim::Vec2 at) -> EffectState& {
    EffectState& shot = Add(AbilityId::Fireball, Body::Projectile, Element::Fire);
    shot.Position = at;
    shot.Velocity = sim_testing::At(6, 0);
    return shot;
  };
  const sim::Vec2 start = Runner().Loop()->World().FindPlayer(Runner().LocalPlayerId())->Position;
  EffectState& first = bolt(start);
  Present(sim::SimEventType::EffectSpawned, first);
  EffectView* used = View().EffectViewOf(first.Id);
  ASSERT_NE(used, nullptr);
  ASSERT_TRUE(used->Pooled());
  first.End(sim::EndReason::Expired);
  Present(sim::SimEventType::EffectEnded, first);
  // Two and a half seconds, enough for the ended view to finish its linger and become ready; the
  // next line makes sure of it.
  Backend->Step(kFrame, 150);
  ASSERT_TRUE(used->ReuseReady());

  // The next bolt of that template takes a waiting view back; a later one
  // takes a fresh copy, shown from an equal record.
  const EffectViewPool& pool = View().OtherEffectViews();
  const int reusedBefore = pool.Reused();
  // Saved just before the reused view is shown, so the seeds it is about to draw can be worked out
  // again further down.
  const platform::Random stream = platform::Random::Global();
  EffectState& again = bolt(start);
  Present(sim::SimEventType::EffectSpawned, again);
  EffectView* reused = View().EffectViewOf(again.Id);
  ASSERT_NE(reused, nullptr);
  ASSERT_EQ(pool.Reused(), reusedBefore + 1);
  // Until the waiting views are all taken, the next bolts reuse them too.
  EffectView* fresh = nullptr;
  // None of these bolts is ended, so each one uses up a waiting view until the pool has to make a
  // new one. A rise of one in Created marks that bolt's view as the fresh copy. Eight tries bound
  // the search.
  for (int i = 0; i < 8 && fresh == nullptr; ++i) {
    EffectState& alongside = bolt(start);
    const int made = pool.Created();
    Present(sim::SimEventType::EffectSpawned, alongside);
    if (pool.Created() == made + 1) fresh = View().EffectViewOf(alongside.Id);
  }
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, reused);
  EXPECT_FLOAT_EQ(reused->LingerSeconds(), fresh->LingerSeconds());

  // Despite its name this is the reused view as it stands now, after its second showing, and not
  // its state from before.
  const auto before = presentation_tests::InTreeOrder(reused->GameObject());
  const auto copied = presentation_tests::InTreeOrder(fresh->GameObject());
  ASSERT_EQ(before.size(), copied.size());
  // Another copy of the saved stream, so drawing the expected seeds leaves the global stream
  // alone. The systems must be visited in the order in which the view seeded them, which is tree
  // order.
  platform::Random seeds = stream;
  int systems = 0;
  std::vector<std::pair<platform::ParticleSystem*, platform::ParticleSystem*>> pairs;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const platform::GameObject& a = *before[i];
    const platform::GameObject& b = *copied[i];
    EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf()) << a.Name();
    EXPECT_EQ(a.Transform().LocalPosition(), b.Transform().LocalPosition()) << a.Name();
    EXPECT_EQ(a.Transform().LocalScale(), b.Transform().LocalScale()) << a.Name();
    const auto left = a.GetComponents<platform::ParticleSystem>();
    const auto right = b.GetComponents<platform::ParticleSystem>();
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t s = 0; s < left.size(); ++s) {
      // The seed a fresh copy in its place would have drawn, in turn.
      EXPECT_EQ(left[s]->RandomSeed(), seeds.NextUInt()) << a.Name();
      EXPECT_EQ(left[s]->Main().StartColor.ColorMax, right[s]->Main().StartColor.ColorMax);
      EXPECT_EQ(left[s]->Main().StartSize.ConstantMax, right[s]->Main().StartSize.ConstantMax);
      EXPECT_EQ(left[s]->Main().StartLifetime.ConstantMax,
                right[s]->Main().StartLifetime.ConstantMax);
      EXPECT_EQ(left[s]->Emission().RateOverTime.ConstantMax,
                right[s]->Emission().RateOverTime.ConstantMax);
      EXPECT_EQ(left[s]->IsPlaying(), right[s]->IsPlaying()) << a.Name();
      // No time has passed since the view was shown, so any particle here would be left over from
      // the bolt it drew before.
      EXPECT_EQ(left[s]->ParticleCount(), 0);
      pairs.emplace_back(left[s], right[s]);
      ++systems;
    }
  }
  ASSERT_GT(systems, 0);
  // Given the same seeds, both draw the same particles.
  for (auto& [a, b] : pairs) b->SetRandomSeed(a->RandomSeed());
  Backend->Step(kFrame, 3);
  int drawn = 0;
  for (auto& [a, b] : pairs) {
    // Equal counts are needed before both lists are read by one index.
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int p = 0; p < a->ParticleCount(); ++p) {
      const auto& x = a->Particles()[static_cast<std::size_t>(p)];
      const auto& y = b->Particles()[static_cast<std::size_t>(p)];
      EXPECT_EQ(x.Position, y.Position);
      EXPECT_EQ(x.StartColor, y.StartColor);
      EXPECT_EQ(x.StartLifetime, y.StartLifetime);
      ++drawn;
    }
  }
  // Without at least one particle the comparison above would pass while checking nothing.
  EXPECT_GT(drawn, 0);
}

}  // namespace
