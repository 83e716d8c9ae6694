// The ember arc a firing-line bolt carries, and how it burns out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Color;
using platform::MinMaxCurve;
using platform::MinMaxGradient;
using platform::ParticleSystem;
using platform::Vector3;

// Exercises the ember trail of a projectile view against a small registered template whose sizes
// and colours are known, and once against the catalogue's own arc. The fixture holds one view,
// which the tests show with records from Bolt; a trail comes either from a direct Attach call or
// from the view itself when the record has FiringLine set. Effects are changed by editing the
// record and stepping the host, since the view and trail react during a frame. Trails found under
// the view are counted by Trails, and their systems are looked up by Named.
constexpr float kTick = 1.0f / 60.0f;
constexpr const char* kEmber = "Test/Ember Arc";

// Creates the named system under the given parent and returns it, so that a caller can nest
// another system below it or deactivate it.
ParticleSystem& AddSystem(platform::Transform& parent, const char* name, MinMaxGradient colour,
                          MinMaxCurve size) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  ParticleSystem& system = object.AddComponent<ParticleSystem>();
  // This is a copy of the module, so the edits below reach the system only through SetMain.
  platform::MainModule main = system.Main();
  // With play on awake off, a system that is playing after Attach was started by the trail code,
  // which is what the IsPlaying checks rely on.
  main.PlayOnAwake = false;
  main.StartColor = colour;
  main.StartSize = size;
  system.SetMain(main);
  return system;
}

class FiringLineTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One colour, two colours, an inactive system and a "Catch" under another.
    platform::Assets::RegisterTemplate(kEmber, [](platform::GameObject& root) {
      platform::Transform& at = root.Transform();
      AddSystem(at, "Embers", Color(1.0f, 0.5f, 0.2f, 0.8f), MinMaxCurve(0.2f));
      // The reference is kept because "Catch" is parented to this system rather than to the root.
      // That nesting is what lets a test tell whether playing a system also starts its children.
      ParticleSystem& sparks =
          AddSystem(at, "Sparks", MinMaxGradient(Color(1.0f, 0.9f, 0.1f, 1.0f), Color(0.9f)),
                    MinMaxCurve(0.1f, 0.3f));
      AddSystem(sparks.Transform(), "Catch", Color(1.0f, 1.0f, 0.6f, 0.5f), MinMaxCurve(0.6f));
      AddSystem(at, "Dormant", Color(0.3f, 0.2f, 0.1f, 1.0f), MinMaxCurve(0.4f))
          .GameObject()
          .SetActive(false);
      root.AddComponent<EmberArcView>();
    });
    view = platform::Assets::Instantiate("Effects/Body/Projectile")->GetComponent<EffectView>();
    view->BindGround(library.get());
    view->Transform().SetPosition(Vector3(2.0f, 1.0f, -3.0f));
  }
  // Members are destroyed after TearDown, so this last frame still runs with the simulation, loop
  // and library alive.
  void TearDown() override {
    if (view != nullptr) platform::Destroy(view->GameObject());
    host.Step(kTick);
  }
  // Returns the record as held by the world. Tests keep the reference and later set Dead or
  // FiringLine on it to drive a view that is already showing it.
  sim::EffectState& Bolt(bool firingLine, sim::Body body = sim::Body::Projectile) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = body;
    effect->Element = sim::Element::Fire;
    effect->OwnerId = 1;
    effect->Radius = sim::SimScalar::Decimal("0.25");
    effect->FiringLine = firingLine;
    return simulation->World().AddEffect(effect);
  }
  // Counts direct children only. A trail that has let go has no parent, so it drops out of the
  // count even while it still burns.
  static int Trails(const EffectView& bolt) {
    int n = 0;
    const platform::Transform& at = bolt.Transform();
    for (int i = 0; i < at.ChildCount(); ++i)
      n += at.Child(i).GameObject().GetComponent<FiringLineTrail>() != nullptr;
    return n;
  }
  // Throws when no system has the name, which fails the test with the missing name as its message.
  // Every system of the trail must still be alive, since each reference is followed without a null
  // check.
  static const ParticleSystem& Named(const FiringLineTrail& trail, const std::string& name) {
    for (const auto& ref : trail.Systems())
      if (ref.Get()->GameObject().Name() == name) return *ref.Get();
    throw std::runtime_error(name);
  }

  platform::Platform host;
  std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  // Declared before the loop, which holds a raw pointer to it: members are built in this order and
  // destroyed in reverse, so the simulation outlives the loop.
  std::unique_ptr<sim::Simulation> simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  std::unique_ptr<game::GameLoop> loop = std::make_unique<game::GameLoop>(simulation.get());
  EffectView* view = nullptr;
};

// The trail is expected at 1.5 times the authored size, both in its root scale and in each start
// size: 0.2 becomes 0.3, and the range 0.1 to 0.3 becomes 0.15 to 0.45. The alpha argument
// multiplies start alphas and leaves red, green and blue alone.
TEST_F(FiringLineTrailTest, AttachScalesEverySystemFadesItsStartColourAndPlaysAllButCatch) {
  struct Case {
    float Alpha;
    float Kept;  // share of each authored alpha
  };
  // The second round attaches from the same template after the first. Embers must then read 0.8 ×
  // 0.4 = 0.32, so scaling or fading must not build up from one attach to the next.
  for (const Case c : {Case{1.0f, 1.0f}, Case{0.4f, 0.4f}}) {
    SCOPED_TRACE(c.Alpha);
    FiringLineTrail* trail =
        FiringLineTrail::Attach(view, platform::Assets::Template(kEmber), c.Alpha);
    ASSERT_NE(trail, nullptr);
    const platform::Transform& at = trail->Transform();
    EXPECT_EQ(at.Parent(), &view->Transform());
    EXPECT_TRUE(trail->GameObject().ActiveSelf());
    EXPECT_EQ(at.LocalScale(), Vector3(1.5f));
    EXPECT_NEAR(glm::distance(at.Position(), Vector3(2.0f, 1.0f, -3.0f)), 0.0f, 1e-5f);
    ASSERT_EQ(trail->Systems().size(), 4u);  // the inactive one too

    const ParticleSystem& embers = Named(*trail, "Embers");
    EXPECT_FLOAT_EQ(embers.Main().StartSize.ConstantMax, 0.3f);
    const Color e = embers.Main().StartColor.ColorMax;
    // Alpha is replaced by 1 on this side so that the comparison covers the hue alone; the faded
    // alpha is checked next.
    EXPECT_EQ(Color(e.r, e.g, e.b, 1.0f), Color(1.0f, 0.5f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(e.a, 0.8f * c.Kept);
    EXPECT_TRUE(embers.IsPlaying());

    const ParticleSystem& sparks = Named(*trail, "Sparks");
    EXPECT_FLOAT_EQ(sparks.Main().StartSize.ConstantMin, 0.15f);
    EXPECT_FLOAT_EQ(sparks.Main().StartSize.ConstantMax, 0.45f);
    EXPECT_FLOAT_EQ(sparks.Main().StartColor.ColorMin.a, c.Kept);
    EXPECT_FLOAT_EQ(sparks.Main().StartColor.ColorMax.a, 0.9f * c.Kept);
    EXPECT_FLOAT_EQ(sparks.Main().StartColor.ColorMin.g, 0.9f);
    EXPECT_TRUE(sparks.IsPlaying());

    // Started on its own only: playing "Sparks" does not start its child.
    const ParticleSystem& catching = Named(*trail, "Catch");
    EXPECT_FLOAT_EQ(catching.Main().StartSize.ConstantMax, 0.9f);
    EXPECT_FLOAT_EQ(catching.Main().StartColor.ColorMax.a, 0.5f * c.Kept);
    EXPECT_FALSE(catching.IsPlaying());

    const ParticleSystem& dormant = Named(*trail, "Dormant");
    EXPECT_FLOAT_EQ(dormant.Main().StartSize.ConstantMax, 0.6f);
    EXPECT_FLOAT_EQ(dormant.Main().StartColor.ColorMax.a, c.Kept);
    platform::Destroy(trail->GameObject());
  }
  // The template itself is left as authored.
  const platform::GameObject* authored = platform::Assets::Template(kEmber);
  // Child 0 is "Embers" because SetUp adds it first; reordering the AddSystem calls there would
  // make this read another system.
  EXPECT_FLOAT_EQ(authored->Transform()
                      .Child(0)
                      .GameObject()
                      .GetComponent<ParticleSystem>()
                      ->Main()
                      .StartColor.ColorMax.a,
                  0.8f);
}

TEST_F(FiringLineTrailTest, NothingAttachesWithoutABoltOrATemplate) {
  EXPECT_EQ(FiringLineTrail::Attach(nullptr, platform::Assets::Template(kEmber), 1.0f), nullptr);
  EXPECT_EQ(FiringLineTrail::Attach(view, nullptr, 1.0f), nullptr);
  EXPECT_EQ(Trails(*view), 0);
}

// The bolt is not a firing line, so the view adds no trail of its own and the one attached by hand
// is the only one in play.
TEST_F(FiringLineTrailTest, TheTrailRidesItsBoltThenBurnsOutInPlaceForSixTenths) {
  sim::EffectState& state = Bolt(false);
  view->Show(loop.get(), state, 1.0f);
  FiringLineTrail* trail = FiringLineTrail::Attach(view, platform::Assets::Template(kEmber), 1.0f);
  // The raw pointer dangles once the trail is destroyed. This reference reads null then, so it is
  // the one to ask whether the trail still exists.
  const platform::Ref<FiringLineTrail> kept(trail);
  for (int i = 0; i < 3; ++i) host.Step(kTick);
  ASSERT_NE(kept.Get(), nullptr);
  EXPECT_TRUE(trail->Following());
  EXPECT_EQ(trail->Transform().Parent(), &view->Transform());

  state.Dead = true;
  // Taken in world space while still parented, so that letting go can be shown not to move the
  // trail.
  const Vector3 before = trail->Transform().Position();
  host.Step(kTick);
  EXPECT_FALSE(trail->Following());
  EXPECT_EQ(trail->Transform().Parent(), nullptr);
  EXPECT_NEAR(glm::distance(trail->Transform().Position(), before), 0.0f, 1e-5f);
  EXPECT_EQ(trail->Transform().LocalScale(), Vector3(1.5f));
  EXPECT_FALSE(Named(*trail, "Embers").IsEmitting());
  EXPECT_FALSE(Named(*trail, "Sparks").IsEmitting());
  // 35 frames after the end it still burns; the 36th (0.6 s) takes it.
  for (int i = 0; i < 35; ++i) host.Step(kTick);
  EXPECT_NE(kept.Get(), nullptr);
  // At 60 frames a second 0.6 s is 36 frames. The loop above stops at 35, about 0.583 s, and these
  // two steps reach 37, one frame beyond the limit.
  host.Step(kTick);
  host.Step(kTick);
  EXPECT_EQ(kept.Get(), nullptr);
}

// Neither record is marked dead here. The trail must notice that the view now shows a different
// effect, or it would ride along with a bolt it does not belong to.
TEST_F(FiringLineTrailTest, AViewReusedForAnotherEffectLetsTheTrailGoAtOnce) {
  view->Show(loop.get(), Bolt(false), 1.0f);
  FiringLineTrail* trail = FiringLineTrail::Attach(view, platform::Assets::Template(kEmber), 1.0f);
  view->Show(loop.get(), Bolt(false), 1.0f);
  host.Step(kTick);
  EXPECT_FALSE(trail->Following());
  EXPECT_EQ(trail->Transform().Parent(), nullptr);
}

TEST_F(FiringLineTrailTest, AFiringLineProjectileViewAttachesTheCataloguesEmberArcOncePerShow) {
  struct Case {
    bool FiringLine;
    sim::Body Body;
    int Trails;
  };
  // Both conditions are needed: a projectile without the flag gets no trail, and neither does a
  // zone that has it.
  for (const Case c : {Case{true, sim::Body::Projectile, 1}, Case{false, sim::Body::Projectile, 0},
                       Case{true, sim::Body::Zone, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.Body) * 2 + c.FiringLine);
    view->Show(loop.get(), Bolt(c.FiringLine, c.Body), 0.5f);
    // Two frames are run before counting, so a view that attached again on each frame would show
    // two trails instead of one.
    host.Step(kTick);
    host.Step(kTick);
    ASSERT_EQ(Trails(*view), c.Trails);
    if (c.Trails == 0) continue;
    FiringLineTrail* trail = view->GameObject().GetComponentInChildren<FiringLineTrail>();
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->GameObject().GetComponent<EmberArcView>(), nullptr);
    EXPECT_EQ(trail->Transform().LocalScale(), Vector3(1.5f));
    EXPECT_FALSE(Named(*trail, "Catch").IsPlaying());
    EXPECT_TRUE(Named(*trail, "Embers").IsPlaying());
    // The expected alpha is half of whatever the catalogue authored, 0.5 being the value given to
    // Show, so the arc's colours can be retuned without touching this test.
    const ParticleSystem* authored = platform::Assets::Template(library->EmberArc)
                                         ->Transform()
                                         .Find("Embers")
                                         ->GameObject()
                                         .GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(Named(*trail, "Embers").Main().StartColor.ColorMax.a,
                    authored->Main().StartColor.ColorMax.a * 0.5f);
    // Removed so that the next case, which shows the same view again, starts its count from zero.
    platform::Destroy(trail->GameObject());
  }
}

// The flag changes after Show, so the view has to look at the record while in flight and not just
// when it is first shown.
TEST_F(FiringLineTrailTest, ABoltThatTakesTheFiringLineInFlightGetsItsTrailThen) {
  sim::EffectState& state = Bolt(false);
  view->Show(loop.get(), state, 1.0f);
  host.Step(kTick);
  EXPECT_EQ(Trails(*view), 0);
  state.FiringLine = true;
  host.Step(kTick);
  host.Step(kTick);
  EXPECT_EQ(Trails(*view), 1);
}

}  // namespace
