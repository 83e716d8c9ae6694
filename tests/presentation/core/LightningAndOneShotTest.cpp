// The drawing kits shared by every spell look: lightning shapes and bolts,
// particle sizing and pulse timing, and the pooled one-shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ParticleSizes.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using namespace presentation;
using platform::Vector3;

// Compares each axis on its own, so a failure names the axis that is off. The expected value comes
// first.
void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Two generators with the same seed: Jag uses one, and the other replays the draws so that the
// middle point can be worked out by hand.
TEST(Lightning, JagOfThreePointsPlacesTheMiddleOnceAtFullAmplitude) {
  platform::Random random(7);
  platform::Random replay(7);
  Vector3 points[3];
  Lightning::Jag(points, 3, {0, 1, 0}, {4, 1, 0}, 0.5f, 0.0f, random);
  // Drawn in separate statements because the order matters: the first draw moves the point
  // sideways, the second lifts it at 0.6 of the amplitude. The middle of x 0 to 4 is x 2, so r1
  // lands on z and 0.6 * r2 on y.
  const float r1 = replay.Range(-0.5f, 0.5f);
  const float r2 = replay.Range(-0.5f, 0.5f);
  // Side = d × up = (0, 0, 4) normalised; lift = side × d normalised = (0, 1, 0).
  ExpectNear({2.0f, 1.0f + 0.6f * r2, r1}, points[1]);
  // The ends are not jagged, so a bolt still meets its caster and its target.
  ExpectNear({0, 1, 0}, points[0]);
  ExpectNear({4, 1, 0}, points[2]);
  // Exactly two draws were taken.
  EXPECT_EQ(random.NextUInt(), replay.NextUInt());
}

// Straight up, the direction crossed with up has no length and cannot be normalised, so another
// side is needed. With no amplitude and no bend the five points must land at heights 0, 1, 2, 3
// and 4.
TEST(Lightning, AVerticalBoltTakesRightAsItsSideAndABendBowsTheMiddle) {
  platform::Random random(3);
  Vector3 points[5];
  Lightning::Jag(points, 5, {0, 0, 0}, {0, 4, 0}, 0.0f, 0.0f, random);
  for (int i = 0; i < 5; ++i) ExpectNear({0, static_cast<float>(i), 0}, points[i]);
  Lightning::Jag(points, 5, {0, 0, 0}, {4, 0, 0}, 0.0f, 1.0f, random);
  // Side of a bolt along +x is (0, 0, 4) normalised: the bow goes to +z.
  EXPECT_NEAR(points[2].z, 1.0f, 1e-5f);
  // The bow follows a half sine along the bolt: the second of five points is a quarter of the way,
  // giving sin(pi / 4), about 0.707, and the middle gets the whole bend of 1.
  EXPECT_NEAR(points[1].z, std::sin(3.1415927f / 4.0f), 1e-5f);
}

// Fading runs from the live colour to Deep with no alpha, and an age past 1 is held at the end
// instead of running beyond it.
TEST(Lightning, FadingAndRadialFadeAtTheirFixedPoints) {
  const platform::Color live{0.8f, 0.6f, 1.0f, 0.9f};
  const platform::Color start = Lightning::Fading(live, 0.0f);
  EXPECT_EQ(start, live);
  const platform::Color end = Lightning::Fading(live, 1.0f);
  EXPECT_FLOAT_EQ(end.r, Lightning::Deep.r);
  EXPECT_FLOAT_EQ(end.g, Lightning::Deep.g);
  EXPECT_FLOAT_EQ(end.b, Lightning::Deep.b);
  EXPECT_FLOAT_EQ(end.a, 0.0f);
  EXPECT_EQ(Lightning::Fading(live, 2.0f), end);
  // The radial fade is still full at half the radius and has a floor of 0.06 from the rim outward,
  // so a bolt drawn far out stays faintly visible.
  EXPECT_FLOAT_EQ(Lightning::RadialFade(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(Lightning::RadialFade(1.0f), 0.06f);
  EXPECT_FLOAT_EQ(Lightning::RadialFade(3.0f), 0.06f);
  EXPECT_FLOAT_EQ(Lightning::RadialFade(0.0f), 1.0f);
}

TEST(Lightning, WithinCutsAtTheCircleAndRefusesABoltThatStartsOutside) {
  const Vector3 path[4] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {0, 0, 0.5f}};
  Vector3 into[4];
  // The leg from x 1 to x 3 leaves the radius of 2 at x 2, where a cut point is written. The
  // result is 0, 1, 2, and the fourth point is dropped although it lies inside again: the walk
  // ends at the first exit.
  EXPECT_EQ(Lightning::Within(path, 4, {0, 0, 0}, 2.0f, into), 3);
  ExpectNear({2, 0, 0}, into[2]);
  // The first point is 3 from this centre and the radius is 1, so nothing is kept even though a
  // later point lies on the centre itself.
  EXPECT_EQ(Lightning::Within(path, 4, {3, 0, 0}, 1.0f, into), 0);
  // A circle without a radius keeps nothing, not even the point at its centre.
  EXPECT_EQ(Lightning::Within(path, 4, {0, 0, 0}, 0.0f, into), 0);
  EXPECT_EQ(Lightning::Within(path, 2, {0, 5, 0}, 2.0f, into), 2);  // height is ignored
}

// Two points leave no inner point to branch from. The result is the index of the path point the
// fork starts on, and the fork's own first point must match it.
TEST(Lightning, AForkOnATwoPointPathStartsAtItsFirstPoint) {
  const Vector3 path[2] = {{0, 1, 0}, {2, 1, 0}};
  Vector3 fork[5];
  EXPECT_EQ(Lightning::Fork(path, 2, fork, 5, 1.0f, 0.1f, {}), 0);
  ExpectNear(path[0], fork[0]);
}

// The platform member is declared before the owner because members are built in order and the game
// object is created on a running platform.
class BoltLinesTest : public ::testing::Test {
 protected:
  platform::Platform host;
  platform::GameObject& owner = platform::GameObject::Create("Arc");
  platform::MaterialPtr core = std::make_shared<platform::Material>("Velmora/Line", "Core");
  platform::MaterialPtr halo = std::make_shared<platform::Material>("Velmora/Line", "Halo");
};

// The bolt starts 6 away from a circle of radius 1, so the cut keeps no points at all, and every
// line must go dark rather than show the old shape.
TEST_F(BoltLinesTest, ClipWithACircleMissingTheFirstPointHidesTheBolt) {
  BoltLines bolt(owner.Transform(), core, halo, 9, 2, 5);
  bolt.Jag({0, 1, 0}, {6, 1, 0}, 0.3f, 1.5f, 0.0f);
  bolt.Show(0.3f, {1, 1, 1, 1}, true);
  // Both lines must be on before the cut, otherwise the checks below would also hold for a bolt
  // that was not shown.
  ASSERT_TRUE(bolt.Core()->Enabled());
  ASSERT_TRUE(bolt.HaloLine()->Enabled());
  bolt.Clip({6, 0, 0}, 1.0f, 1.0f);
  EXPECT_FALSE(bolt.Core()->Enabled());
  EXPECT_FALSE(bolt.HaloLine()->Enabled());
  for (int i = 0; i < bolt.ForkCount(); ++i) EXPECT_FALSE(bolt.ForkLine(i)->Enabled());
}

// Passing no halo material is allowed and builds a bolt of core and forks alone.
TEST_F(BoltLinesTest, FollowKeepsTheJagAndForksRideTheirAnchors) {
  BoltLines bolt(owner.Transform(), core, nullptr, 9, 2, 5);
  EXPECT_FALSE(bolt.HasHalo());
  bolt.Jag({0, 1, 0}, {4, 1, 0}, 0.3f, 1.0f, 0.0f);
  // These are copies, since Follow rewrites the bolt's own points in place.
  const std::vector<Vector3> before = bolt.Points();
  const std::vector<Vector3> fork = bolt.ForkPoints(0);
  // With unchanged ends the points must come back exactly equal, so following a still target each
  // frame lets no error build up.
  bolt.Follow({0, 1, 0}, {4, 1, 0}, {});
  EXPECT_EQ(bolt.Points(), before);
  const Vector3 shift{1, 0, 2};
  // Both ends move by the same amount, so the bolt keeps its length and direction, and each point
  // and fork moves by that shift. A new jag here would make the bolt flicker as it follows.
  bolt.Follow(Vector3(0, 1, 0) + shift, Vector3(4, 1, 0) + shift, {});
  for (std::size_t i = 0; i < before.size(); ++i) ExpectNear(before[i] + shift, bolt.Points()[i]);
  for (std::size_t i = 0; i < fork.size(); ++i) ExpectNear(fork[i] + shift, bolt.ForkPoints(0)[i]);
}

TEST_F(BoltLinesTest, OpacityPaintsOnceAndResetHidesAtTheOrigin) {
  BoltLines bolt(owner.Transform(), core, halo, 5, 1, 5);
  bolt.Jag({0, 1, 0}, {4, 1, 0}, 0.3f, 1.0f, 0.0f);
  bolt.SetOpacity(2.0f);
  // Reads the property block afresh on each call, because the block is cleared and repainted
  // between checks.
  auto alpha = [&] {
    return std::get<platform::Vector4>(*bolt.Core()->GetPropertyBlock().Get("_Color")).a;
  };
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  // An opacity of 2 was clamped to 1 and remembered as 1. Clearing the block by hand makes a
  // repaint visible: if the next call painted, the colour would be back.
  bolt.Core()->ClearPropertyBlock();
  bolt.SetOpacity(1.0f);  // the same value paints nothing
  EXPECT_FALSE(bolt.Core()->GetPropertyBlock().Get("_Color").has_value());
  bolt.Show(0.2f, {1, 1, 1, 1}, true);
  // A reused bolt must start dark and without the ends of its last showing, or it could flash at
  // the old place.
  bolt.ResetForReuse();
  EXPECT_FALSE(bolt.Core()->Enabled());
  ExpectNear({0, 0, 0}, bolt.From());
  ExpectNear({0, 0, 0}, bolt.To());
}

TEST_F(BoltLinesTest, TheSplitShowAtOneAndAHalfDrawsThePlainShow) {
  BoltLines bolt(owner.Transform(), core, halo, 5, 1, 5);
  bolt.Jag({0, 1, 0}, {4, 1, 0}, 0.3f, 1.0f, 0.0f);
  // The split form takes the core and halo flags, colours and strength apart. These arguments are
  // the ones for which it must agree with the plain form.
  bolt.Show(true, 0.4f, {0.5f, 0.2f, 1.0f, 0.8f}, {1, 1, 1, 1}, 1.5f);
  // Colour and width are taken now because the plain Show below writes to the same lines.
  const platform::Color split = bolt.Core()->ColorGradient().Evaluate(0.7f);
  const float width = bolt.HaloLine()->WidthMultiplier();
  bolt.Show(0.4f, {0.5f, 0.2f, 1.0f, 0.8f}, true);
  EXPECT_EQ(bolt.Core()->ColorGradient().Evaluate(0.7f), split);
  EXPECT_FLOAT_EQ(bolt.HaloLine()->WidthMultiplier(), width);
  // Pins the halo at 2.6 times the bolt's width, here 0.4 * 2.6 = 1.04.
  EXPECT_FLOAT_EQ(width, 0.4f * 2.6f);
}

TEST(ParticleSizes, ScaledAndTimelinesAtTheirFixedValues) {
  // Both ends of a random range are scaled, so the spread grows with the size: 0.2 to 0.6 doubled
  // is 0.4 to 1.2.
  const platform::MinMaxCurve two = ParticleSizes::Scaled(platform::MinMaxCurve(0.2f, 0.6f), 2.0f);
  EXPECT_EQ(two.Mode, platform::CurveMode::TwoConstants);
  EXPECT_FLOAT_EQ(two.ConstantMin, 0.4f);
  EXPECT_FLOAT_EQ(two.ConstantMax, 1.2f);
  const platform::MinMaxCurve curve(1.0f, platform::KeyCurve::Linear(1.0f, 3.0f));
  // A curve does not stay a curve: it becomes one constant taken from its highest value, here 3 *
  // 0.5 = 1.5.
  const platform::MinMaxCurve half = ParticleSizes::Scaled(curve, 0.5f);
  EXPECT_EQ(half.Mode, platform::CurveMode::Constant);
  EXPECT_NEAR(half.ConstantMax, 1.5f, 1e-4f);

  using ParticleSizes::PulseTimeline;
  // A pulse with no duration is given 0.01 s, and the arrival at 1.0 is pulled back to it, so no
  // time lies after the end and later divisions have something to divide by.
  const PulseTimeline gone0(1.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(gone0.Gone, 0.01f);
  EXPECT_FLOAT_EQ(gone0.Arrives, 0.01f);
  EXPECT_EQ(PulseTimeline::Authored(1.0f), PulseTimeline(0.6f, 0.62f, 1.0f));
  // For a splash authored with no time, the end is held at 0.01 and the two earlier times at
  // 0.005, so the pulse still has an order.
  const PulseTimeline none = PulseTimeline::Authored(0.0f);
  EXPECT_FLOAT_EQ(none.Arrives, 0.005f);
  EXPECT_FLOAT_EQ(none.FadesFrom, 0.005f);
  EXPECT_FLOAT_EQ(none.Gone, 0.01f);
  // Fading starts at the very moment the pulse is gone, which leaves a span of zero. The answer
  // must be 0 at each of these ages, not a division by zero.
  const PulseTimeline flat(0.2f, 0.5f, 0.5f);
  for (const float age : {0.0f, 0.3f, 0.5f, 2.0f}) EXPECT_FLOAT_EQ(flat.Fading(age), 0.0f);
  const PulseTimeline one = PulseTimeline::Authored(1.0f);
  // The ring starts at a tenth of its size, is full at its arrival time of 0.6 and stays full
  // afterwards.
  EXPECT_NEAR(one.Reach(0.0f), 0.1f, 1e-6f);
  EXPECT_NEAR(one.Reach(0.6f), 1.0f, 1e-6f);
  EXPECT_NEAR(one.Reach(5.0f), 1.0f, 1e-6f);
  // Fading runs from 0.62 to 1.0, so at 0.81 it is 0.19 / 0.38, exactly half.
  EXPECT_NEAR(one.Fading(0.81f), 0.5f, 1e-5f);
}

// Resizing a tree reaches every system under it, a switched-off child's
// too, in the system's own settings: its size and radius scaled, the rest of
// its main module as it was.
TEST(ParticleSizes, ScaleSystemsResizesEverySystemOfATreeAndKeepsTheRest) {
  // Three levels with the middle one switched off, so a walk that stops at inactive objects would
  // miss both Kick and the Flash below it.
  platform::Platform host;
  platform::GameObject& root = platform::GameObject::Create("Dust");
  platform::GameObject& child = platform::GameObject::Create("Kick", &root.Transform());
  platform::GameObject& deep = platform::GameObject::Create("Flash", &child.Transform());
  child.SetActive(false);
  // One system's authored size and radius beside the sizes expected after scaling by 3. The last
  // row's curve peaks at 3, which gives 9.
  struct Row {
    platform::GameObject* Object;
    platform::MinMaxCurve Size;
    float Radius;
    float ScaledMin;
    float ScaledMax;
  };
  Row rows[] = {{&root, platform::MinMaxCurve(0.5f), 1.0f, 0.5f, 1.5f},
                {&child, platform::MinMaxCurve(0.2f, 0.6f), 2.0f, 0.6f, 1.8f},
                {&deep, platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 3.0f)), 0.5f,
                 0.0f, 9.0f}};
  for (const Row& row : rows) {
    auto& system = row.Object->AddComponent<platform::ParticleSystem>();
    // Main() and Shape() are copied into locals here, so the edits reach the system through
    // SetMain and SetShape.
    platform::MainModule main = system.Main();
    main.StartSize = row.Size;
    main.StartLifetime = platform::MinMaxCurve(0.4f, 0.9f);
    main.MaxParticles = 77;
    system.SetMain(main);
    platform::ShapeModule shape = system.Shape();
    shape.Radius = row.Radius;
    system.SetShape(shape);
  }
  ParticleSizes::ScaleSystems(root.Transform(), 3.0f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Object->Name());
    const auto& system = *row.Object->GetComponent<platform::ParticleSystem>();
    const platform::MinMaxCurve& size = system.Main().StartSize;
    // The minimum is compared for the random range alone. The other two rows are judged by their
    // maximum.
    if (row.Size.Mode == platform::CurveMode::TwoConstants) {
      EXPECT_FLOAT_EQ(size.ConstantMin, row.ScaledMin);
    }
    EXPECT_NEAR(size.ConstantMax, row.ScaledMax, 1e-4f);
    EXPECT_FLOAT_EQ(system.Shape().Radius, row.Radius * 3.0f);
    EXPECT_FLOAT_EQ(system.Main().StartLifetime.ConstantMin, 0.4f);
    EXPECT_FLOAT_EQ(system.Main().StartLifetime.ConstantMax, 0.9f);
    EXPECT_EQ(system.Main().MaxParticles, 77);
  }
}

// A one-shot of two systems and a light, authored for a splash of 1 m.
void BuildSpark(platform::GameObject& root) {
  // Builds the template the one-shot tests instantiate: size 0.5, ring radius 0.4, a burst of 10,
  // light intensity 2 and a life of 0.5 s. The expected numbers below are worked from these, so a
  // change here changes them all.
  auto& flash = platform::GameObject::Create("Flash", &root.Transform())
                    .AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = flash.Settings();
  settings.Main.StartSize = platform::MinMaxCurve(0.5f);
  settings.Main.StartColor = platform::MinMaxGradient(platform::Color(1, 1, 1, 1));
  settings.Emission.Bursts = {{0.0f, platform::MinMaxCurve(10.0f), 1, 0.01f}};
  settings.Shape.Radius = 0.4f;
  flash.SetSettings(settings);
  auto& light =
      platform::GameObject::Create("Light", &root.Transform()).AddComponent<platform::Light>();
  light.SetIntensity(2.0f);
  // These pointers name the template's own children. The tests resize and fade a copy and look for
  // the change on the copy's children, so copying has to point them at the new parts.
  OneShotEffect::Authored authored;
  authored.Light = &light;
  authored.Lifetime = 0.5f;
  authored.AuthoredSplash = 1.0f;
  authored.SplashSized = {&flash};
  authored.SplashRings = {&flash};
  authored.SplashCounts = {&flash};
  root.AddComponent<OneShotEffect>(std::move(authored));
}

class OneShotTest : public ::testing::Test {
 protected:
  // The copy hooks are in place before any test instantiates the template, since a copy made
  // without them would not carry the one-shot's and the particle systems' settings as the tests
  // expect.
  void SetUp() override {
    RegisterOneShotCopyHook();
    presentation_tests::RegisterParticleCopyHook();
    platform::Assets::RegisterTemplate("Test/Spark", BuildSpark);
    host.Step(1.0 / 60.0);
  }
  platform::Platform host;
  platform::GameObject& owner = platform::GameObject::Create("Owner");
};

TEST_F(OneShotTest, APoolWithoutATemplatePlaysNothing) {
  AttackOneShotPool pool("", owner.Transform());
  // Play can return null, so a caller must check before using the effect.
  EXPECT_EQ(pool.Play({0, 0, 0}, platform::IdentityRotation), nullptr);
  EXPECT_TRUE(pool.Views().empty());
}

// Two plays that overlap need two instances, while a play after they have ended must not add a
// third.
TEST_F(OneShotTest, PlaysUseFreeInstancesAndAThirdAfterTheFirstEndedReusesIt) {
  AttackPuffPool pool("Test/Spark", owner.Transform());
  OneShotEffect* first = pool.Play({1, 0, 0}, platform::IdentityRotation);
  OneShotEffect* second = pool.Play({2, 0, 0}, platform::IdentityRotation, Vector3(2.0f));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->Transform().LocalScale(), Vector3(2.0f));
  // A playing effect has no parent although the pool was given an owner, so it stays where it was
  // played when the owner moves or goes away.
  EXPECT_EQ(first->Transform().Parent(), nullptr);
  // 40 steps of 1/60 s are about 0.67 s. Both effects have ended by then, and the next play takes
  // the earlier one.
  host.Step(1.0 / 60.0, 40);  // past the 0.5 s lifetime
  EXPECT_FALSE(first->GameObject().ActiveSelf());
  EXPECT_EQ(pool.Play({3, 0, 0}, platform::IdentityRotation), first);
  // A play without a scale writes 1, so a reused instance does not keep the scale of an earlier
  // play.
  EXPECT_EQ(first->Transform().LocalScale(), Vector3(1.0f));
  EXPECT_EQ(pool.Views().size(), 2u);
}

TEST_F(OneShotTest, PrepareOneWarmsOneInstanceACall) {
  AttackOneShotPool pool("Test/Spark", owner.Transform());
  // The first three calls add one instance each and the last two add none, so it can be called
  // every frame to spread the cost of warming.
  for (int call = 1; call <= 5; ++call) {
    pool.PrepareOne(3);
    EXPECT_EQ(pool.Views().size(), static_cast<std::size_t>(std::min(call, 3)));
  }
  // Warmed instances wait switched off, so warming shows nothing.
  for (const auto& view : pool.Views()) EXPECT_FALSE(view.Get()->GameObject().ActiveSelf());
}

TEST_F(OneShotTest, SizeToSplashScalesSizesRingsAndClampedCounts) {
  // Doubling the splash doubles size (0.5 to 1.0) and radius (0.4 to 0.8), but the burst goes from
  // 10 to 25. Halving gives 0.25, 0.2 and 5. The count therefore follows a rule of its own with
  // limits, not the plain factor.
  for (const auto& [splash, size, radius, count] :
       {std::tuple{2.0f, 1.0f, 0.8f, 25.0f}, std::tuple{0.5f, 0.25f, 0.2f, 5.0f}}) {
    platform::GameObject* spark = platform::Assets::Instantiate("Test/Spark");
    auto* effect = spark->GetComponent<OneShotEffect>();
    effect->SizeToSplash(splash);
    const auto* flash =
        spark->Transform().Find("Flash")->GameObject().GetComponent<platform::ParticleSystem>();
    EXPECT_FLOAT_EQ(flash->Main().StartSize.ConstantMax, size);
    EXPECT_FLOAT_EQ(flash->Shape().Radius, radius);
    EXPECT_FLOAT_EQ(flash->Emission().Bursts.front().Count.ConstantMax, count);
  }
}

TEST_F(OneShotTest, FadeHalvesColoursAndTheLightFadesOverItsTime) {
  platform::GameObject* spark = platform::Assets::Instantiate("Test/Spark");
  auto* effect = spark->GetComponent<OneShotEffect>();
  effect->Fade(1.0f);
  EXPECT_FLOAT_EQ(effect->StartIntensity(), 2.0f);
  // Fading by 0.5 takes the light's start from 2 to 1 and the alpha of the particles from 1 to
  // 0.5.
  effect->Fade(0.5f);
  EXPECT_FLOAT_EQ(effect->StartIntensity(), 1.0f);
  const auto* flash =
      spark->Transform().Find("Flash")->GameObject().GetComponent<platform::ParticleSystem>();
  EXPECT_FLOAT_EQ(flash->Main().StartColor.ColorMax.a, 0.5f);
  const auto* light =
      spark->Transform().Find("Light")->GameObject().GetComponent<platform::Light>();
  // The light goes down from its faded start, not the authored one: 0.15 s in it is at half of 1.
  // After 0.35 s it is off, before the 0.5 s life of the effect is over.
  host.Step(0.15);
  EXPECT_NEAR(light->Intensity(), 0.5f, 1e-4f);
  host.Step(0.2);
  EXPECT_FALSE(light->Enabled());
}

// Changes everything a showing can change, lets the effect end, plays it again and compares the
// result with the template and with a fresh copy.
TEST_F(OneShotTest, AKeptOneShotIsRenewedAsAFreshCopyOfItsTemplateTakingItsSeedInTurn) {
  OneShotEffect* first = EffectMoments::PlayOneShot("Test/Spark", {1, 0, 0}, nullptr);
  ASSERT_NE(first, nullptr);
  first->SizeToSplash(2.0f);
  first->Tint(platform::Color(1, 0, 0, 1));
  first->Fade(0.5f);
  first->Transform().SetLocalScale(Vector3(3.0f));
  // Another showing while the first plays takes a copy of its own.
  OneShotEffect* second = EffectMoments::PlayOneShot("Test/Spark", {5, 0, 0}, nullptr);
  EXPECT_NE(second, first);
  host.Step(1.0 / 60.0, 40);  // past the 0.5 s lifetime
  // The ended effect is kept whole, switched off and without a parent, ready for the next showing.
  ASSERT_NE(first->GameObject().Transform().Find("Flash"), nullptr);
  EXPECT_FALSE(first->GameObject().ActiveSelf());
  EXPECT_TRUE(first->GameObject().Transform().Parent() == nullptr);

  // A copy of the global generator, taken right before the play. It foretells the numbers the play
  // will draw without using any up.
  platform::Random fresh = platform::Random::Global();
  OneShotEffect* renewed = EffectMoments::PlayOneShot("Test/Spark", {2, 0, 0}, &owner.Transform());
  // The same object must come back. Otherwise the checks below would pass on a new copy and prove
  // nothing about renewal.
  ASSERT_EQ(renewed, first);
  EXPECT_TRUE(renewed->GameObject().ActiveSelf());
  EXPECT_EQ(renewed->Transform().Parent(), &owner.Transform());
  ExpectNear({2, 0, 0}, renewed->Transform().Position());
  EXPECT_EQ(renewed->Transform().LocalScale(), Vector3(1.0f));
  const platform::GameObject* original = platform::Assets::Template("Test/Spark");
  const auto* authored =
      original->Transform().Find("Flash")->GameObject().GetComponent<platform::ParticleSystem>();
  auto* flash =
      renewed->Transform().Find("Flash")->GameObject().GetComponent<platform::ParticleSystem>();
  // Size, radius and burst are back at 0.5, 0.4 and 10 from the 1.0, 0.8 and 25 that the splash of
  // 2 had set.
  EXPECT_FLOAT_EQ(flash->Main().StartSize.ConstantMax, 0.5f);
  EXPECT_FLOAT_EQ(flash->Shape().Radius, 0.4f);
  EXPECT_FLOAT_EQ(flash->Emission().Bursts.front().Count.ConstantMax, 10.0f);
  EXPECT_EQ(flash->Main().StartColor.ColorMax, authored->Main().StartColor.ColorMax);
  EXPECT_TRUE(flash->IsPlaying());
  // No particle of the last showing is left, and the new burst has not been stepped yet.
  EXPECT_EQ(flash->ParticleCount(), 0);
  // The seed a new system of a fresh copy would have drawn, and the stream
  // left where a fresh copy leaves it.
  EXPECT_EQ(flash->RandomSeed(), fresh.NextUInt());
  // The foretold stream has given its first number to the seed check, so this compares the second.
  // It matches only if the renewal took one draw, and later effects then look the same whether an
  // instance was reused or copied.
  EXPECT_EQ(platform::Random::Global().NextUInt(), fresh.NextUInt());
  const auto* light =
      renewed->Transform().Find("Light")->GameObject().GetComponent<platform::Light>();
  EXPECT_FLOAT_EQ(light->Intensity(), 2.0f);
  EXPECT_EQ(light->LightColor(), platform::Colors::White);
  EXPECT_FLOAT_EQ(renewed->StartIntensity(), 2.0f);

  // Given the same seed, it draws the particles a fresh copy placed there draws.
  platform::GameObject* copy = platform::Assets::Instantiate("Test/Spark", &owner.Transform());
  copy->Transform().SetPosition({2, 0, 0});
  auto* copied =
      copy->Transform().Find("Flash")->GameObject().GetComponent<platform::ParticleSystem>();
  // The copy drew a seed of its own when it was made. It must be given the other's before the
  // first step, because particles are drawn from it as they spawn.
  copied->SetRandomSeed(flash->RandomSeed());
  host.Step(1.0 / 60.0, 3);
  ASSERT_EQ(flash->ParticleCount(), copied->ParticleCount());
  // Two empty systems would agree as well, so at least one particle is required before comparing
  // them.
  ASSERT_GT(flash->ParticleCount(), 0);
  for (int i = 0; i < flash->ParticleCount(); ++i) {
    ExpectNear(copied->Particles()[static_cast<std::size_t>(i)].Position,
               flash->Particles()[static_cast<std::size_t>(i)].Position);
    EXPECT_EQ(copied->Particles()[static_cast<std::size_t>(i)].RandomSeed,
              flash->Particles()[static_cast<std::size_t>(i)].RandomSeed);
  }
}

}  // namespace
