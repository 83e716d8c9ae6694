// The shielder's two-bone arms: hands on the grips within reach, straight
// (but never locked) toward targets out of reach, the shield slid forward by
// the drawn offset, and the grips hidden whenever the body is not shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/StrictNames.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HeldShieldView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::Vector3;
using presentation::HeldShieldView;

constexpr double kTick = 1.0 / 30.0;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A shoulder at the origin, elbow 0.3 below it, palm 0.25 below that.
struct Arm {
  Arm() {
    lower.Transform().SetParent(&upper.Transform(), false);
    lower.Transform().SetLocalPosition({0.0f, -0.3f, 0.0f});
    palm.Transform().SetParent(&lower.Transform(), false);
    palm.Transform().SetLocalPosition({0.0f, -0.25f, 0.0f});
  }
  void Reach(Vector3 target, Vector3 pole) {
    HeldShieldView::Reach(upper.Transform(), lower.Transform(), palm.Transform(), target, pole);
  }
  Vector3 Elbow() const { return lower.Transform().Position(); }
  Vector3 Hand() const { return palm.Transform().Position(); }

  platform::GameObject& upper = platform::GameObject::Create("UpperArm");
  platform::GameObject& lower = platform::GameObject::Create("LowerArm");
  platform::GameObject& palm = platform::GameObject::Create("Palm");
};

TEST(HeldShieldReach, HandsLandInReachAndStretchOrFoldToTheLimitsOtherwise) {
  platform::Platform host;
  struct Case {
    const char* name;
    Vector3 target;
    Vector3 pole;
    Vector3 hand;
  };
  const Case cases[] = {
      {"in reach", {0.3f, -0.2f, 0.2f}, {1.0f, 0.0f, 0.0f}, {0.3f, -0.2f, 0.2f}},
      // Out of reach: a + b - 0.001 along the line to the target.
      {"too far", {2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.549f, 0.0f, 0.0f}},
      // Too near: |a - b| + 0.001 along the same line.
      {"too near", {0.0f, 0.0f, 0.01f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.051f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arm arm;
    arm.Reach(c.target, c.pole);
    ExpectNear(arm.Hand(), c.hand);
    // The bones keep their lengths.
    EXPECT_NEAR(glm::length(arm.Elbow()), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(arm.Hand() - arm.Elbow()), 0.25f, 1e-4f);
  }
}

TEST(HeldShieldReach, TheElbowBendsTowardThePoleOrStaysOnTheLineWithoutOne) {
  platform::Platform host;
  Arm toward;
  toward.Reach({0.4f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
  ExpectNear(toward.Hand(), {0.4f, 0.0f, 0.0f});
  // x = (a^2 + d^2 - b^2) / 2d, h = sqrt(a^2 - x^2), with a = 0.3, b = 0.25, d = 0.4.
  const float x = (0.09f + 0.16f - 0.0625f) / 0.8f;
  ExpectNear(toward.Elbow(), {x, 0.0f, -std::sqrt(0.09f - x * x)});

  // A pole along the arm leaves nothing across it: the elbow lies on the line.
  Arm parallel;
  parallel.Reach({0.4f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(parallel.Elbow().y, 0.0f, 1e-4f);
  EXPECT_NEAR(parallel.Elbow().z, 0.0f, 1e-4f);
}

class HeldShieldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterEnemyTemplates();
    host.Step(kTick);
    Spawn();
  }
  // A fresh shielder; earlier ones keep their worlds, as their views read them.
  void Spawn() {
    simulations.push_back(sim_testing::WorldBuilder()
                              .Player(sim_testing::At(0, 0))
                              .Enemy(sim::EnemyKind::Shielder, sim_testing::At(2, 3))
                              .Build());
    simulation = simulations.back().get();
    loops.push_back(std::make_unique<game::GameLoop>(simulation));
    loop = loops.back().get();
    platform::GameObject* object =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::Shielder));
    view = object->GetComponent<presentation::EnemyView>();
    held = object->GetComponent<HeldShieldView>();
    ASSERT_NE(held, nullptr);
    view->Bind(loop, Enemy().Id);
  }
  sim::EnemyState& Enemy() { return *simulation->World().Enemies.front(); }
  const HeldShieldView::Setup& Rig() const { return held->Authoring(); }
  platform::Renderer& Shield() const { return *Rig().Shield.Get(); }
  bool GripsShown() const { return Rig().Grips[0]->Enabled() && Rig().Grips[1]->Enabled(); }
  bool GripsHidden() const { return !Rig().Grips[0]->Enabled() && !Rig().Grips[1]->Enabled(); }
  // The grip of a side (-1 left, +1 right) in world space, from the shield.
  Vector3 Grip(float side) const {
    const platform::Vector3 local =
        Rig().GripCentre + platform::Axes::Right * (side * Rig().GripHalfWidth);
    return Shield().Transform().Position() +
           Vector3(view->Transform().LocalToWorld() * platform::Vector4(local, 0.0f));
  }

  platform::Platform host;
  std::vector<std::unique_ptr<sim::Simulation>> simulations;
  std::vector<std::unique_ptr<game::GameLoop>> loops;
  sim::Simulation* simulation = nullptr;
  game::GameLoop* loop = nullptr;
  presentation::EnemyView* view = nullptr;
  HeldShieldView* held = nullptr;
};

TEST_F(HeldShieldViewTest, TheShieldSlidesForwardByTheOffsetAndTheHandsHoldItsGrips) {
  for (const float offset : {0.0f, 0.5f}) {
    SCOPED_TRACE(offset);
    Enemy().ShieldOffset = sim::FromSingle(offset);
    host.Step(kTick);
    const platform::Transform& body = view->Transform();
    ExpectNear(Shield().Transform().Position(), body.Position() + body.Forward() * offset);
    EXPECT_TRUE(GripsShown());
    for (int i = 0; i < 2; ++i) {
      const Vector3 grip = Grip(i == 0 ? -1.0f : 1.0f);
      ExpectNear(Rig().Grips[static_cast<std::size_t>(i)]->Transform().Position(), grip);
      // On the grip when it is in reach, else as far toward it as the arm goes.
      const auto side = static_cast<std::size_t>(i);
      const Vector3 shoulder = Rig().UpperArms[side]->Position();
      const Vector3 elbow = Rig().LowerArms[side]->Position();
      const Vector3 hand = Rig().Palms[side]->Position();
      const float reach = glm::length(elbow - shoulder) + glm::length(hand - elbow) - 0.001f;
      // At rest the grips are within reach, so the hands close on them.
      if (offset == 0.0f) {
        EXPECT_LT(glm::length(grip - shoulder), reach);
      }
      const float d = std::min(glm::length(grip - shoulder), reach);
      ExpectNear(hand, shoulder + glm::normalize(grip - shoulder) * d, 1e-3f);
    }
  }
}

TEST_F(HeldShieldViewTest, NoShownBodyHidesTheGripsAndLeavesTheArms) {
  enum class Gone { Dead, ShieldOff, NoEnemy, Disabled };
  for (const Gone gone : {Gone::Dead, Gone::ShieldOff, Gone::NoEnemy, Gone::Disabled}) {
    SCOPED_TRACE(static_cast<int>(gone));
    Spawn();
    host.Step(kTick);
    ASSERT_TRUE(GripsShown());
    switch (gone) {
      case Gone::Dead:
        Enemy().Health = sim::SimScalar::Zero;
        break;
      case Gone::ShieldOff:
        Shield().SetEnabled(false);
        break;
      case Gone::NoEnemy:
        held->Bind(loop, Enemy().Id + 100);
        break;
      case Gone::Disabled:
        held->SetEnabled(false);
        break;
    }
    const Vector3 shield = Shield().Transform().Position();
    Enemy().ShieldOffset = sim::FromSingle(0.5f);
    host.Step(kTick);
    EXPECT_TRUE(GripsHidden());
    if (gone != Gone::Dead) {
      // The shield stays where it was last held; the arms are the animation's.
      ExpectNear(Shield().Transform().Position(), shield);
    }
  }
}

TEST_F(HeldShieldViewTest, ARigWithoutExactlyTwoPalmsIsIgnored) {
  for (const std::size_t palms : {std::size_t{1}, std::size_t{3}}) {
    SCOPED_TRACE(palms);
    HeldShieldView::Setup setup = Rig();
    setup.Palms.resize(palms, setup.Palms.front());
    held->Configure(setup);
    Rig().Grips[0]->SetEnabled(false);
    const Vector3 shield = Shield().Transform().Position();
    Enemy().ShieldOffset = sim::FromSingle(0.5f);
    host.Step(kTick);
    EXPECT_FALSE(Rig().Grips[0]->Enabled()) << "left as it was";
    ExpectNear(Shield().Transform().Position(), shield);
  }
}

TEST_F(HeldShieldViewTest, TheShieldsValuesAreAllItsShadersOwn) {
  host.Step(kTick);
  // Strict mode refuses a value the shader does not have.
  platform::StrictNames::SetEnabled(true);
  EXPECT_NO_THROW(
      platform::ResolveProperties(*Shield().SharedMaterial(), &Shield().GetPropertyBlock()));
  platform::StrictNames::SetEnabled(false);
}

}  // namespace
