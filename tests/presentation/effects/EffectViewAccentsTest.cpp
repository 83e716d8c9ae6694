// An effect view's accents: area emitters fitted into a fire wall's capsule
// and its escalating burn, breaths on hits, struck particles, the flare of a
// zone that stops and a thrown shard growing out of its caster.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"

namespace {

using namespace presentation;
using platform::Color;
using platform::MinMaxCurve;
using platform::ParticleRenderMode;
using platform::ParticleSystem;
using platform::Vector2;
using platform::Vector3;

// These helpers are static and work on numbers alone, so they are checked here without a view, a
// world or a platform.
TEST(EffectViewShapes, CapsuleRootBoxAndGrownShare) {
  struct InCase {
    Vector2 Point;
    Vector2 Half;
    float Radius;
    bool Inside;
  };
  // The capsule is the set of points within the radius of the segment from -Half to +Half. At x =
  // 2.9 a point is 0.9 past the end at 2 and inside, and at 3.1 it is 1.1 past and outside. In the
  // circle cases (0.6, 0.6) is about 0.849 from the origin, just under 0.85.
  for (const InCase c : {InCase{{2.9f, 0.0f}, {2.0f, 0.0f}, 1.0f, true},
                         InCase{{3.1f, 0.0f}, {2.0f, 0.0f}, 1.0f, false},
                         InCase{{-2.0f, 0.99f}, {2.0f, 0.0f}, 1.0f, true},
                         InCase{{0.0f, 1.01f}, {2.0f, 0.0f}, 1.0f, false},
                         // No line: a circle about the origin.
                         InCase{{0.6f, 0.6f}, {0.0f, 0.0f}, 0.85f, true},
                         InCase{{0.7f, 0.7f}, {0.0f, 0.0f}, 0.85f, false}})
    EXPECT_EQ(EffectView::InCapsule(c.Point, c.Half, c.Radius), c.Inside)
        << c.Point.x << "," << c.Point.y;

  // i² − (0.75 i)² = 0.4375 i²; a band below 0.12 counts as 0.12.
  const Vector2 box = EffectView::RootBox(2.0f, 0.4f);
  // The box's corner touches the rounded end: 0.75 of the band across and √0.4375 of it along make
  // exactly one band of distance. For a band of 0.4 that is 0.3 across and about 0.265 beyond the
  // line's end.
  EXPECT_NEAR(box.x, 2.0f + 0.4f * std::sqrt(0.4375f), 1e-6f);
  EXPECT_FLOAT_EQ(box.y, 0.3f);
  EXPECT_FLOAT_EQ(EffectView::RootBox(1.0f, 0.05f).y, 0.09f);

  // A length of zero counts as fully grown instead of being divided by. Otherwise the first two
  // values add up to the length: (0.2 + 0.3) / 1.0 is 0.5, while -0.3 and 2.2 are held to 0 and 1.
  EXPECT_FLOAT_EQ(EffectView::GrownShare(0.0f, 0.0f, -5.0f), 1.0f);
  EXPECT_FLOAT_EQ(EffectView::GrownShare(0.2f, 0.8f, 0.3f), 0.5f);
  EXPECT_FLOAT_EQ(EffectView::GrownShare(0.2f, 0.8f, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(EffectView::GrownShare(0.2f, 0.8f, 2.0f), 1.0f);

  // Heat moves one or two colours toward the burn core, alpha kept.
  const platform::MinMaxGradient heated =
      EffectView::Heated(platform::MinMaxGradient(Color(1.0f, 0.0f, 0.0f, 0.5f)), 0.5f);
  // Halfway from red, green rises to 0.47 and blue to 0.36, which puts the burn core at (1, 0.94,
  // 0.72). The same core gives the 0.705 and 0.54 of the wall test at three quarters.
  EXPECT_EQ(heated.ColorMax, Color(1.0f, 0.47f, 0.36f, 0.5f));
  EXPECT_EQ(EffectView::Heated(platform::MinMaxGradient(Color(0.2f)), 0.0f).ColorMax, Color(0.2f));
}

// Adds a root object to the world and loop of the base fixture. The emitters are built as children
// of the root and the view is put on the root itself, so destroying the root clears up both.
class EffectViewAccentsTest : public effects_testing::EffectRecordTest {
 protected:
  void SetUp() override {
    // This override hides the base version, so it has to be called by hand. Without it there is no
    // simulation for Zone to read and no loop to give to Show.
    EffectRecordTest::SetUp();
    root = &platform::GameObject::Create("Accents");
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, and then the root may still be null. It runs
    // before the fixture's members go, so the platform is still alive here.
    if (root != nullptr) platform::Destroy(*root);
  }

  // Builds an emitter that makes no particles by itself: its rate is zero and it is stopped. A
  // shape radius of 0 puts each particle exactly at the shape's position, and a lifetime of 5
  // keeps it alive while it is counted.
  ParticleSystem& System(const char* name, ParticleRenderMode mode, float size, int cap) {
    auto& system =
        platform::GameObject::Create(name, &root->Transform()).AddComponent<ParticleSystem>();
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.Main.MaxParticles = cap;
    settings.Main.StartLifetime = MinMaxCurve(5.0f);
    settings.Main.StartSize = MinMaxCurve(size);
    settings.Main.StartColor = platform::MinMaxGradient(Color(1.0f, 0.0f, 0.0f, 1.0f));
    settings.Emission.RateOverTime = MinMaxCurve(0.0f);
    settings.Shape.Type = platform::ShapeType::Sphere;
    // The shape sits off centre and the velocity has a sideways part, so a test can see when the
    // view removes them and when it puts them back.
    settings.Shape.Position = Vector3(0.3f, 0.2f, 0.1f);
    settings.Shape.Radius = 0.0f;
    settings.VelocityOverLifetime.Enabled = true;
    settings.VelocityOverLifetime.X = MinMaxCurve(0.3f, 0.5f);
    settings.VelocityOverLifetime.Y = MinMaxCurve(1.0f);
    settings.VelocityOverLifetime.Z = MinMaxCurve(0.4f);
    settings.Renderer.Mode = mode;
    system.SetSettings(settings);
    // Made active, it started before its settings said not to.
    system.Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    return system;
  }

  // A zone of the ability that lives on long after the world's tick.
  sim::EffectState& Zone(sim::AbilityId source, sim::Element element, int startedAgo,
                         const std::function<void(sim::EffectState&)>& shape) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Zone;
    effect->Source = source;
    effect->Element = element;
    effect->OwnerId = 1;
    effect->StartTick = simulation->World().Tick - startedAgo;
    effect->EndTick = simulation->World().Tick + 100000;
    // The caller's changes go in before the record joins the world, and after the defaults, so
    // they may replace any of them.
    shape(*effect);
    return simulation->World().AddEffect(effect);
  }

  // A fire wall 4 m along its line and 1 m across, long past its ramp.
  sim::EffectState& Wall(bool ramps) {
    // It started 400 ticks ago and its ramp is capped at 100, so a ramping wall is at full burn at
    // once. The cap is set either way, so the two kinds of wall differ in the Ramps flag alone.
    return Zone(sim::AbilityId::FlameWall, sim::Element::Fire, 400, [ramps](sim::EffectState& e) {
      e.Radius = sim::SimScalar::Decimal("0.5");
      e.LineHalf = sim::Vec2(sim::SimScalar(2), sim::SimScalar::Zero);
      e.Ramps = ramps;
      e.RampCapTicks = 100;
    });
  }

  sim::EffectState& Pool(int interval) {
    return Zone(sim::AbilityId::GlacialField, sim::Element::Frost, 0,
                [interval](sim::EffectState& e) {
                  e.Radius = 2;
                  e.TickIntervalTicks = interval;
                  // The next hit stands at the start tick, so no hit has landed yet. Tests move it
                  // forward to report hits.
                  e.NextHitTick = e.StartTick;
                });
  }

  platform::GameObject* root = nullptr;
};

TEST_F(EffectViewAccentsTest, AFireWallFitsItsEmittersInsideTheCapsuleAndBurnsAtFullRamp) {
  ParticleSystem& flame = System("Flame", ParticleRenderMode::Vertical, 0.5f, 20);
  ParticleSystem& streak = System("Streak", ParticleRenderMode::Stretched, 0.1f, 30);
  ParticleSystem& bed = System("Bed", ParticleRenderMode::Flat, 2.0f, 10);
  EffectView::Authored a;
  a.AreaEmitters = {&flame, &streak, &bed};
  // Rates match emitters by index, so both lists must keep the same order.
  a.AreaRates = {2.0f, 3.0f, 4.0f};
  a.Tinted = {&flame};
  a.ElementLook = true;
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Wall(true), 1.0f);
  ASSERT_EQ(view.Look(), EffectLook::ElementView::Line);

  // Upright emitters keep 0.15 from the edge: inner 0.35.
  const float upright = std::sqrt(0.4375f) * 0.35f;
  EXPECT_EQ(flame.Shape().Type, platform::ShapeType::Box);
  // The sideways offset is cleared to centre the box on the wall, but the height of 0.2 is kept.
  EXPECT_EQ(flame.Shape().Position, Vector3(0.0f, 0.2f, 0.0f));
  // Scale is the full size, so each half is doubled: about 4.46 along the line and 0.525 across.
  EXPECT_NEAR(flame.Shape().Scale.x, 2.0f * (2.0f + upright), 1e-5f);
  EXPECT_FLOAT_EQ(flame.Shape().Scale.y, 0.1f);
  EXPECT_NEAR(flame.Shape().Scale.z, 2.0f * 0.75f * 0.35f, 1e-6f);
  // Sideways drift would carry particles out of the capsule after they are born, so it is zeroed,
  // while the upward speed stays.
  EXPECT_EQ(flame.Settings().VelocityOverLifetime.X, MinMaxCurve(0.0f, 0.0f));
  EXPECT_EQ(flame.Settings().VelocityOverLifetime.Y, MinMaxCurve(1.0f));
  EXPECT_EQ(flame.Settings().VelocityOverLifetime.Z, MinMaxCurve(0.0f));
  // A flat 2 m sprite shrinks to fit the 0.5 m half width: f = 0.38 / 0.7.
  const float f = 0.38f / 0.7f;
  // 0.38 is the half width of 0.5 less the smallest band of 0.12. The sprite comes down to about
  // 1.09 m, and its box keeps that band, 0.18 deep.
  EXPECT_NEAR(bed.Main().StartSize.ConstantMax, 2.0f * f, 1e-5f);
  EXPECT_NEAR(bed.Shape().Scale.z, 2.0f * 0.75f * 0.12f, 1e-5f);

  // Full burn: flames and streaks 1.8 times their rate (base × 5 × 1 m²)
  // and cap, flames 1.25 times tall; the flat bed keeps its own.
  view.DrawFrame();
  // The burn is put on while a frame is drawn, so the raised rates and caps below can be read
  // after DrawFrame and not straight after Show.
  EXPECT_NEAR(view.BurnShown(), 1.0f, 1e-6f);
  EXPECT_NEAR(flame.Emission().RateOverTime.ConstantMax, 2.0f * 5.0f * 1.8f, 1e-4f);
  // The cap grows with the rate, 20 × 1.8, as the extra flames would otherwise run into the old
  // limit.
  EXPECT_EQ(flame.Main().MaxParticles, 36);
  EXPECT_FLOAT_EQ(flame.Main().StartSize.ConstantMax, 0.5f * 1.25f);
  EXPECT_NEAR(streak.Emission().RateOverTime.ConstantMax, 3.0f * 5.0f * 1.8f, 1e-4f);
  EXPECT_EQ(streak.Main().MaxParticles, 54);
  EXPECT_FLOAT_EQ(streak.Main().StartSize.ConstantMax, 0.1f);
  EXPECT_NEAR(bed.Emission().RateOverTime.ConstantMax, 4.0f * 5.0f, 1e-4f);
  EXPECT_EQ(bed.Main().MaxParticles, 10);
  // The authored red heated three quarters of the way to the burn core.
  EXPECT_EQ(flame.Main().StartColor.ColorMax, Color(1.0f, 0.705f, 0.54f, 1.0f));

  // A round pool is no line: everything authored comes back.
  view.Show(loop.get(), Pool(10), 1.0f);
  // The view is reused, so it must return to the authored values and not to those it last set. If
  // it kept them, the flame's size of 0.625 would be scaled again by the next burning wall.
  EXPECT_EQ(flame.Main().StartSize, MinMaxCurve(0.5f));
  EXPECT_EQ(flame.Main().MaxParticles, 20);
  EXPECT_EQ(flame.Shape().Type, platform::ShapeType::Sphere);
  EXPECT_EQ(flame.Shape().Position, Vector3(0.3f, 0.2f, 0.1f));
  EXPECT_EQ(flame.Settings().VelocityOverLifetime.X, MinMaxCurve(0.3f, 0.5f));
  EXPECT_EQ(bed.Main().StartSize, MinMaxCurve(2.0f));
}

TEST_F(EffectViewAccentsTest, AWallThatDoesNotRampNeverBurns) {
  ParticleSystem& flame = System("Flame", ParticleRenderMode::Vertical, 0.5f, 20);
  EffectView::Authored a;
  a.AreaEmitters = {&flame};
  a.AreaRates = {2.0f};
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Wall(false), 1.0f);
  view.DrawFrame();
  // -1 marks a wall that has no burn, which sets it apart from a ramp still at 0. The rate stays
  // at the plain 2 × 5 and the cap as authored.
  EXPECT_FLOAT_EQ(view.BurnShown(), -1.0f);
  EXPECT_NEAR(flame.Emission().RateOverTime.ConstantMax, 10.0f, 1e-4f);
  EXPECT_EQ(flame.Main().MaxParticles, 20);
}

TEST_F(EffectViewAccentsTest, BreathsFollowEveryNthHitAndEachHitOnce) {
  struct Case {
    int Every;
    int Breaths;  // over hits 1..6
  };
  // 0 and 1 both mean a breath on each hit. With 3, hits 3 and 6 of the six give a breath, which
  // makes 2.
  for (const Case c : {Case{0, 6}, Case{1, 6}, Case{3, 2}}) {
    SCOPED_TRACE(c.Every);
    ParticleSystem& breath = System("Breath", ParticleRenderMode::Billboard, 0.3f, 10);
    EffectView::Authored a;
    a.Breath = {&breath};
    a.BreathEveryHits = c.Every;
    auto& view = root->AddComponent<EffectView>(a);
    sim::EffectState& pool = Pool(10);
    view.Show(loop.get(), pool, 1.0f);
    int breaths = 0;
    for (int hit = 1; hit <= 6; ++hit) {
      // The view is not told of a hit; it sees the record's next hit tick move on. With an
      // interval of 10, the first hit leaves it at start + 20 and the sixth at start + 70.
      pool.NextHitTick = pool.StartTick + 10 * (hit + 1);
      // The second frame shows the same hit again and must not add another breath.
      for (int frame = 0; frame < 2; ++frame) {
        view.DrawFrame();
        breaths += breath.IsPlaying();
        // Stopping and clearing after each look means that IsPlaying on the next frame can come
        // from a new breath alone.
        breath.Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
      }
    }
    EXPECT_EQ(breaths, c.Breaths);
    // Each case puts a fresh view on the same root, so the old view and its emitter are removed
    // and a frame is run before the next one.
    platform::Destroy(view);
    platform::Destroy(breath.GameObject());
    host.Step(effects_testing::kFrame);
  }
}

TEST_F(EffectViewAccentsTest, AStruckEnemyGetsEachSystemsCountAtItsFeetUntilTheEnd) {
  ParticleSystem& sparks = System("Sparks", ParticleRenderMode::Billboard, 0.1f, 50);
  ParticleSystem& dust = System("Dust", ParticleRenderMode::Billboard, 0.1f, 50);
  ParticleSystem& none = System("None", ParticleRenderMode::Billboard, 0.1f, 50);
  EffectView::Authored a;
  a.Struck = {&sparks, &dust, &none};
  // Counts match systems by index. An entry of 0 means no particles, while a missing entry means
  // one.
  a.StruckCounts = {5, 0};  // the third has no entry: 1
  auto& view = root->AddComponent<EffectView>(a);
  view.Show(loop.get(), Pool(10), 1.0f);
  view.Struck(Vector3(3.0f, 0.04f, -2.0f));
  EXPECT_EQ(sparks.ParticleCount(), 5);
  EXPECT_TRUE(sparks.IsPlaying());
  EXPECT_EQ(dust.ParticleCount(), 0);
  EXPECT_EQ(none.ParticleCount(), 1);
  const Vector3 world =
      Vector3(sparks.SimulationToWorld() * platform::Vector4(sparks.Particles()[0].Position, 1.0f));
  // The shape's own offset (0.3, 0.2, 0.1) applies around the feet.
  EXPECT_NEAR(glm::distance(world, Vector3(3.3f, 0.24f, -1.9f)), 0.0f, 1e-4f);
  view.End();
  // The view has ended, so this strike adds nothing and the count stays at the 5 from before.
  view.Struck(Vector3(0.0f));
  EXPECT_EQ(sparks.ParticleCount(), 5);
}

TEST_F(EffectViewAccentsTest, AZoneThatStopsFlaresItsTintedSystemsOnce) {
  ParticleSystem& tinted = System("Tinted", ParticleRenderMode::Billboard, 0.1f, 100);
  EffectView::Authored a;
  a.Tinted = {&tinted};
  auto& view = root->AddComponent<EffectView>(a);
  sim::EffectState& zone = Pool(10);
  // The zone has to be seen moving first, because the flare answers the change from moving to
  // standing.
  zone.Velocity = sim::Vec2(sim::SimScalar(1), sim::SimScalar::Zero);
  view.Show(loop.get(), zone, 1.0f);
  view.DrawFrame();
  EXPECT_EQ(tinted.ParticleCount(), 0);
  zone.Velocity = sim::Vec2::Zero;
  view.DrawFrame();
  EXPECT_EQ(tinted.ParticleCount(), EffectView::FlareBurstCount);
  view.DrawFrame();
  // The zone still stands, but the stop was already answered, so a further frame adds no second
  // flare.
  EXPECT_EQ(tinted.ParticleCount(), EffectView::FlareBurstCount);
}

TEST_F(EffectViewAccentsTest, AThrownShardWaitsForItsClearanceThenGrowsToItsLength) {
  // A 1 m box from z = -0.9 to 0.1: tip 0.1, tail 0.9.
  platform::GameObject& shard = platform::GameObject::Create("Shard", &root->Transform());
  shard.Transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.4f));
  auto& drawn = shard.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Box"), nullptr);
  // Nothing is named as a shard in the authored data, so the view has to find the mesh under its
  // own object.
  auto& view = root->AddComponent<EffectView>(EffectView::Authored{});
  const auto thrown = [&](sim::AbilityId source) -> sim::EffectState& {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Projectile;
    effect->Source = source;
    effect->Element = sim::Element::Frost;
    effect->Radius = sim::SimScalar::Decimal("0.25");
    effect->Direction = sim::Vec2(sim::SimScalar(1), sim::SimScalar::Zero);
    return simulation->World().AddEffect(effect);
  };
  sim::EffectState& shot = thrown(sim::AbilityId::IceEffigy);
  view.Show(loop.get(), shot, 1.0f);
  ASSERT_EQ(view.GrowingShard(), &shard.Transform());

  // Share = travelled − (0.4 − tip); hidden at or below 0.02.
  struct Case {
    int Centimetres;
    float Share;
    bool Shown;
  };
  // The tip must pass 0.4, and it already reaches 0.1, so growth starts after 0.3 of travel. 0.25
  // is held to 0, 0.31 gives 0.01, which is still hidden, and 0.80 gives 0.5 and is drawn.
  for (const Case c : {Case{25, 0.0f, false}, Case{31, 0.01f, false}, Case{80, 0.5f, true}}) {
    SCOPED_TRACE(c.Centimetres);
    shot.Position =
        sim::Vec2(sim::SimScalar(c.Centimetres) / sim::SimScalar(100), sim::SimScalar::Zero);
    view.DrawFrame();
    EXPECT_NEAR(shard.Transform().LocalScale().z, c.Share, 1e-4f);
    EXPECT_NEAR(shard.Transform().LocalPosition().z, -0.4f + (1.0f - c.Share) * 0.1f, 1e-4f);
    EXPECT_EQ(drawn.Enabled(), c.Shown);
  }
  shot.Position = sim::Vec2(sim::SimScalar(2), sim::SimScalar::Zero);
  view.DrawFrame();
  // After 2 m the share is held at 1 and growing is over. The view lets go of the shard and leaves
  // it at its authored scale and place.
  EXPECT_EQ(view.GrowingShard(), nullptr);
  EXPECT_FLOAT_EQ(shard.Transform().LocalScale().z, 1.0f);
  EXPECT_FLOAT_EQ(shard.Transform().LocalPosition().z, -0.4f);
  // A bolt of another source keeps its shard whole from the start.
  view.Show(loop.get(), thrown(sim::AbilityId::Bolt), 1.0f);
  // The same view and shard are used again, so this also shows that nothing of the earlier growth
  // is left behind.
  EXPECT_EQ(view.GrowingShard(), nullptr);
  EXPECT_FLOAT_EQ(shard.Transform().LocalScale().z, 1.0f);
  EXPECT_TRUE(drawn.Enabled());
}

}  // namespace
