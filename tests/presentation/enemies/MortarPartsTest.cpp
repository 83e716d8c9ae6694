// The Bombardier's mortar: the muzzle burst, the barrel's one kick per
// delivery, the barrel aimed on a high arc, and the shells' metal texture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/MortarParts.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::Vector3;
using presentation::EnemyView;
using presentation::MortarMuzzleFlash;
using presentation::MortarRecoil;
using presentation::MortarShellView;

constexpr double kTick = 1.0 / 30.0;

TEST(MortarMuzzleFlash, ABurstLinesTheBarrelAndAZeroDirectionSmokesInPlace) {
  platform::Platform host;
  auto& flash = platform::GameObject::Create("Flash").AddComponent<MortarMuzzleFlash>();
  const Vector3 at{1.0f, 2.0f, 3.0f};
  // The direction is zero, which cannot be normalized. The burst must still give its full particle
  // counts and finite velocities.
  flash.Fire(at, Vector3(0.0f), nullptr, false);
  ASSERT_NE(flash.FireSystem(), nullptr);
  ASSERT_NE(flash.SmokeSystem(), nullptr);
  EXPECT_EQ(flash.FireSystem()->ParticleCount(), MortarMuzzleFlash::FireParticles);
  EXPECT_EQ(flash.SmokeSystem()->ParticleCount(), MortarMuzzleFlash::SmokeParticles);
  EXPECT_FALSE(flash.FireSystem()->IsEmitting());
  // With no barrel direction, each smoke particle keeps just its fixed parts: 0.6 upward and a
  // sideways speed of 0.28 whose heading may differ from particle to particle. Any drift, or a NaN
  // from normalizing zero, would fail these checks.
  for (const platform::Particle& p : flash.SmokeSystem()->Particles()) {
    EXPECT_NEAR(glm::length(p.Position - at), 0.0f, 1e-5f);
    // Up and round the mouth only: no drift along a direction there is none of.
    EXPECT_NEAR(p.Velocity.y, 0.6f, 1e-5f);
    EXPECT_NEAR(std::hypot(p.Velocity.x, p.Velocity.z), 0.28f, 1e-4f);
  }
  // A second burst restarts both systems rather than adding to them.
  flash.Fire(at, {0.0f, 0.0f, 1.0f}, nullptr, false);
  // The count is that of one burst, not two, though no time has passed for the first to die out.
  EXPECT_EQ(flash.FireSystem()->ParticleCount(), MortarMuzzleFlash::FireParticles);
  flash.Clear();
  EXPECT_EQ(flash.SmokeSystem()->ParticleCount(), 0);
}

TEST(MortarShellView, TheMetalHasSeamsAndAGlowingBand) {
  const platform::Color seam = MortarShellView::Pixel(0, 0);
  EXPECT_FLOAT_EQ(seam.r, 0.16f);
  EXPECT_FLOAT_EQ(seam.g, 0.19f);
  EXPECT_FLOAT_EQ(seam.b, 0.23f);
  const platform::Color band = MortarShellView::Pixel(5, 32);
  // The grain added to the band: 45 ^ 224 is 205, its low four bits are 13, and 13 / 255 is about
  // 0.051, so red comes to about 0.871. Blue is expected without grain.
  const float c = static_cast<float>((45 ^ 224) & 15) / 255.0f;
  EXPECT_FLOAT_EQ(band.r, 0.82f + c);
  EXPECT_FLOAT_EQ(band.b, 0.2f);
  platform::Platform host;
  auto& shell = platform::GameObject::Create("Shell").AddComponent<MortarShellView>();
  shell.Build();
  ASSERT_NE(shell.Texture(), nullptr);
  EXPECT_EQ(shell.Texture()->Width(), 128);
  EXPECT_EQ(shell.Texture()->Height(), 64);
  EXPECT_EQ(shell.ShellMaterial()->Shader().Name(), "Velmora/Toon");
}

class BombardierTest : public ::testing::Test {
 protected:
  // Templates must be registered before one is instantiated by name. The view is then bound to the
  // enemy's id, and the last step gives it a frame bound before a test reads the barrel.
  void SetUp() override {
    presentation::RegisterEnemyTemplates();
    host.Step(kTick);
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(sim::EnemyKind::Bombardier, sim_testing::At(2, 3))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    platform::GameObject* object =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::Bombardier));
    view = object->GetComponent<EnemyView>();
    view->Bind(loop.get(), Enemy().Id);
    host.Step(kTick);
  }
  sim::EnemyState& Enemy() { return *simulation->World().Enemies.front(); }

  platform::Platform host;
  // Declared before loop, which holds a raw pointer to it: members are destroyed in reverse order,
  // so the loop goes first.
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  EnemyView* view = nullptr;
};

TEST_F(BombardierTest, TheBarrelKicksOncePerDeliveryAndEasesHome) {
  platform::Transform& barrel = *view->Barrel();
  const Vector3 rest = barrel.LocalPosition();
  // The number identifies the delivery. The first step after the call still shows the barrel at
  // rest, and movement is seen from the second.
  view->RecoilMortar(7);
  host.Step(kTick);
  EXPECT_EQ(barrel.LocalPosition(), rest) << "the kick starts from rest";
  host.Step(kTick);
  const float kicked = glm::length(barrel.LocalPosition() - rest);
  EXPECT_GT(kicked, 0.0f);
  view->RecoilMortar(7);
  host.Step(kTick);
  // Three steps after the first call the age is past 0.06 s. Had the repeated call for delivery 7
  // restarted the kick, the age would have dropped back to the start.
  EXPECT_GT(view->GetComponent<MortarRecoil>()->Age(), 0.06f) << "the same delivery kicks once";
  // Together with the three steps above this makes sixteen. The first showed the barrel at rest,
  // and the other fifteen last 0.5 s, past the 0.455 s the kick takes.
  for (int i = 0; i < 13; ++i) host.Step(kTick);
  EXPECT_NEAR(glm::length(barrel.LocalPosition() - rest), 0.0f, 1e-5f) << "home after 0.455 s";
}

TEST_F(BombardierTest, ADeadBombardiersBarrelNeverMoves) {
  platform::Transform& barrel = *view->Barrel();
  const Vector3 rest = barrel.LocalPosition();
  Enemy().Health = sim::SimScalar::Zero;
  view->RecoilMortar(3);
  // Three steps, because a live barrel would still be at rest after the first. The comparison is
  // exact, so even a slight kick fails.
  for (int i = 0; i < 3; ++i) {
    host.Step(kTick);
    EXPECT_EQ(barrel.LocalPosition(), rest);
  }
}

TEST_F(BombardierTest, TheBarrelAimsOnAHighArcAboveItsTarget) {
  const Vector3 target = view->Transform().Position() + Vector3(6.0f, 0.0f, 0.0f);
  view->AimMortar(target);
  // The expected direction is the line from the cast origin to the target, raised by 16 units. For
  // a target 6 units away at the origin's own height that is 6 along and 16 up, about 69 degrees
  // above level.
  const Vector3 aim = glm::normalize(target - view->CastOrigin() + Vector3(0.0f, 16.0f, 0.0f));
  // The barrel points along its Up axis, not Forward. A dot product above 0.9999 allows an error
  // of about 0.8 degrees.
  EXPECT_GT(glm::dot(view->Barrel()->Up(), aim), 0.9999f);
}

}  // namespace
