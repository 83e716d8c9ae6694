// The Colossus rig on a skeleton built from the bone table: binding by name,
// rest positions, the two-bone solve at and past its limits, and the legs of
// a standing body.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/bosses/forge/ColossusRig.h"

namespace {

using platform::Vector3;
using presentation::ColossusRig;

// A model whose bones sit at their rest offsets, optionally without one.
platform::GameObject& Skeleton(std::string_view without = {}) {
  platform::GameObject& model = platform::GameObject::Create("Colossus");
  std::array<platform::Transform*, ColossusRig::BoneCount> made{};
  for (int i = 0; i < ColossusRig::BoneCount; ++i) {
    const std::string_view name = ColossusRig::Bones[static_cast<std::size_t>(i)];
    const int parent = ColossusRig::ParentOf[static_cast<std::size_t>(i)];
    platform::Transform* under =
        parent < 0 ? &model.Transform() : made[static_cast<std::size_t>(parent)];
    platform::GameObject& bone =
        platform::GameObject::Create(name == without ? "Spare" : std::string(name), under);
    bone.Transform().SetLocalPosition(ColossusRig::RestOffset(name));
    made[static_cast<std::size_t>(i)] = &bone.Transform();
  }
  return model;
}

void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class Rig : public ::testing::Test {
 protected:
  platform::Platform host;
};

TEST_F(Rig, BindsByNameAndNeedsAllSixteen) {
  EXPECT_EQ(ColossusRig::Find(Skeleton("Foot.L").Transform()), nullptr);

  platform::GameObject& model = Skeleton();
  // A later duplicate of a name wins.
  platform::GameObject& twin = platform::GameObject::Create(
      "Hand.R", &model.Transform().Find("Hips")->GameObject().Transform());
  twin.SetActive(false);
  const auto rig = ColossusRig::Find(model.Transform());
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(&rig->Bone("Hand.R"), &twin.Transform());
  EXPECT_EQ(ColossusRig::Index("Foot.L"), 15);
  EXPECT_EQ(ColossusRig::Index("Tail"), -1);
  EXPECT_EQ(ColossusRig::Parent("Forearm.L"), 7);
  EXPECT_EQ(ColossusRig::Parent("Hips"), -1);
}

TEST_F(Rig, RestPositionsSumTheOffsets) {
  ExpectNear(ColossusRig::RestPosition("Hand.L"), {-1.65f, 1.25f, 0.0f}, 1e-5f);
  ExpectNear(ColossusRig::RestPosition("Chest"), {0.0f, 3.55f, 0.0f}, 1e-5f);
  ExpectNear(ColossusRig::RestOffset("Toe"), {0.0f, -0.95f, 0.0f}, 0.0f);
  EXPECT_NEAR(ColossusRig::AnkleHeight, 0.25f, 1e-6f);
  ExpectNear(ColossusRig::Mirror({1.0f, 2.0f, 3.0f}), {-1.0f, 2.0f, 3.0f}, 0.0f);
}

TEST_F(Rig, ReachStopsShortOfStraightAndHangsAtTheRoot) {
  platform::GameObject& model = Skeleton();
  model.Transform().SetPosition({4.0f, 0.0f, -2.0f});
  model.Transform().SetLocalScale(Vector3(3.375f));
  const auto rig = ColossusRig::Find(model.Transform());
  ASSERT_NE(rig, nullptr);
  const float scale = 3.375f;
  EXPECT_FLOAT_EQ(rig->ArmReach(), scale * 3.0f);

  const Vector3 shoulder = rig->Shoulder(true);
  const Vector3 far = shoulder + Vector3{0.0f, 0.0f, 20.0f};
  const Vector3 hand = rig->Reach(true, far, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  // Almost straight, pointing at the target.
  EXPECT_NEAR(glm::length(hand - shoulder), 0.999f * 3.0f * scale, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), Vector3{0.0f, 0.0f, 1.0f}), 0.99f);

  // A target at the root: hangs with its lower end straight down.
  const Vector3 hung =
      rig->Reach(false, rig->Shoulder(false), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  const Vector3 from = rig->Shoulder(false);
  EXPECT_NEAR(from.y - hung.y, (0.1f + 0.05f) * scale, 1e-3f);
  EXPECT_NEAR(hung.x, from.x, 1e-3f);
  EXPECT_NEAR(hung.z, from.z, 1e-3f);

  // An elbow hint along the limb falls back to the model's forward.
  const Vector3 down = shoulder + Vector3{0.0f, -2.0f * scale, 0.0f};
  rig->Reach(true, down, {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
  const Vector3 elbow = rig->Bone("Forearm.R").Position();
  EXPECT_GT(elbow.z - shoulder.z, 0.1f);
}

TEST_F(Rig, AStandingBodyPlantsItsFeet) {
  platform::GameObject& model = Skeleton();
  const auto rig = ColossusRig::Find(model.Transform());
  ASSERT_NE(rig, nullptr);
  ColossusRig::Body body;
  body.Crouch = 0.3f;
  body.LiftRight = 0.4f;
  body.Stride = 2.85f;
  body.Phase = 0.37f;
  rig->Pose(body);
  ExpectNear(rig->Bone("Hips").LocalPosition(), {0.0f, 2.35f - 0.3f, 0.0f}, 1e-5f);
  ExpectNear(rig->Bone("Foot.L").Position(), {-(0.9f + 0.08f), 0.25f, 0.1f}, 1e-3f);
  ExpectNear(rig->Bone("Foot.R").Position(), {0.9f + 0.08f, 0.25f + 0.4f, 0.1f}, 1e-3f);
  // Feet stay flat.
  ExpectNear(rig->Bone("Foot.L").Up(), {0.0f, 1.0f, 0.0f}, 1e-4f);
}

TEST_F(Rig, ALongStrideBringsTheHipsDownToPlantTheFeet) {
  platform::GameObject& model = Skeleton();
  model.Transform().SetLocalScale(Vector3(5.4f / 4.65f));
  const auto rig = ColossusRig::Find(model.Transform());
  ASSERT_NE(rig, nullptr);
  const float scale = 5.4f / 4.65f;
  ColossusRig::Body body;
  body.Walk = 1.0f;
  body.Stride = 2.85f / scale;  // the Forge's stride in metres, in model units
  const float half = body.Stride * 0.5f;
  struct Case {
    float phase;
    bool right;    // the foot on the ground at its stride's end
    float z;       // its place along the stride
    bool lowered;  // whether the feet are past a straight leg
    float hips;    // the hips' height when they stay where the pose puts them
  };
  const Case cases[] = {
      {0.0f, true, half + 0.1f, true, 0.0f},      // right lands in front, left behind
      {0.5f, false, half + 0.1f, true, 0.0f},     // and the other way round
      {0.25f, true, 0.1f, false, 2.35f - 0.14f},  // mid stance: under the hip, no drop
  };
  for (const Case& c : cases) {
    body.Phase = c.phase;
    rig->Pose(body);
    const Vector3 foot = rig->Bone(c.right ? "Foot.R" : "Foot.L").Position() / scale;
    const float x = (c.right ? 1.0f : -1.0f) * (0.9f + 0.08f);
    ExpectNear(foot, {x, ColossusRig::AnkleHeight, c.z}, 1e-3f);
    const Vector3 back = rig->Bone(c.right ? "Foot.L" : "Foot.R").Position() / scale;
    if (c.lowered) {
      // Both ends of the stride stand on the floor; the hips came down.
      EXPECT_NEAR(back.y, ColossusRig::AnkleHeight, 1e-3f) << c.phase;
      EXPECT_NEAR(back.z, -half + 0.1f, 1e-3f) << c.phase;
      EXPECT_LT(rig->Bone("Hips").LocalPosition().y, 2.35f - 0.3f) << c.phase;
    } else {
      EXPECT_NEAR(rig->Bone("Hips").LocalPosition().y, c.hips, 1e-5f) << c.phase;
    }
  }
}

TEST_F(Rig, AHeldRightFootStaysAtTheFrontThroughStance) {
  platform::GameObject& model = Skeleton();
  const auto rig = ColossusRig::Find(model.Transform());
  ASSERT_NE(rig, nullptr);
  ColossusRig::Body body;
  body.Walk = 1.0f;
  body.Stride = 1.0f;
  body.Crouch = 0.5f;  // bent enough for every target to be in reach
  body.HoldRight = 0.5f;
  for (const float phase : {0.0f, 0.2f, 0.45f}) {
    body.Phase = phase;
    rig->Pose(body);
    EXPECT_NEAR(rig->Bone("Foot.R").Position().z, 0.5f + 0.1f, 1e-3f) << phase;
    EXPECT_NEAR(rig->Bone("Foot.R").Position().y, 0.25f, 1e-3f) << phase;
  }
  body.Phase = 0.75f;  // mid swing: up, still at the front
  rig->Pose(body);
  EXPECT_NEAR(rig->Bone("Foot.R").Position().y, 0.25f + 0.5f, 1e-3f);
  EXPECT_NEAR(rig->Bone("Foot.R").Position().z, 0.6f, 1e-3f);
}

}  // namespace
