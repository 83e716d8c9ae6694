// The Hound's rig on its stand-in model: walk and gallop weights by speed,
// the gallop's 0.12 s release and its frozen phase, a second pose in one frame
// changing nothing, feet planted on their spots in attack stages and left
// alone when standing in the chase, the two-bone solver's reach limits, the
// body kept above the floor while airborne, and the mouth.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"

namespace {

using platform::Vector3;
using presentation::HoundPose;
using presentation::HoundRig;
using sim::AiStage;
using sim::BossAttack;

// Builds the Hound's model and rig afresh for each rig test, poses it through one short helper and
// reads back gait weights, bone positions and the mouth. The rig remembers the gallop between
// poses, so within a test the order of the calls and the gaps between their times decide the
// result. Expected gait values go through the pose code's own easing curve, which ties the tests
// to speed ranges and times rather than to the curve's shape. The stroke tests at the end call
// static functions and need no model.
float Ease(float x) { return presentation::HoundPoseMotion::Ease(x); }

class HoundRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    root = &platform::GameObject::Create("Hound");
    presentation::HoundModel::Build(*root, {});
    rig = &root->AddComponent<HoundRig>();
    ASSERT_TRUE(rig->FindBones());
    // Taken before the first pose, while the model stands as built. No test moves the root, so
    // these world positions double as offsets from it and can be turned about the origin.
    for (int i = 0; i < 4; ++i) restPaws[i] = rig->PawBone(i)->Position();
  }
  void TearDown() override { platform::Destroy(*root); }

  void Pose(float distance, float time, AiStage stage, BossAttack attack, float progress,
            float speed, float strikeSeconds = -1.0f, BossAttack struck = BossAttack::None) {
    rig->Pose(distance, time, stage, attack, progress, speed, -1.0f, struck, 1.0f, strikeSeconds,
              -1.0f);
  }
  // Walks the tree under Spine with an explicit stack. Children are pushed before the renderer
  // check, so meshes below a bare node still count. A box reaches at least as low as the mesh
  // inside it, which makes the floor tests err on the strict side.
  float LowestBodyPoint() const {
    float lowest = 1e9f;
    const platform::Transform* spine = root->Transform().Find("Spine");
    std::vector<const platform::Transform*> open{spine};
    while (!open.empty()) {
      const platform::Transform* at = open.back();
      open.pop_back();
      for (int i = 0; i < at->ChildCount(); ++i) open.push_back(&at->Child(i));
      const auto* renderer = at->GameObject().GetComponent<platform::MeshRenderer>();
      if (renderer == nullptr) continue;
      const platform::Bounds b = renderer->SharedMesh()->Bounds();
      for (int c = 0; c < 8; ++c) {
        const Vector3 e = b.Extents;
        // The three bits of c pick the signs: c = 5 is binary 101 and gives +x, -y, +z.
        const Vector3 p =
            b.Center + Vector3{c & 1 ? e.x : -e.x, c & 2 ? e.y : -e.y, c & 4 ? e.z : -e.z};
        lowest = std::min(lowest, at->TransformPoint(p).y);
      }
    }
    return lowest;
  }

  platform::Platform host;
  platform::GameObject* root = nullptr;
  HoundRig* rig = nullptr;
  std::array<Vector3, 4> restPaws{};
};

TEST_F(HoundRigTest, WalkIsFullAt3MetresASecondAndTheGallopRisesFrom25To6) {
  struct Case {
    float Speed, Walk, Bound;
  };
  float time = 0.0f;
  // Walk is speed / 3 capped at 1, so 1.5 gives 0.5. Bound eases over (speed - 2.5) / 3.5, so 4.25
  // lands in the middle of the curve and gives 0.5, while 9 stays at 1.
  for (const Case c : {Case{0.0f, 0.0f, 0.0f},
                       {1.5f, 0.5f, 0.0f},
                       {2.5f, 2.5f / 3.0f, 0.0f},
                       {3.0f, 1.0f, Ease(0.5f / 3.5f)},
                       {4.25f, 1.0f, 0.5f},
                       {6.0f, 1.0f, 1.0f},
                       {9.0f, 1.0f, 1.0f}}) {
    // A second apart, so no gallop is held.
    time += 1.0f;
    Pose(time, time, AiStage::Chase, BossAttack::None, 0.0f, c.Speed);
    EXPECT_NEAR(rig->Walk(), c.Walk, 1e-6f) << c.Speed;
    EXPECT_NEAR(rig->Bound(), c.Bound, 1e-6f) << c.Speed;
  }
  Pose(1.0f, 20.0f, AiStage::WindUp, BossAttack::HoundBite, 0.5f, 6.0f);
  EXPECT_EQ(rig->Walk(), 0.0f);
  EXPECT_EQ(rig->Bound(), 0.0f);
}

TEST_F(HoundRigTest, ADroppedGallopEasesOutOver012SecondsWithItsPhaseFrozen) {
  Pose(1.2f, 0.0f, AiStage::Chase, BossAttack::None, 0.0f, 6.0f);
  EXPECT_EQ(rig->Bound(), 1.0f);
  // A gallop cycle is 4.8 m long, so 1.2 m of travel is a phase of 0.25.
  EXPECT_NEAR(rig->BoundPhase(), 0.25f, 1e-6f);
  // Half of the 0.12 s has passed, so half of the gallop is left. A phase that still followed the
  // distance would be 1.5 / 4.8 = 0.3125; holding it keeps the legs from running on while they
  // fade.
  Pose(1.5f, 0.06f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f);
  EXPECT_NEAR(rig->Bound(), 0.5f, 1e-5f);
  EXPECT_NEAR(rig->BoundPhase(), 0.25f, 1e-6f);
  // Posed twice in one frame: the same gallop and the same bones.
  const Vector3 paw = rig->PawBone(2)->Position();
  const platform::Quaternion tail = root->Transform().Find("Spine/Tail")->LocalRotation();
  Pose(1.5f, 0.06f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f);
  EXPECT_NEAR(rig->Bound(), 0.5f, 1e-5f);
  EXPECT_NEAR(rig->BoundPhase(), 0.25f, 1e-6f);
  EXPECT_EQ(rig->PawBone(2)->Position(), paw);
  EXPECT_EQ(root->Transform().Find("Spine/Tail")->LocalRotation(), tail);
  Pose(1.6f, 0.12f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f);
  EXPECT_EQ(rig->Bound(), 0.0f);
  EXPECT_NEAR(rig->BoundPhase(), 1.6f / 4.8f, 1e-6f);
}

TEST_F(HoundRigTest, AGapOfMoreThanAQuarterSecondOrLeavingTheChaseDropsTheGallopAtOnce) {
  Pose(1.2f, 0.0f, AiStage::Chase, BossAttack::None, 0.0f, 6.0f);
  Pose(1.3f, 0.26f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f);
  EXPECT_EQ(rig->Bound(), 0.0f);
  Pose(2.0f, 1.0f, AiStage::Chase, BossAttack::None, 0.0f, 6.0f);
  Pose(2.1f, 1.03f, AiStage::Idle, BossAttack::None, 0.0f, 3.0f);
  // Idle keeps the release going instead of cutting it. The weight moves from 1 towards the gallop
  // that 3 m/s asks for, Ease(0.5 / 3.5), and not towards 0; a quarter of the release has passed.
  EXPECT_NEAR(rig->Bound(), 1.0f - Ease(0.03f / 0.12f) * (1.0f - Ease(0.5f / 3.5f)), 1e-5f);
  Pose(2.2f, 1.06f, AiStage::WindUp, BossAttack::HoundBite, 0.1f, 3.0f);
  EXPECT_EQ(rig->Bound(), 0.0f);
}

TEST_F(HoundRigTest, AttackStagesPlantEveryFootOnItsSpotAndStandingStillLeavesThemAlone) {
  struct Case {
    AiStage Stage;
    BossAttack Attack;
    float Progress;
  };
  for (const Case c : {Case{AiStage::WindUp, BossAttack::ThunderCharge, 1.0f},
                       {AiStage::WindUp, BossAttack::HoundBite, 0.7f},
                       {AiStage::WindUp, BossAttack::ChainLash, 0.8f},
                       {AiStage::WindUp, BossAttack::ChargedSwipe, 1.0f},
                       {AiStage::WindUp, BossAttack::Cutoff, 1.0f},
                       {AiStage::Active, BossAttack::DoubleBack, 0.3f},
                       {AiStage::Active, BossAttack::PageStorm, 0.3f},
                       {AiStage::Active, BossAttack::ThunderHowl, 0.5f},
                       {AiStage::Recovery, BossAttack::ChainLash, 1.0f},
                       {AiStage::Staggered, BossAttack::None, 0.5f}}) {
    Pose(0.0f, 0.0f, c.Stage, c.Attack, c.Progress, 0.0f);
    const HoundPose pose = rig->LastPose();
    // FootTurn sets how far the planted spots follow the body's yaw: 0 leaves them where they
    // stood, 1 turns them fully with it. Pitch and roll stay out of it, as a turn about y leaves
    // the spots' heights alone.
    const platform::Quaternion turn = glm::slerp(
        platform::IdentityRotation, platform::Euler(0.0f, pose.Angles.y, 0.0f), pose.FootTurn);
    for (int i = 0; i < 4; ++i) {
      const Vector3 spot = turn * (restPaws[i] + (i == 0 ? pose.LeftPaw : Vector3{0.0f}));
      EXPECT_LT(glm::length(rig->PawBone(i)->Position() - spot), 0.01f)
          << static_cast<int>(c.Stage) << " " << static_cast<int>(c.Attack) << " leg " << i;
    }
  }
  // Standing in the chase under a bite's recovery: the body dips and the feet
  // are not reached back to the floor.
  Pose(0.0f, 5.0f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f, 0.0f, BossAttack::HoundBite);
  for (int i = 0; i < 4; ++i) EXPECT_LT(rig->PawBone(i)->Position().y, -0.05f) << i;
}

TEST_F(HoundRigTest, AStretchedLegStops0001ShortAndATooCloseTargetIsPushedOut) {
  Pose(0.0f, 0.0f, AiStage::Chase, BossAttack::None, 0.0f, 0.0f);
  const platform::Transform& hip = *rig->LegBone(1);
  const platform::Transform& knee = *hip.Find("Shin");
  const float c = glm::length(knee.Position() - hip.Position());
  const float h = glm::length(rig->PawBone(1)->Position() - knee.Position());
  // A target 5 m down is out of reach. At exactly c + h the hip, knee and paw lie on one line and
  // the bend has no plane left, so the leg stops just short of that.
  rig->PlantFoot(1, hip.Position() + Vector3{0.0f, -5.0f, 0.3f}, 1.0f, platform::IdentityRotation);
  EXPECT_NEAR(glm::length(rig->PawBone(1)->Position() - hip.Position()), c + h - 0.001f, 2e-4f);
  // The paw can't come nearer to the hip than the difference of the two bone lengths, so a target
  // 0.01 m away is moved out to that distance plus 0.001.
  rig->PlantFoot(1, hip.Position() + Vector3{0.0f, -0.01f, 0.0f}, 1.0f, platform::IdentityRotation);
  EXPECT_NEAR(glm::length(rig->PawBone(1)->Position() - hip.Position()), std::abs(c - h) + 0.001f,
              2e-4f);
  // A weight of 0 leaves the leg where it is.
  const Vector3 paw = rig->PawBone(1)->Position();
  rig->PlantFoot(1, Vector3{3.0f, 0.0f, 0.0f}, 0.0f, platform::IdentityRotation);
  EXPECT_EQ(rig->PawBone(1)->Position(), paw);
}

TEST_F(HoundRigTest, TuckedOrAirborneTheBodyStaysAboveTheFloor) {
  for (const float p : {0.1f, 0.5f, 0.9f}) {
    Pose(0.0f, 0.0f, AiStage::Active, BossAttack::BoltLines, p, 0.0f);
    EXPECT_GE(LowestBodyPoint(), 0.06f - 1e-4f) << p;
  }
  Pose(0.0f, 0.0f, AiStage::Reform, BossAttack::None, 0.0f, 0.0f);
  EXPECT_GE(LowestBodyPoint(), 0.06f - 1e-4f);
}

TEST_F(HoundRigTest, TheMouthIsAheadOfTheHeadOr2MetresAheadWithout) {
  const platform::Transform& head = *root->Transform().Find("Spine/Head");
  EXPECT_EQ(rig->Mouth(), head.TransformPoint({0.0f, -0.18f, 1.5f}));
  platform::GameObject& bare = platform::GameObject::Create("Bare");
  bare.Transform().SetPosition({1.0f, 0.0f, 2.0f});
  bare.Transform().SetRotation(platform::Euler(0.0f, 90.0f, 0.0f));
  HoundRig& alone = bare.AddComponent<HoundRig>();
  const Vector3 mouth = alone.Mouth();
  // A yaw of 90 degrees turns forward from +z to +x, so 2 m ahead of (1, 0, 2) at a height of 1.6
  // m is (3, 1.6, 2).
  EXPECT_NEAR(mouth.x, 3.0f, 1e-5f);
  EXPECT_NEAR(mouth.y, 1.6f, 1e-5f);
  EXPECT_NEAR(mouth.z, 2.0f, 1e-5f);
  // Without a spine the rig leaves the model alone.
  EXPECT_FALSE(alone.FindBones());
  alone.Pose(1.0f, 1.0f, AiStage::Chase, BossAttack::None, 0.0f, 4.0f, -1.0f, BossAttack::None,
             1.0f, -1.0f, -1.0f);
  EXPECT_EQ(bare.Transform().Position(), Vector3(1.0f, 0.0f, 2.0f));
  platform::Destroy(bare);
}

TEST(HoundStrokes, FootAndBoundStrokesFollowTheirCycles) {
  // A trot foot slides from 0.405 ahead to 0.405 behind over 60 % of its cycle.
  EXPECT_NEAR(HoundRig::FootStroke(0.0f, 0.405f, 0.18f).z, 0.405f, 1e-6f);
  EXPECT_NEAR(HoundRig::FootStroke(0.6f * 6.2831853f - 1e-4f, 0.405f, 0.18f).z, -0.405f, 1e-3f);
  // The swing fills the last 40 % of the cycle, so 0.8 is its middle: full lift, halfway between
  // the back and front ends.
  const Vector3 swing = HoundRig::FootStroke(0.8f * 6.2831853f, 0.405f, 0.18f);
  EXPECT_NEAR(swing.y, 0.18f, 1e-4f);
  EXPECT_NEAR(swing.z, 0.0f, 1e-4f);
  EXPECT_NEAR(HoundRig::FootStroke(0.3f, 0.72f, 0.3f).z,
              HoundRig::FootStroke(0.3f + 6.2831853f, 0.72f, 0.3f).z, 1e-5f);
  EXPECT_NEAR(HoundRig::BoundStroke(true, 0.0f).z, 0.95f, 1e-6f);
  EXPECT_NEAR(HoundRig::BoundStroke(true, 0.69f).y, 0.52f, 1e-4f);
  EXPECT_NEAR(HoundRig::BoundStroke(false, 0.34f).z, 0.75f, 1e-6f);
  EXPECT_NEAR(HoundRig::BoundStroke(false, 0.0f).z, HoundRig::BoundStroke(false, 1.0f - 1e-6f).z,
              1e-3f);
  // 0.01 lies 0.33 into a lift that lasts 0.66, so it is at the top, sin(pi / 2) times 0.46. The
  // lift starts at 0.68 and runs over the wrap to 0.34.
  EXPECT_NEAR(HoundRig::BoundStroke(false, 0.01f).y, 0.46f * std::sin(3.14159265f * 0.33f / 0.66f),
              1e-4f);
}

}  // namespace
