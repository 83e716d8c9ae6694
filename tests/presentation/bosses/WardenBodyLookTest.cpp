// The Warden's body look over a hand-made world: the seams' phase flash and
// the hit flare with their exact lengths, the flash setting switching them
// off, a fully dissolved body, the heart's facets and gem amounts, the
// Rising look, the emergence lighting the cores late, and the halos.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/ForgeVentShield.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
namespace Look = presentation::WardenLook;

// Binds a real WardenView to a SimWorld whose Warden state is written by hand, then reads the look
// back from property blocks, materials, transforms and enabled flags. Two clocks matter: tests set
// the world tick themselves, which places the view within an AI state, while each frame advances
// game time, which runs flashes and the slump. A test therefore sets state and tick first, calls
// Frame, and only then reads. The flash setting is shared by the whole process, so the fixture
// puts it back after each test.
constexpr double kTick = 1.0 / 30.0;

// A property that was never set comes back as NaN, which fails every comparison it enters, so a
// missing value cannot pass as 0. A property of another type throws from std::get.
float FloatOf(const platform::Renderer& r, const char* name) {
  const auto v = r.GetPropertyBlock().Get(name);
  return v.has_value() ? std::get<float>(*v) : std::nanf("");
}
platform::Vector4 VectorOf(const platform::Renderer& r, const char* name) {
  const auto v = r.GetPropertyBlock().Get(name);
  return v.has_value() ? std::get<platform::Vector4>(*v) : platform::Vector4(std::nanf(""));
}
float MaterialFloat(const platform::Material& m, const char* name) { return m.GetFloat(name); }

// Builds one Warden, bound and idle, for each test. The body is built before the view is added and
// bound, and the last call leaves the AI ten ticks into Idle at world tick 100.
class WardenBodyLook : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, sim::Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    // Must exist before the first Warden() call, which dereferences it. EnemyId then ties this
    // record to the enemy spawned above.
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 3;
    Warden().Phase = sim::WardenPhase::Velmorance;
    world.Tick = 100;
    object = &platform::GameObject::Create("Warden");
    presentation::WardenBody::Build(*object);
    view = &object->AddComponent<WardenView>();
    view->Bind(&loop, id, &library, {}, {});
    State(AiAttack::None, AiStage::Idle, 90, 0);
  }
  // One test turns flashes off; without this reset the setting would carry over into later tests.
  void TearDown() override { game::Preferences::Current().hitFlash = game::FlashLevel::Full; }

  sim::WardenState& Warden() { return *world.Warden; }
  // Ticks are absolute world ticks, so the age of a state is world.Tick minus start. Changing the
  // state does not move the tick.
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // One frame; the world tick stays put so only game time moves.
  void Frame() {
    // All three clocks get the same tick, so repeated frames show the same simulation moment.
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(kTick);
  }
  // Runs whole frames, so the wait can overshoot by part of a frame: 0.18 s takes six frames, or
  // 0.2 s.
  void Frames(float seconds) { Until(platform::Time::ScaledTime(), seconds); }
  // Frames until `seconds` of game time have passed since `from`.
  void Until(float from, float seconds) {
    while (platform::Time::ScaledTime() - from < seconds) Frame();
  }
  // The first body renderer stands in for all the seams.
  const platform::MeshRenderer& Seam() const { return *view->Body().Bodies.front().Get(); }
  const platform::MeshRenderer& Core(int i) const { return *view->Body().Cores[i].Get(); }

  // Members are destroyed in reverse order, so the platform outlives the rest, and the world
  // outlives the loop that points to it.
  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  platform::GameObject* object = nullptr;
  WardenView* view = nullptr;
};

TEST_F(WardenBodyLook, TheBodyHasItsPiecesAndAFacetedHeart) {
  const presentation::WardenBody::Parts& p = view->Body();
  EXPECT_FALSE(p.Bodies.empty());
  EXPECT_FALSE(p.Plates.empty());
  EXPECT_EQ(p.Hulls.size(), p.Bodies.size());
  EXPECT_FALSE(p.Crystals.empty());
  EXPECT_EQ(p.Cores.size(), 3u);
  ASSERT_NE(p.Heart.Get(), nullptr);
  for (const auto* bone :
       {p.Abdomen.Get(), p.Torso.Get(), p.Neck.Get(), p.ShoulderL.Get(), p.ShoulderR.Get(),
        p.Fists[0].Get(), p.Fists[1].Get(), p.StunStars.Get(), p.Model.Get()})
    EXPECT_NE(bone, nullptr);
  EXPECT_EQ(view->Halos().size(), 3u);
  Frame();
  // Six facets, each triangle inside its sixth of the circle around up.
  const platform::MeshPtr& facets = view->HeartFacets();
  ASSERT_NE(facets, nullptr);
  ASSERT_EQ(facets->SubmeshCount(), 6);
  const auto pos = facets->Positions();
  for (int k = 0; k < 6; ++k) {
    const auto idx = facets->Indices(k);
    // Six indices are two triangles, so the heart has twelve in all.
    ASSERT_EQ(idx.size(), 6u) << k;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      // The sum of the corners points the same way as their centre, and only the angle is needed,
      // so there is no division by three.
      const platform::Vector3 s = pos[idx[t]] + pos[idx[t + 1]] + pos[idx[t + 2]];
      // The angle in turns runs from -0.5 to 0.5, and taking off the floor wraps it into 0 to 1.
      // For example -0.25 becomes 0.75, and 6 x 0.75 = 4.5 lands in facet 4.
      float f = std::atan2(s.z, s.x) / 6.2831853f;
      f -= std::floor(f);
      EXPECT_EQ(static_cast<int>(6.0f * f), k);
    }
  }
  ASSERT_EQ(view->HeartSlots().size(), 6u);
  // Gem amounts of 0.85 (heart) and 0.8 (crystals) flash at 0.5.
  for (const auto& m : view->HeartSlots()) EXPECT_FLOAT_EQ(MaterialFloat(*m, "_FlashAmount"), 0.5f);
  EXPECT_FLOAT_EQ(FloatOf(*view->Body().Crystals.front().Get(), "_FlashAmount"), 0.5f);
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_DissolveHeight"), 6.0f);
}

TEST_F(WardenBodyLook, APhaseChangeBrightensTheSeamsForExactlyOneSecond) {
  Frame();
  // Taken after a first frame, since the view writes the property blocks as it runs.
  const float calm = FloatOf(Seam(), "_GlowAmount");
  const float calmRim = FloatOf(Seam(), "_RimStrength");
  view->PhaseChanged();
  const float at = platform::Time::ScaledTime();
  Frame();
  EXPECT_GT(FloatOf(Seam(), "_GlowAmount"), calm * 2.5f);
  EXPECT_GT(FloatOf(Seam(), "_RimStrength"), calmRim);
  Until(at, 0.95f);
  EXPECT_GT(FloatOf(Seam(), "_GlowAmount"), calm);
  // An exact match with the calm value works because the world tick has not moved, leaving game
  // time as the only thing that changed.
  Until(at, 1.0f);
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_GlowAmount"), calm);
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_RimStrength"), calmRim);
}

TEST_F(WardenBodyLook, AHitLightsTheCoresAndTheHeartWhiteFor018Seconds) {
  Frame();
  // The element the Warden currently holds doubles as the index of its lit core.
  const int lit = static_cast<int>(Warden().Current);
  const platform::Vector4 calm = VectorOf(Core(lit), "_FlashColor");
  const float calmHeart = view->HeartSlots()[0]->GetVector("_FlashColor").x;
  view->Hit();
  const float at = platform::Time::ScaledTime();
  Frame();
  EXPECT_GT(VectorOf(Core(lit), "_FlashColor").x, calm.x + 1.0f);
  EXPECT_GT(view->HeartSlots()[0]->GetVector("_FlashColor").x, calmHeart + 1.0f);
  Until(at, 0.18f);
  // The tolerance is loose, but far below the jump of more than 1 that the hit caused.
  EXPECT_NEAR(VectorOf(Core(lit), "_FlashColor").x, calm.x, 0.25f);
  const float settled = VectorOf(Core(lit), "_FlashColor").x;
  Frame();
  EXPECT_NEAR(VectorOf(Core(lit), "_FlashColor").x, settled, 0.25f);
  EXPECT_LT(view->HeartSlots()[0]->GetVector("_FlashColor").x, 4.0f * 0.5f);
}

TEST_F(WardenBodyLook, WithFlashesOffNeitherAPhaseChangeNorAHitShows) {
  game::Preferences::Current().hitFlash = game::FlashLevel::Off;
  Frame();
  const float calm = FloatOf(Seam(), "_GlowAmount");
  const int lit = static_cast<int>(Warden().Current);
  const float core = VectorOf(Core(lit), "_FlashColor").x;
  view->PhaseChanged();
  view->Hit();
  // A stagger also flares the heart, so it is sent along to show that the setting holds back all
  // three.
  view->Staggered();
  Frame();
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_GlowAmount"), calm);
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_RimStrength"), 1.0f);
  EXPECT_NEAR(VectorOf(Core(lit), "_FlashColor").x, core, 0.3f);
}

TEST_F(WardenBodyLook, AFullyDissolvedBodyHidesHullsCoresHeartAndShadows) {
  // One hull the player's setting left off stays off afterwards.
  view->Body().Hulls[1]->SetEnabled(false);
  State(AiAttack::None, AiStage::Sunk, 95, 200);
  Frame();
  EXPECT_TRUE(view->HullsHidden());
  for (const auto& h : view->Body().Hulls) EXPECT_FALSE(h->Enabled());
  for (const auto& c : view->Body().Cores) EXPECT_FALSE(c->Enabled());
  EXPECT_FALSE(view->Body().Heart->Enabled());
  // The amount goes slightly past 1 for a body that is fully gone.
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_DissolveAmount"), 1.04f);
  for (const auto& h : view->Halos()) EXPECT_EQ(h->ParticleCount(), 0);
  State(AiAttack::None, AiStage::Idle, 201, 0);
  // Puts the Warden 99 ticks into Idle, long after the sunk state, so the body is whole again.
  world.Tick = 300;
  Frame();
  EXPECT_FALSE(view->HullsHidden());
  for (std::size_t i = 0; i < view->Body().Hulls.size(); ++i)
    EXPECT_EQ(view->Body().Hulls[i]->Enabled(), i != 1) << i;
  EXPECT_TRUE(view->Body().Heart->Enabled());
  EXPECT_FLOAT_EQ(FloatOf(Seam(), "_DissolveAmount"), 0.0f);
}

TEST_F(WardenBodyLook, RisingShowsASmallerDimmerHeartAndDimCrystals) {
  Warden().Phase = sim::WardenPhase::Rising;
  Frame();
  // World tick 100 at 30 ticks a second; the pulse must be worked out for the same moment the view
  // draws.
  const float time = 100.0f / 30.0f;
  const float pulse = Look::HeartPulse(sim::WardenPhase::Rising, time, 0.0f);
  EXPECT_NEAR(view->Body().Heart->Transform().LossyScale().x,
              presentation::WardenBodyLook::HeartSize * 0.4f * pulse, 1e-4f);
  const platform::Color core = Look::Core(Warden().Current);
  // The heart's usual gem brightness is cut to 35 percent while Rising, and its scale above to 40
  // percent.
  EXPECT_NEAR(view->HeartSlots()[0]->GetVector("_FlashColor").x,
              core.r * 0.8f * presentation::WardenBodyLook::HeartIntensity * 0.35f, 1e-4f);
  // Crystals: (crack.r a, crack.g a, crack.b a, a) with a = 1.15 x 0.3.
  EXPECT_FLOAT_EQ(VectorOf(*view->Body().Crystals.front().Get(), "_FlashColor").w, 1.15f * 0.3f);
}

TEST_F(WardenBodyLook, AnEmergenceKeepsTheCoresDarkUntil60PercentHasPassed) {
  State(AiAttack::None, AiStage::Emerging, 100, 130);  // 1 s
  const int lit = static_cast<int>(Warden().Current);
  // Ten of thirty ticks have passed, short of the 0.6 at which the cores begin to light.
  world.Tick = 110;  // a third in: dark
  Frame();
  const platform::Color unlit = Look::UnlitCore(Look::CoreElement(lit));
  // Dark means a black flash colour; the flash amount itself stays at 0.8.
  EXPECT_FLOAT_EQ(FloatOf(Core(lit), "_FlashAmount"), 0.8f);
  EXPECT_NEAR(VectorOf(Core(lit), "_FlashColor").x, 0.0f, 1e-4f);
  (void)unlit;
  world.Tick = 130;  // t = 1 s: ease((1 - 0.6) / 1.0) of the way
  Frame();
  const float x = 0.4f;
  // Smoothstep of 0.4 is 0.16 x 2.2 = 0.352, so the core is only about a third lit when the
  // emergence reaches its end tick.
  const float rise = x * x * (3.0f - 2.0f * x);
  const platform::Color c = Look::Core(Look::CoreElement(lit));
  const float pulse = Look::LitPulse(130.0f / 30.0f, lit);
  EXPECT_NEAR(VectorOf(Core(lit), "_FlashColor").x,
              c.r * rise * presentation::WardenBodyLook::CoreIntensity * pulse, 1e-3f);
}

TEST_F(WardenBodyLook, TheHoldShellIsAUnitHalfDomeOf48By12) {
  const platform::MeshPtr shell = presentation::ForgeVentShield::ShellMesh(180.0f);
  // A grid of 48 by 12 cells needs one more vertex each way: 49 x 13 = 637.
  EXPECT_EQ(shell->VertexCount(), 49 * 13);
  const platform::Bounds b = shell->Bounds();
  // Half a unit each way makes the dome one unit wide; the two checks below put its base at 0 and
  // its top at 0.5.
  EXPECT_NEAR(b.Extents.x, 0.5f, 1e-4f);
  EXPECT_NEAR(b.Center.y + b.Extents.y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.Center.y - b.Extents.y, 0.0f, 1e-4f);
}

TEST_F(WardenBodyLook, AStaggerSlumpsTheBodyShowsTheStarsAndFlaresTheHeart) {
  // The first frame takes the slump's target at once: sunk by 0.95.
  State(AiAttack::None, AiStage::Staggered, 95, 200);
  Frame();
  EXPECT_FLOAT_EQ(view->SlumpAmount(), 1.0f);
  EXPECT_NEAR(view->Sink(), 0.95f, 1e-5f);
  // The sink is applied to the Warden's own transform, so the whole object drops below the floor.
  EXPECT_NEAR(object->Transform().Position().y, -0.95f, 1e-5f);
  EXPECT_TRUE(view->Body().StunStars->GameObject().ActiveSelf());
  // Later frames ease back at 5 a second once it ends.
  State(AiAttack::None, AiStage::Idle, 201, 0);
  world.Tick = 201;
  Frame();
  // One frame of 1/30 s takes off 5/30, leaving about 0.83.
  EXPECT_NEAR(view->SlumpAmount(), 1.0f - 5.0f / 30.0f, 1e-3f);
  // Gives the slump time to run out, after which the stars are hidden again.
  Frames(0.3f);
  EXPECT_FALSE(view->Body().StunStars->GameObject().ActiveSelf());
}

}  // namespace
