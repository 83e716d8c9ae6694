// A draw's matrix is its transform's world matrix to the bit, build after
// build, though the list reads the one the transform keeps: every change to
// a part or above it must reach the next list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/scene/TestScene.h"

namespace {

using namespace platform;

// The world matrix from the locals up the chain, with nothing kept.
Matrix4 Unkept(const Transform& at) {
  const Matrix4 local = glm::translate(Matrix4(1.0f), at.LocalPosition()) *
                        glm::mat4_cast(at.LocalRotation()) *
                        glm::scale(Matrix4(1.0f), at.LocalScale());
  return at.Parent() != nullptr ? Unkept(*at.Parent()) * local : local;
}

class KeptMatrices : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = velmora::testing::BuildTestScene();
    host.Step(1.0 / 60.0, 2);
    for (Camera* c : Objects::FindAll<Camera>())
      if (c->GameObject().Name() == "Main Camera") camera = c;
    ASSERT_NE(camera, nullptr);
    rig = &GameObject::Create("Rig");
    rig->Transform().SetPosition({0.5f, 1.0f, 0.0f});
    arm = &Part("Arm", rig->Transform());
    hand = &Part("Hand", arm->Transform());
  }

  // A box drawn under `parent`, a little off it.
  GameObject& Part(const char* name, Transform& parent) {
    GameObject& object = GameObject::Create(name);
    object.Transform().SetParent(&parent, false);
    object.Transform().SetLocalPosition({0.0f, 0.5f, 0.25f});
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(MeshBuilders::Box({0.3f, 0.3f, 0.3f}));
    renderer.SetMaterial(scene.Lit);
    return object;
  }

  // Every draw of the rig's parts holds its transform's world matrix as the
  // walk up its parents makes it, bit for bit.
  void ExpectMatricesOfTransforms() {
    BuildDrawList(*camera, items);
    int met = 0;
    for (const DrawItem& item : items) {
      if (item.Source == nullptr) continue;
      const GameObject& object = item.Source->GameObject();
      if (&object != arm && &object != hand) continue;
      ++met;
      const Matrix4 expected = Unkept(object.Transform());
      EXPECT_EQ(std::memcmp(&item.Matrix, &expected, sizeof expected), 0) << item.Path;
    }
    EXPECT_EQ(met, 2);
  }

  Platform host;
  velmora::testing::TestScene scene;
  Camera* camera = nullptr;
  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
  std::vector<DrawItem> items;
};

TEST_F(KeptMatrices, DrawsFollowEveryChangeOfAPartOrItsParents) {
  struct Step {
    const char* Name;
    std::function<void()> Change;
  };
  const std::vector<Step> steps = {
      {"as made", [] {}},
      {"nothing changed", [] {}},
      {"the root moves, its parts held still",
       [&] {
         rig->Transform().SetPosition({1.0f, 1.0f, 0.5f});
       }},
      {"the hand turns",
       [&] {
         hand->Transform().SetLocalRotation(glm::angleAxis(0.7f, Vector3(0.0f, 1.0f, 0.0f)));
       }},
      {"the arm scales, the hand held still under it",
       [&] {
         arm->Transform().SetLocalScale({1.5f, 0.5f, 2.0f});
       }},
      {"the hand moves up to the root",
       [&] { hand->Transform().SetParent(&rig->Transform(), false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    ExpectMatricesOfTransforms();
  }
}

// A part destroyed and another made (perhaps where it lay) with another
// place draws at its own.
TEST_F(KeptMatrices, APartMadeAfterAGoneOneDrawsAtItsOwnPlace) {
  ExpectMatricesOfTransforms();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Destroy(*hand);
    host.Step(1.0 / 60.0);
    hand = &Part("Hand", arm->Transform());
    hand->Transform().SetLocalPosition({0.1f * static_cast<float>(round + 1), 0.5f, 0.25f});
    ExpectMatricesOfTransforms();
  }
}

}  // namespace
