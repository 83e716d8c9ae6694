// The Hound's body electricity on its stand-in: the fourteen routes and their
// anchors on the body's surface, the hash noise, bolts that depend on the
// time value alone, branches hidden with the back bolt, models without the
// bones or legs it needs, the first material kept, and the rig's death fade.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/bosses/hound/HoundBodyElectricity.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"

namespace {

using platform::Vector3;
using presentation::HoundBodyElectricity;

// Flattens the points of the routes, in route order, into one list, so the bolts of two ticks can
// be compared whole with a single exact comparison.
std::vector<Vector3> Drawn(const HoundBodyElectricity& e) {
  std::vector<Vector3> all;
  for (int r = 0; r < e.RouteCount(); ++r)
    for (const Vector3& p : e.RouteAt(r).Points) all.push_back(p);
  return all;
}

// The model is built before the component is added, and no tick has run when a test body starts.
// Tests therefore call Tick, or let the rig do it, before they ask for Built or read a route.
class HoundBodyElectricityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    root = &platform::GameObject::Create("Hound");
    presentation::HoundModel::Build(*root, {});
    electricity = &root->AddComponent<HoundBodyElectricity>();
  }
  // gtest runs this before the fixture's members are destroyed, so the Hound goes while the host
  // is still alive.
  void TearDown() override { platform::Destroy(*root); }
  platform::Platform host;
  platform::GameObject* root = nullptr;
  // Not owned here: it belongs to root, so it dangles once root is destroyed.
  HoundBodyElectricity* electricity = nullptr;
};

TEST(HoundBodyElectricityNoise, HashesFrameAndPointToFixedValues) {
  // The scaling maps a hash of 0 to -1 and would map 65535 to 1. For frame 1, point 0 it gives
  // 29142 / 32767.5 - 1, about -0.11. The results are pinned as numbers because a change to the
  // hash would redraw the bolts.
  EXPECT_FLOAT_EQ(HoundBodyElectricity::Noise(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(HoundBodyElectricity::Noise(1, 0), 29142.0f / 32767.5f - 1.0f);
  EXPECT_FLOAT_EQ(HoundBodyElectricity::Noise(3, 31), 870.0f / 32767.5f - 1.0f);
  // A negative frame has its own fixed value too, so the hash must not rely on the frame being
  // zero or more.
  EXPECT_FLOAT_EQ(HoundBodyElectricity::Noise(-1, 5), 26592.0f / 32767.5f - 1.0f);
  const std::vector<Vector3> v{{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
  // The fraction counts segments, not length. With two segments, 0.25 is half of the first one, so
  // x is 1; measured along the path of length 6 it would be 1.5.
  EXPECT_EQ(HoundBodyElectricity::SampleVector(v, 0.25f), Vector3(1, 0, 0));
  EXPECT_EQ(HoundBodyElectricity::SampleVector(v, 1.0f), Vector3(2, 4, 0));
  // A fraction below zero is held at the first point instead of extrapolating backwards.
  EXPECT_EQ(HoundBodyElectricity::SampleVector(v, -3.0f), Vector3(0, 0, 0));
}

TEST_F(HoundBodyElectricityTest, SurfaceAnchorsSitTheClearanceAboveTheOutermostMesh) {
  platform::GameObject& bone = platform::GameObject::Create("Bone", &root->Transform());
  // The scale of 2 tells the bone's own units from world units. The clearance is added in bone
  // units, 0.5 + 0.055 = 0.555; as a world distance it would add only 0.0275.
  bone.Transform().SetLocalScale({2.0f, 2.0f, 2.0f});
  // Two quads over each other on a child; the upper one at local y 0.5 wins.
  platform::GameObject& part = platform::GameObject::Create("Part", &bone.Transform());
  auto mesh = std::make_shared<platform::Mesh>("Quads");
  mesh->SetPositions({{-1, 0.2f, -1},
                      {1, 0.2f, -1},
                      {1, 0.2f, 1},
                      {-1, 0.2f, 1},
                      {-1, 0.5f, -1},
                      {1, 0.5f, -1},
                      {1, 0.5f, 1},
                      {-1, 0.5f, 1}});
  // The two quads are wound in opposite directions, the upper one so that the cross product of its
  // edges points up, along the direction the anchor is pushed out.
  mesh->SetIndices(0, {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6});
  part.AddComponent<platform::MeshRenderer>(mesh, nullptr);
  const auto a = HoundBodyElectricity::SurfaceAnchor(bone.Transform(), {0.3f, 0.0f, 0.1f},
                                                     {0.0f, 1.0f, 0.0f}, 0.055f);
  // The anchor hangs on the bone that was passed in, not on the child that carries the mesh, and
  // its offset is in that bone's space.
  EXPECT_EQ(a.Bone, &bone.Transform());
  EXPECT_NEAR(a.Offset.x, 0.3f, 1e-5f);
  EXPECT_NEAR(a.Offset.y, 0.555f, 1e-5f);
  EXPECT_NEAR(a.Offset.z, 0.1f, 1e-5f);
  // Off the quads the given point is kept.
  const auto miss = HoundBodyElectricity::SurfaceAnchor(bone.Transform(), {5.0f, 0.0f, 0.0f},
                                                        {0.0f, 1.0f, 0.0f}, 0.22f);
  // The clearance is still added when no surface is found: 0 + 0.22 along the given direction.
  EXPECT_NEAR(miss.Offset.y, 0.22f, 1e-6f);
  platform::Destroy(bone);
}

TEST_F(HoundBodyElectricityTest, TheStandInGetsFourteenRoutesOnTheFallbackBeam) {
  electricity->Tick(0.3f, 0.5f, 1.0f);
  ASSERT_TRUE(electricity->Built());
  ASSERT_NE(electricity->Material(), nullptr);
  // Configure has not been called yet, so this is the material the component made for itself.
  EXPECT_EQ(electricity->Material()->Shader().Name(), "Velmora/Beam");
  EXPECT_EQ(electricity->Pool()->GameObject().Name(), "BodyElectricity");
  const std::array<const char*, 14> names{"Back",
                                          "HeadLeft",
                                          "FlankLeft",
                                          "TailLeft",
                                          "ShoulderBranchLeft",
                                          "HeadRight",
                                          "FlankRight",
                                          "TailRight",
                                          "ShoulderBranchRight",
                                          "Leg0",
                                          "Leg1",
                                          "Leg2",
                                          "Leg3",
                                          "RumpBranch"};
  // Stops the test here on a wrong count, since the loop and the fixed indices up to 13 below
  // would otherwise read past the routes.
  ASSERT_EQ(electricity->RouteCount(), 14);
  for (int r = 0; r < 14; ++r) {
    const auto& route = electricity->RouteAt(r);
    SCOPED_TRACE(names[r]);
    EXPECT_EQ(route.Name, names[r]);
    const std::string name = route.Name;
    // A search with rfind from position 0 is a "starts with" test. Back, flank and branch routes
    // follow 17 anchors, heads 3, tails 4, and the legs take the remaining case of 5.
    const bool spine = name.rfind("Back", 0) == 0 || name.rfind("Flank", 0) == 0 ||
                       name.find("Branch") != std::string::npos;
    const std::size_t anchors = spine                        ? 17
                                : name.rfind("Head", 0) == 0 ? 3
                                : name.rfind("Tail", 0) == 0 ? 4
                                                             : 5;
    EXPECT_EQ(route.Anchors.size(), anchors);
    EXPECT_EQ(route.Knots.size(), anchors);
    EXPECT_EQ(route.Branch, name.find("Branch") != std::string::npos);
    ASSERT_NE(route.Core.Get(), nullptr);
    EXPECT_EQ(route.Core->GameObject().Name(), "Electric" + name + "Core");
    EXPECT_EQ(route.Halo->GameObject().Name(), "Electric" + name + "Halo");
    // The line has 17 points however many anchors its route has, so even a head route with 3
    // anchors is sampled up to the full count.
    EXPECT_EQ(route.Core->PositionCount(), 17);
  }
  // Join is an index into the back bolt's 17 points: the left shoulder leaves at 3, the right at 5
  // and the rump at 12. The routes are reached by their place in the name list above, so
  // reordering that list breaks these lines.
  EXPECT_EQ(electricity->RouteAt(4).Join, 3);
  EXPECT_EQ(electricity->RouteAt(8).Join, 5);
  EXPECT_EQ(electricity->RouteAt(13).Join, 12);
  // A branch starts on the back bolt's joining point.
  const auto& back = electricity->RouteAt(0);
  EXPECT_EQ(electricity->RouteAt(13).Points[0], back.Points[12]);
  EXPECT_EQ(electricity->RouteAt(4).Points[0], back.Points[3]);
  // Widths and alphas from the back's phase: time 0.3 gives b = 4.2, c = 0.2.
  const float life = 1.0f - 0.85f * 0.2f;
  EXPECT_NEAR(back.Core->WidthMultiplier(), (0.06f + 0.006f + 0.01f * life) * 1.6f, 1e-5f);
  EXPECT_NEAR(back.Halo->WidthMultiplier(), 3.0f * (0.06f + 0.006f + 0.01f * life) * 1.6f, 1e-5f);
  EXPECT_NEAR(back.Core->ColorGradient().Evaluate(0.5f).a, 0.55f + 0.4f * life + 0.05f, 1e-5f);
  EXPECT_TRUE(back.Core->Enabled());
  // Later material offers change nothing.
  const auto kept = electricity->Material();
  electricity->Configure(std::make_shared<platform::Material>("Velmora/Unlit"));
  EXPECT_EQ(electricity->Material(), kept);
}

TEST_F(HoundBodyElectricityTest, TheSameTimeGivesTheSameBoltsAndBranchesFollowTheBack) {
  electricity->Tick(1.234f, 0.7f, 1.0f);
  const std::vector<Vector3> first = Drawn(*electricity);
  // Going to another time and back shows that no state from the tick between leaks into the bolts.
  // The inequality also rules out bolts that simply stand still.
  electricity->Tick(5.0f, 0.7f, 1.0f);
  EXPECT_NE(Drawn(*electricity), first);
  electricity->Tick(1.234f, 0.7f, 1.0f);
  EXPECT_EQ(Drawn(*electricity), first);
  int backHidden = 0;
  // Covers about 4.9 s. The flicker phase runs at 14 per second, so a step moves it by about 0.17
  // and each whole phase is sampled five or six times.
  for (int k = 0; k < 400; ++k) {
    electricity->Tick(0.0123f * static_cast<float>(k), 0.3f, 1.0f);
    if (electricity->RouteAt(0).Core->Enabled()) continue;
    ++backHidden;
    for (int r = 0; r < electricity->RouteCount(); ++r)
      if (electricity->RouteAt(r).Branch) {
        EXPECT_FALSE(electricity->RouteAt(r).Core->Enabled());
      }
  }
  // Without this the loop could pass without having met a single frame in which the back bolt was
  // hidden.
  EXPECT_GT(backHidden, 0);
  // Opacity 0 draws transparent lines, still switched by visibility.
  electricity->Tick(0.3f, 0.5f, 0.0f);
  EXPECT_TRUE(electricity->RouteAt(0).Core->Enabled());
  EXPECT_EQ(electricity->RouteAt(0).Core->ColorGradient().Evaluate(0.5f).a, 0.0f);
}

TEST_F(HoundBodyElectricityTest, ModelsMissingItsBonesOrLegsDrawLessAndNeverFail) {
  // Head, tail and spine are required: without one of them nothing is built. Removing the spine
  // takes the other two along, as they are its children.
  for (const char* missing : {"Spine/Head", "Spine/Tail", "Spine"}) {
    platform::GameObject& model = platform::GameObject::Create("Bare");
    presentation::HoundModel::Build(model, {});
    platform::Transform* bone = model.Transform().Find(missing);
    ASSERT_NE(bone, nullptr);
    platform::Destroy(bone->GameObject());
    host.Step(1.0 / 60.0);
    auto& e = model.AddComponent<HoundBodyElectricity>();
    // Several ticks, because a component that could not build is asked again on later frames and
    // must stay quiet then as well.
    for (int k = 0; k < 5; ++k) EXPECT_NO_THROW(e.Tick(0.1f * static_cast<float>(k), 1.0f, 1.0f));
    EXPECT_FALSE(e.Built()) << missing;
    // A failed build leaves no half-made pool object under the model.
    EXPECT_EQ(model.Transform().Find("BodyElectricity"), nullptr);
    platform::Destroy(model);
  }
  platform::GameObject& model = platform::GameObject::Create("Legless");
  presentation::HoundModel::Build(model, {});
  // A missing paw costs only that leg's route, so 14 becomes 13, whereas the bones above stop the
  // whole build.
  platform::Destroy(model.Transform().Find("Spine/Leg2/Shin/Paw")->GameObject());
  platform::Destroy(model.Transform().Find("Spine/Tail/Mid")->GameObject());
  host.Step(1.0 / 60.0);
  auto& e = model.AddComponent<HoundBodyElectricity>();
  e.Tick(0.5f, 1.0f, 1.0f);
  ASSERT_TRUE(e.Built());
  EXPECT_EQ(e.RouteCount(), 13);
  // The tail bolts ride the tail bone alone.
  const auto& tail = e.RouteAt(3);
  EXPECT_EQ(tail.Name, "TailLeft");
  for (const auto& a : tail.Anchors) EXPECT_EQ(a.Bone, model.Transform().Find("Spine/Tail"));
  platform::Destroy(model);
}

TEST_F(HoundBodyElectricityTest, TheRigTicksItAndItsDeathFadesThenStopsIt) {
  auto& rig = root->AddComponent<presentation::HoundRig>();
  ASSERT_TRUE(rig.FindBones());
  EXPECT_EQ(rig.Electricity(), electricity);
  // No test code ticks the electricity here, so Built turning true shows that Pose drives it.
  rig.Pose(0.0f, 0.4f, sim::AiStage::Chase, sim::BossAttack::None, 0.0f, 0.0f, -1.0f,
           sim::BossAttack::None, 1.0f, -1.0f, -1.0f);
  ASSERT_TRUE(electricity->Built());
  EXPECT_TRUE(electricity->Pool()->GameObject().ActiveSelf());
  rig.PoseDeath(0.8f);
  // Opacity (1.05 - 0.8) / 0.55 on the back bolt at time 1.9 * 0.8 + 0.137.
  const float b = 14.0f * (1.9f * 0.8f + 0.137f);
  const float life = 1.0f - 0.85f * (b - std::floor(b));
  EXPECT_NEAR(electricity->RouteAt(0).Core->ColorGradient().Evaluate(0.5f).a,
              (0.55f + 0.4f * life + 0.1f) * 0.25f / 0.55f, 1e-4f);
  // At 1.1 the fade (1.05 - t) / 0.55 is already below zero, so the component is switched off and
  // its lines go with the pool object.
  rig.PoseDeath(1.1f);
  EXPECT_FALSE(electricity->Enabled());
  EXPECT_FALSE(electricity->Pool()->GameObject().ActiveSelf());
}

}  // namespace
