// The Rime Stand's dome through the Lich view: it rises from a flat disc
// over 0.3 s, turns back from wherever it stands when the stand ends
// early, flares only while it shows, and without its mesh the stand keeps
// only its ring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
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

// Needed here for the flash arithmetic, where one frame's share of 0.18 s is worked out by hand.
constexpr double kTick = 1.0 / 30.0;
// A name of the test's own, so its small template does not take the place of the one the game
// registers.
constexpr const char* Blast = "LichDomeTest/Blast";

// Stand and Idle switch the boss's state at the current tick, and the tests then count frames to
// know how far the dome should have moved.
class LichDome : public lich_testing::LichStage {
 protected:
  void RegisterAssets() override {
    presentation::WardenBody::RegisterAssets();
    // Registered templates can outlast a single test, so the name is checked first and registered
    // only once.
    if (!platform::Assets::Detail::HasTemplate(Blast))
      platform::Assets::RegisterTemplate(Blast, [](platform::GameObject& root) {
        // One child with a mesh and the dome's material is all the stand needs from the blast
        // template.
        auto& dome = platform::GameObject::Create("Dome", &root.Transform());
        dome.AddComponent<platform::MeshRenderer>(
            platform::Assets::Find<platform::Mesh>("Sphere"),
            platform::Assets::Find<platform::Material>(presentation::LichStandDome::MaterialName));
      });
  }
  // The end lies 300 ticks ahead, far beyond the frames a test draws, so a stand ends only when
  // the test calls Idle.
  void Stand() {
    world.Boss->Ai.State = sim::StateId(AiAttack::RimeStand, AiStage::Stand);
    world.Boss->Ai.StateStartTick = world.Tick;
    world.Boss->Ai.StateEndTick = world.Tick + 300;
  }
  void Idle() {
    world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
    world.Boss->Ai.StateStartTick = world.Tick;
  }
  // Gives -1 when the property was never set, which none of the expected values equals. The dome
  // object must exist before this is called.
  float BlockFloat(const char* name) const {
    const auto value = view->DomeObject()
                           ->GameObject()
                           .GetComponent<platform::MeshRenderer>()
                           ->GetPropertyBlock()
                           .Get(name);
    return value ? std::get<float>(*value) : -1.0f;
  }
};

TEST_F(LichDome, RisesOverAThirdOfASecondAndFlaresOnlyWhileShown) {
  library.DeathBlast = Blast;
  Bind();
  Frame();
  view->DomeStruck();  // nothing to flash yet
  EXPECT_EQ(view->DomeFlashAt(), -std::numeric_limits<float>::infinity());
  Stand();
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_NE(view->DomeObject(), nullptr);
  EXPECT_EQ(view->DomeObject()->GameObject().Name(), "LichStandDome");
  // Twelve frames are 0.4 s, longer than the 0.3 s rise, so the dome is at its full height.
  EXPECT_FLOAT_EQ(view->DomeRise(), 1.0f);
  EXPECT_NEAR(view->DomeObject()->LocalScale().y, 12.0f, 1e-4f);
  EXPECT_FLOAT_EQ(BlockFloat("_Base"), presentation::LichLook::DomeBase);
  view->DomeStruck();
  EXPECT_EQ(view->DomeFlashAt(), platform::Time::ScaledTime());
  Frame();
  // One frame of the 0.18 s flash gone.
  const float f = 1.0f - static_cast<float>(kTick) / 0.18f;
  // One frame leaves f at about 0.815, so the base is about 0.507, the spec about 1.633 and the
  // cap about 0.494. The Fresnel power takes no part in the flash.
  EXPECT_NEAR(BlockFloat("_Base"), 0.14f + 0.45f * f, 1e-4f);
  EXPECT_NEAR(BlockFloat("_Spec"), 0.9f * (1.0f + f), 1e-4f);
  EXPECT_NEAR(BlockFloat("_Cap"), 0.25f + 0.3f * f, 1e-4f);
  EXPECT_FLOAT_EQ(BlockFloat("_FresnelPower"), 2.4f);

  // Sunk again, a struck dome starts no flash.
  Idle();
  for (int i = 0; i < 12; ++i) Frame();
  // The sunk dome is switched off but not destroyed, so its pointer stays valid for the next
  // stand.
  EXPECT_FALSE(view->DomeObject()->GameObject().ActiveSelf());
  const float before = view->DomeFlashAt();
  view->DomeStruck();
  EXPECT_EQ(view->DomeFlashAt(), before);
}

TEST_F(LichDome, TheGamesDeathBlastGivesTheStandItsDome) {
  // The game's own catalogue, whose death blast comes from the hazards.
  library.DeathBlast = presentation::EffectCatalogue()->DeathBlast;
  // Fixes the name that the catalogue supplies, so a changed entry fails here and not later as a
  // missing dome.
  ASSERT_EQ(library.DeathBlast, "Hazards/DeathBlast");
  Bind();
  Frame();
  Stand();
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_NE(view->DomeObject(), nullptr);
  EXPECT_TRUE(view->DomeObject()->GameObject().ActiveSelf());
  EXPECT_NEAR(view->DomeObject()->LocalScale().y, 12.0f, 1e-4f);
}

TEST_F(LichDome, AShortStandTurnsBackBeforeFullHeight) {
  library.DeathBlast = Blast;
  Bind();
  Frame();
  Stand();
  float top = 0.0f;
  for (int i = 0; i < 6; ++i) Frame();  // 0.2 s
  Idle();
  for (int i = 0; i < 12; ++i) {
    // The height is read before each frame, so the first reading is the one at which the stand
    // ended. Six of the rise's nine frames give 6/9, and a dome that kept rising would exceed it.
    top = std::max(top, view->DomeRise());
    Frame();
  }
  EXPECT_NEAR(top, 6.0f / 9.0f, 1e-4f);
  EXPECT_LT(top, 1.0f);
  EXPECT_EQ(view->DomeRise(), 0.0f);
}

TEST_F(LichDome, WithoutTheDomeMeshTheStandKeepsOnlyItsRing) {
  Bind();  // no death-blast template
  Frame();
  Stand();
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(view->DomeObject(), nullptr);
  // The rise is tracked even without a dome to draw, so a full rise does not prove that the object
  // exists.
  EXPECT_FLOAT_EQ(view->DomeRise(), 1.0f);
  int painted = 0;
  // Entries whose object is gone or inactive are passed over, so only a ring that is really
  // visible counts.
  for (const auto& q : view->Guide()->PaintedQuads())
    if (q.Root.Get() != nullptr && q.Root->ActiveSelf()) ++painted;
  EXPECT_EQ(painted, 1);
}

}  // namespace
