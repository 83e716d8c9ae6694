// Held layers of an effect view (their hold, growth, bonus particles and
// fade after the end), the area density ramp, and the ramped hot edge with
// its fade on the ground after the end.
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"

namespace {

using namespace presentation;
using platform::Color;

using effects_testing::kFrame;

// Tests how an effect view rewrites the particles, emitters and footprint it was authored with as
// a zone spreads, ramps and ends. Each test builds layers or a footprint under one root object,
// lists them in an Authored value, adds the view with it and then shows a zone. Particle tests set
// ages by hand with Age and call DrawFrame, so their results do not depend on simulated particle
// motion. The hot edge tests step the host instead, because that fade runs over frames. The
// children must exist before the view is added, as Authored points at them.
class HeldLayersTest : public effects_testing::EffectRecordTest {
 protected:
  void SetUp() override {
    EffectRecordTest::SetUp();
    root = &platform::GameObject::Create("Area");
  }
  void TearDown() override {
    if (root != nullptr) platform::Destroy(*root);
  }

  // A layer that never emits by itself, with `count` particles of size 1.
  platform::ParticleSystem& Layer(int count) {
    auto& system = platform::GameObject::Create("Layer", &root->Transform())
                       .AddComponent<platform::ParticleSystem>();
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.Main.MaxParticles = 100;
    settings.Main.StartLifetime = platform::MinMaxCurve(5.0f);
    settings.Main.StartSize = platform::MinMaxCurve(1.0f);
    settings.Main.StartColor = platform::MinMaxGradient(Color(1.0f, 1.0f, 1.0f, 1.0f));
    // No emission over time and no play on awake: the particles present are those from the Emit
    // call below, so indices and counts in the tests stay fixed.
    settings.Emission.RateOverTime = platform::MinMaxCurve(0.0f);
    system.SetSettings(settings);
    // Emitted after the settings are in place, so the particles start with size 1, white colour
    // and a 5 s lifetime.
    system.Emit(count);
    return system;
  }

  // Every particle `age` seconds old, at (x, 0, x) for particle x.
  static void Age(platform::ParticleSystem& system, float age) {
    std::vector<platform::Particle> particles(system.Particles().begin(), system.Particles().end());
    for (std::size_t j = 0; j < particles.size(); ++j) {
      particles[j].StartLifetime = 5.0f;
      particles[j].RemainingLifetime = 5.0f - age;
      particles[j].Position =
          platform::Vector3(static_cast<float>(j) + 1.0f, 0.5f, static_cast<float>(j) + 1.0f);
    }
    system.SetParticles(particles);
  }

  // Changes the setting on the system alone; particles already emitted keep the size they have
  // until the view rewrites them.
  static void SetStartSize(platform::ParticleSystem& system, float size) {
    platform::MainModule main = system.Main();
    main.StartSize = platform::MinMaxCurve(size);
    system.SetMain(main);
  }

  sim::EffectState& Zone(bool ramps) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Zone;
    effect->Element = sim::Element::Frost;
    effect->OwnerId = 1;
    effect->Radius = 3;
    const int now = simulation->World().Tick;
    // Half way up its ramp.
    effect->StartTick = now - 50;
    effect->EndTick = now + 100000;
    effect->Ramps = ramps;
    effect->RampCapTicks = 100;
    return simulation->World().AddEffect(effect);
  }

  platform::MeshRenderer& Footprint() {
    return platform::GameObject::Create("Footprint", &root->Transform())
        .AddComponent<platform::MeshRenderer>(
            platform::Assets::Find<platform::Mesh>("Quad"),
            std::make_shared<platform::Material>(platform::EffectShaders::GroundFx));
  }

  // Valid only once a view has written "_Color" to the renderer: the entry is followed unchecked,
  // and std::get throws if it holds another type.
  static Color ColourOf(const platform::Renderer& renderer) {
    return std::get<platform::Vector4>(*renderer.GetPropertyBlock().Get("_Color"));
  }

  platform::GameObject* root = nullptr;
};

TEST_F(HeldLayersTest, ALayerHoldsItsFirstSixteenAndGrowsThemOverTheSpread) {
  platform::ParticleSystem& layer = Layer(40);
  EffectView::Authored a;
  a.HeldLayers = {&layer};
  a.SpreadSeconds = 0.8f;
  auto& view = root->AddComponent<EffectView>(a);
  // This test passes no loop; the hold and growth it checks come from particle ages alone.
  view.Show(nullptr, Zone(false), 1.0f);
  // 0.4 s is half of the 0.8 s spread, which gives the 0.5 in the growth formula below.
  Age(layer, 0.4f);
  // The layer's start size changes; only the held particles follow it.
  SetStartSize(layer, 2.0f);
  view.DrawFrame();
  const auto particles = layer.Particles();
  ASSERT_EQ(particles.size(), 40u);
  // 0.12 + 0.88 × (1 − 0.5³) = 0.89 of the start size.
  for (int j = 0; j < EffectView::HeldParticles; ++j)
    EXPECT_NEAR(particles[j].StartSize3D.x, 2.0f * 0.89f, 1e-5f) << j;
  for (std::size_t j = EffectView::HeldParticles; j < particles.size(); ++j)
    EXPECT_FLOAT_EQ(particles[j].StartSize3D.x, 1.0f) << j;
}

TEST_F(HeldLayersTest, ANonRampingLayerHidesItsBonusParticlesAndFadesAfterTheEnd) {
  platform::ParticleSystem& layer = Layer(8);
  EffectView::Authored a;
  a.HeldLayers = {&layer};
  a.RampedColours = {Color(1.0f, 0.0f, 0.0f, 1.0f)};
  // Particles from index 5 on are a bonus for ramping effects. This zone does not ramp, so 5, 6
  // and 7 get alpha 0 and the red above is not applied.
  a.RampedBonusFrom = {5};
  a.LayerFadeSeconds = 1.0f;
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Zone(false), 1.0f);
  Age(layer, 0.4f);
  view.DrawFrame();
  for (int j = 0; j < 8; ++j) {
    const platform::Color32 c = layer.Particles()[j].StartColor;
    // The authored white stays: the effect does not ramp.
    EXPECT_EQ(c.R, 255);
    EXPECT_EQ(c.G, 255);
    EXPECT_EQ(c.A, j < 5 ? 255 : 0) << j;
  }
  view.End();
  // The same age as at the end, so no fade time has passed and alpha is still full. No frame is
  // stepped between End and these draws, so the fade is measured by the age of the particles.
  Age(layer, 0.4f);
  view.DrawFrame();
  EXPECT_EQ(layer.Particles()[0].StartColor.A, 255);
  // Half the fade time after the end, half the alpha.
  Age(layer, 0.9f);
  view.DrawFrame();
  EXPECT_EQ(layer.Particles()[0].StartColor.A, 128);
}

TEST_F(HeldLayersTest, ARampingLayerRecoloursGrowsAndCreepsInward) {
  platform::ParticleSystem& layer = Layer(4);
  EffectView::Authored a;
  a.HeldLayers = {&layer};
  a.RampedColours = {Color(0.0f, 0.0f, 1.0f, 1.0f)};
  a.RampedGrowth = {1.0f};
  a.RampedCreepShare = {0.5f};
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Zone(true), 1.0f);
  const float ramp = view.RampShare();
  ASSERT_GT(ramp, 0.45f);
  ASSERT_LT(ramp, 0.55f);
  // At this age the spread is expected to be complete, so the size differs from 1 only through the
  // ramp's growth.
  Age(layer, 2.0f);
  view.DrawFrame();
  const platform::Particle& p = layer.Particles()[1];
  EXPECT_NEAR(p.StartSize3D.x, 1.0f + ramp, 1e-5f);
  // White moves toward blue by the ramp share: red and green fall to about 0.5 at half ramp while
  // blue stays at 1.
  EXPECT_EQ(p.StartColor, platform::Color32::From(Color(1.0f - ramp, 1.0f - ramp, 1.0f, 1.0f)));
  // Its base position (2, 0.5, 2) creeps by ramp × 0.5 toward the axis.
  EXPECT_NEAR(p.Position.x, 2.0f * (1.0f - 0.5f * ramp), 1e-5f);
  EXPECT_FLOAT_EQ(p.Position.y, 0.5f);
}

TEST_F(HeldLayersTest, AreaEmittersThickenWithTheRamp) {
  platform::ParticleSystem& emitter = Layer(0);
  platform::MainModule main = emitter.Main();
  main.MaxParticles = 50;
  emitter.SetMain(main);
  EffectView::Authored a;
  a.AreaEmitters = {&emitter};
  a.AreaRates = {1.0f};
  // Below the 2.6 minimum on purpose, so the expected gain is 1.6 times the ramp rather than 0.5
  // times it. At half ramp the factor is 1.8: 64.8 particles a second and a cap of 90.
  a.RampedAreaRateMultipliers = {1.5f};
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Zone(true), 1.0f);
  const float ramp = view.RampShare();
  view.DrawFrame();
  // 6 × 6 m at 1 a square metre; the multiplier is at least 2.6.
  EXPECT_NEAR(emitter.Emission().RateOverTime.ConstantMax, 36.0f * (1.0f + 1.6f * ramp), 1e-3f);
  // The particle cap grows by the same factor as the rate; otherwise the denser emission would run
  // into the authored limit of 50.
  EXPECT_EQ(emitter.Main().MaxParticles,
            static_cast<int>(std::nearbyint(50.0f * (1.0f + 1.6f * ramp))));
}

TEST_F(HeldLayersTest, ARampedHotEdgeHeatsTheRimAndFadesOnTheGroundForSixTenths) {
  platform::MeshRenderer& footprint = Footprint();
  EffectView::Authored a;
  a.Footprint = &footprint;
  a.RampedEdgeColour = Color(1.0f, 0.2f, 0.0f, 1.0f);
  a.RampedEdgeWidth = 3.0f;
  // Longer than the 0.6 s edge fade, so the footprint going dark is due to the fade and not to the
  // view's linger running out.
  a.LingerSeconds = 2.0f;
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Zone(true), 1.0f);
  host.Step(kFrame);
  const float ramp = view.RampShare();
  const Color base = view.FootprintColour();
  const Color hot = base + (a.RampedEdgeColour - base) * ramp;
  const Color shown = ColourOf(footprint);
  EXPECT_NEAR(shown.r, hot.r, 1e-5f);
  EXPECT_NEAR(shown.g, hot.g, 1e-5f);
  // The ring widens from 0.12 toward 0.12 × 3 = 0.36, which is about 0.24 at half ramp.
  EXPECT_NEAR(std::get<float>(*footprint.GetPropertyBlock().Get("_Ring")),
              0.12f + (0.36f - 0.12f) * ramp, 1e-5f);
  view.End();
  EXPECT_TRUE(footprint.Enabled());
  EXPECT_TRUE(view.HotEdgeFading());
  for (int i = 0; i < 18; ++i) host.Step(kFrame);
  // 0.3 s on: half its alpha left.
  EXPECT_NEAR(ColourOf(footprint).a, hot.a * 0.5f, 0.03f);
  EXPECT_TRUE(footprint.Enabled());
  // 18 + 19 = 37 frames, one more than the 36 that make up 0.6 s.
  for (int i = 0; i < 19; ++i) host.Step(kFrame);
  EXPECT_FALSE(footprint.Enabled());
  EXPECT_FALSE(view.HotEdgeFading());
}

TEST_F(HeldLayersTest, AFootprintWithoutARampedEdgeGoesAtTheEnd) {
  platform::MeshRenderer& footprint = Footprint();
  EffectView::Authored a;
  a.Footprint = &footprint;
  auto& view = root->AddComponent<EffectView>(a);
  // The zone ramps here too, so what makes the footprint go at once is the absence of a ramped
  // edge colour, not the absence of a ramp.
  view.Show(loop.get(), Zone(true), 1.0f);
  host.Step(kFrame);
  view.End();
  EXPECT_FALSE(footprint.Enabled());
  EXPECT_FALSE(view.HotEdgeFading());
}

TEST_F(HeldLayersTest, AReusedViewStartsItsLayersAndEdgeAfresh) {
  platform::ParticleSystem& layer = Layer(4);
  platform::MeshRenderer& footprint = Footprint();
  EffectView::Authored a;
  a.HeldLayers = {&layer};
  a.LayerFadeSeconds = 0.1f;
  a.Footprint = &footprint;
  a.RampedEdgeColour = Color(1.0f, 0.2f, 0.0f, 1.0f);
  a.LingerSeconds = 0.2f;
  auto& view = root->AddComponent<EffectView>(a);
  // Reuse is switched on before the first Show. The cycle is then End, waiting out the linger,
  // RestoreForReuse and Show again.
  view.EnableReuse();
  view.Show(loop.get(), Zone(true), 1.0f);
  host.Step(kFrame);
  view.End();
  EXPECT_TRUE(view.HotEdgeFading());
  // Past its linger (raised to the ground's 0.4 s fade).
  for (int i = 0; i < 40; ++i) host.Step(kFrame);
  ASSERT_TRUE(view.ReuseReady());
  view.RestoreForReuse();
  view.Show(loop.get(), Zone(false), 1.0f);
  EXPECT_FALSE(view.HotEdgeFading());
  EXPECT_TRUE(footprint.Enabled());
  // New particles, new bases: the layer holds and grows them from the start.
  layer.Emit(4);
  Age(layer, 0.0f);
  view.DrawFrame();
  // At age 0 the growth has not begun, so the size is the starting share of 1 and alpha is 0.
  // Bases remembered from the first showing would give other values.
  EXPECT_NEAR(layer.Particles()[0].StartSize3D.x, EffectView::LayerStartShare, 1e-6f);
  EXPECT_EQ(layer.Particles()[0].StartColor.A, 0);
}

}  // namespace
