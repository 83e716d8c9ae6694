// The Warden's ring spikes and bursts: rows of spikes around the ring
// (8 at radius 0.5, 126 at radius 10, none once their life has passed, none
// outside the arena wall), the row start reset when the ring stops, the
// frost flashes of a ring launch by its scale, the nova's embers sparing
// the safe marks, the lash's 300 embers and the slam's 54 dust one-shots.
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::WardenStrikes;
using sim::Vec2;
namespace ElementView = presentation::EffectLook;

constexpr double kTick = 1.0 / 30.0;

Vec2 At(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

class WardenSpikes : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(true);
    presentation_tests::RegisterParticleCopyHook();
    platform::Assets::RegisterTemplate("Test/FrostPierce", [](platform::GameObject& root) {
      auto& shard = platform::GameObject::Create("Shard", &root.Transform());
      shard.AddComponent<platform::MeshRenderer>(
          platform::MeshBuilders::Cone(0.2f, 1.0f, 5),
          std::make_shared<platform::Material>("Velmora/Unlit", "Ice"));
    });
    platform::Assets::RegisterTemplate("Test/Puff", [](platform::GameObject& root) {
      platform::GameObject::Create("Puff", &root.Transform())
          .AddComponent<platform::ParticleSystem>();
    });
    library.ElementViews.push_back(
        {sim::Element::Frost, ElementView::ElementView::Piercing, "Test/FrostPierce"});
    library.ElementImpacts.push_back(
        {sim::Element::Frost, ElementView::ElementView::Projectile, "Test/Puff"});
    library.Impact = "Test/Puff";
    platform::Assets::Register<platform::Material>(
        "Test/Arc", [] { return std::make_shared<platform::Material>("Velmora/Line", "Arc"); });
    library.LightningMaterial = "Test/Arc";
    library.SlamDust = "Test/Puff";
    host.Step(kTick);
    strikes = std::make_unique<WardenStrikes>(&library);
    strikes->Wall(Vec2{}, sim::ToSingle(sim::Tuning::BossArenaRadius));
    glow = std::make_shared<platform::Material>("Velmora/Particle", "Glow");
  }
  void TearDown() override { strikes.reset(); }

  platform::Platform host;
  presentation::EffectLibrary library;
  std::unique_ptr<WardenStrikes> strikes;
  platform::MaterialPtr glow;
};

TEST_F(WardenSpikes, RowsHoldOneSpikeAHalfMetreAndAtLeastEight) {
  EXPECT_EQ(WardenStrikes::RowSpikes(0.5f), 8);
  EXPECT_EQ(WardenStrikes::RowSpikes(10.0f), 126);
  // A front of radius 2 laying its first rows from the ring's start.
  const float from = sim::ToSingle(sim::Tuning::GlacialRingFrom);
  strikes->Ring(true, Vec2{}, from - 0.5f, 10.0f, 2.0f, 12.0f);
  // Rows at from, from + 0.5 .. up to 0.35 past the front's outer edge.
  int expected = 0;
  for (float row = from; row <= from - 0.5f + 1.0f + 0.35f; row += 0.5f)
    expected += WardenStrikes::RowSpikes(row);
  EXPECT_EQ(static_cast<int>(strikes->Spikes().size()), expected);
  EXPECT_GT(strikes->Flashes(), 0);
  // Drawn with one direct draw a spike, no scene object.
  strikes->DrawSpikes(10.0f, 2.0f);
  EXPECT_LE(static_cast<int>(platform::Graphics::FrameDraws().size()), expected);
  EXPECT_GT(platform::Graphics::FrameDraws().size(), 0u);
}

TEST_F(WardenSpikes, ARowPastItsLifeOrOutsideTheWallLaysNothing) {
  // Laid age (14 - (2 - 0.35 - 1)) / 1 s is past the life (2 + 0.7) / 1.
  strikes->Ring(true, Vec2{}, 14.0f, 1.0f, 2.0f, 2.1f);
  EXPECT_TRUE(strikes->Spikes().empty());
  // A ring whose centre sits far outside the wall lays none of its spikes.
  WardenStrikes far(&library);
  far.Wall(At(100.0f, 0.0f), 3.0f);
  far.Ring(true, Vec2{}, 1.0f, 10.0f, 2.0f, 12.0f);
  EXPECT_TRUE(far.Spikes().empty());
}

TEST_F(WardenSpikes, AStoppedRingStartsTheNextOneAtTheRingStart) {
  strikes->Ring(true, Vec2{}, 4.0f, 10.0f, 2.0f, 12.0f);
  EXPECT_GT(strikes->NextRow(), 4.0f);
  strikes->Ring(false, Vec2{}, 0.0f, 10.0f, 2.0f, 12.0f);
  EXPECT_EQ(strikes->NextRow(), -1.0f);
}

TEST_F(WardenSpikes, ARingLaunchFlashesByItsScaleRoundedToEven) {
  strikes->RingBurst(Vec2{}, 1.8f, 0.25f);
  EXPECT_EQ(strikes->Flashes(), 2);
  strikes->RingBurst(Vec2{}, 1.8f, 0.75f);
  EXPECT_EQ(strikes->Flashes(), 2 + 8);
}

TEST_F(WardenSpikes, TheNovaWaveSparesTheSafeMarks) {
  const Vec2 marks[] = {At(6.0f, 0.0f), At(-6.0f, 0.0f), At(0.0f, 6.0f)};
  strikes->NovaBurst(Vec2{}, Vec2{}, 16.0f, marks, glow, nullptr);
  EXPECT_EQ(strikes->EmbersEmitted(), 90);
  const float keep = sim::ToSingle(sim::Tuning::NovaSafeRadius) + 0.5f;
  int young = 0;
  for (int frame = 0; frame < 18; ++frame) {
    host.Step(kTick);
    const platform::ParticleSystem* system = strikes->LastEmbers();
    ASSERT_NE(system, nullptr);
    for (const platform::Particle& p : system->Particles()) {
      // Wave embers just made (low, small); the opening puff is larger.
      if (p.Position.y > 0.4f || p.StartSize() > 0.42f) continue;
      ++young;
      for (const Vec2 m : marks) {
        const float dx = p.Position.x - sim::ToSingle(m.X);
        const float dz = p.Position.z - sim::ToSingle(m.Y);
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), keep - 0.15f);
      }
    }
  }
  EXPECT_GT(young, 0);
  EXPECT_GT(strikes->EmbersEmitted(), 90);
}

TEST_F(WardenSpikes, TheLashEmits300EmbersAndTheSlamLays54Dusts) {
  strikes->LashEmbers(Vec2{}, glow, platform::Color(1.0f), nullptr);
  for (int i = 0; i < 20; ++i) host.Step(kTick);
  EXPECT_EQ(strikes->EmbersEmitted(), 300);
  const int before = strikes->Flashes();
  strikes->SlamSweep(Vec2{}, At(1.0f, 0.0f), 1);
  for (int i = 0; i < 10; ++i) host.Step(kTick);
  EXPECT_EQ(strikes->Flashes() - before, 9 * 6);
}

TEST_F(WardenSpikes, ALanceWithoutAnOwnerEndsItselfAfter13Seconds) {
  platform::GameObject* root =
      WardenStrikes::LanceLane(&library, Vec2{}, At(8.0f, 0.0f), 2.0f, 0.42f, nullptr);
  ASSERT_NE(root, nullptr);
  const platform::Ref<platform::GameObject> ref = root;
  const float from = platform::Time::ScaledTime();
  while (platform::Time::ScaledTime() - from < 1.2f) host.Step(kTick);
  EXPECT_NE(ref.Get(), nullptr);
  while (platform::Time::ScaledTime() - from < 1.45f) host.Step(kTick);
  EXPECT_EQ(ref.Get(), nullptr);
  // Without the arc material there is no lance.
  presentation::EffectLibrary bare;
  EXPECT_EQ(WardenStrikes::LanceLane(&bare, Vec2{}, At(8.0f, 0.0f), 2.0f, 0.42f, nullptr), nullptr);
}

}  // namespace
