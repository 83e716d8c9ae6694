// The Chain Lash's orb through the Lich view: the trail's even spacing and
// its snap across a leap, the orb shown while the chain lives and hidden
// after, a paused orb laying no trail, no camera turning the discs a
// quarter about x, and without the glint material only the glints.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

class LichChain : public lich_testing::LichStage {
 protected:
  int Glints() const { return view->TemplateParts().Glints->ParticleCount(); }
};

TEST_F(LichChain, TheTrailKeepsEvenStepsAndSnapsAcrossALeap) {
  Bind();
  Lich().ChainId = 9;
  Lich().ChainAt = Vec2(0, 0);
  Frame();
  platform::ParticleSystem* trail = view->OrbTrail();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->GameObject().Name(), "ChainOrbTrail");
  const platform::Vector3 start{0.0f, 1.2f, 0.0f};
  view->SetOrbTrailAt(start);
  const int before = trail->ParticleCount();
  view->LayTrail(start + platform::Vector3(0.3f, 0.0f, 0.0f));
  EXPECT_EQ(trail->ParticleCount() - before, 2);
  EXPECT_NEAR(0.3f - (view->OrbTrailAt().x - start.x), 0.02f, 1e-5f);
  // A 3.5 m leap lays nothing across the gap; the point jumps.
  const platform::Vector3 far = view->OrbTrailAt() + platform::Vector3(0.0f, 0.0f, 3.5f);
  view->LayTrail(far);
  EXPECT_EQ(trail->ParticleCount() - before, 2);
  EXPECT_EQ(view->OrbTrailAt(), far);
}

TEST_F(LichChain, TheOrbShowsWhileTheChainLivesAndPausedLaysNoTrail) {
  Bind();
  Lich().ChainId = 4;
  Lich().ChainAt = Vec2(2, 1);
  for (int i = 0; i < 8; ++i) Frame();  // grown in over 0.18 s
  ASSERT_NE(view->OrbCore(), nullptr);
  ASSERT_NE(view->OrbHalo(), nullptr);
  EXPECT_EQ(view->ChainId(), 4);
  EXPECT_TRUE(view->OrbCore()->GameObject().ActiveSelf());
  EXPECT_NEAR(view->OrbCore()->Position().y, 1.2f, 1e-5f);
  // No camera in this scene: a quarter turn about x.
  const platform::Quaternion quarter = platform::AngleAxis(90.0f, platform::Axes::Right);
  EXPECT_NEAR(std::abs(glm::dot(view->OrbCore()->Rotation(), quarter)), 1.0f, 1e-5f);
  const float core = view->OrbCore()->LocalScale().x;
  const float halo = view->OrbHalo()->LocalScale().x;
  EXPECT_NEAR(halo, 2.0f * core, 1e-5f);
  EXPECT_GE(core, 2.0f * (1.0f - 0.12f) - 1e-4f);
  EXPECT_LE(core, 2.0f * (1.0f + 0.12f) + 1e-4f);

  // Paused: the trail point follows the orb and nothing is laid.
  Lich().ChainPauseEndTick = world.Tick + 30;
  Frame();
  const int laid = view->OrbTrail()->ParticleCount();
  Lich().ChainAt = Vec2(3, 1);
  Frame();
  EXPECT_EQ(view->OrbTrail()->ParticleCount(), laid);
  EXPECT_EQ(view->OrbTrailAt(), view->OrbCore()->Position());

  Lich().ChainId = 0;
  Frame();
  EXPECT_EQ(view->ChainId(), 0);
  EXPECT_FALSE(view->OrbCore()->GameObject().ActiveSelf());
  EXPECT_FALSE(view->OrbHalo()->GameObject().ActiveSelf());
}

TEST_F(LichChain, WithoutTheGlintMaterialOnlyTheGlintsPlay) {
  view->TemplateParts().Glints->SetMaterial(nullptr);
  Bind();
  Lich().ChainId = 2;
  Lich().ChainAt = Vec2(1, 1);
  Frame();
  EXPECT_EQ(view->OrbCore(), nullptr);
  EXPECT_EQ(view->OrbTrail(), nullptr);
  const int before = Glints();
  view->OnMoment(sim::LichMoment::ChainHit, Vec2(1, 1));
  EXPECT_EQ(Glints() - before, 90);
}

}  // namespace
