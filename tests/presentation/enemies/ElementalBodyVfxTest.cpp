// A storm elite's two arm arcs: from each upper arm to its forearm, re-jagged
// about 15 times a second and only followed between, thicker on a shielder's
// shield arm, and absent without a material or for another element.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "presentation/enemies/ElementalBodyVfx.h"

namespace {

using platform::Vector3;
using presentation::ElementalBodyVfx;

class ElementalBodyVfxTest : public ::testing::Test {
 protected:
  // A body with no renderers (the default box) and three status emitters.
  ElementalBodyVfx& Make(sim::Element element, bool shielder, bool shockMaterial) {
    body = &platform::GameObject::Create("Body");
    statuses.clear();
    for (const char* name : {"Burning", "Chill", "Shock"}) {
      auto& emitter = platform::GameObject::Create(name, &body->Transform());
      auto& system = emitter.AddComponent<platform::ParticleSystem>();
      if (shockMaterial)
        system.SetMaterials({std::make_shared<platform::Material>("Velmora/Unlit", name)});
      statuses.emplace_back(&system);
    }
    auto& child = platform::GameObject::Create("Elemental Affinity", &body->Transform());
    auto& vfx = child.AddComponent<ElementalBodyVfx>();
    vfx.Create(body->Transform(), {}, statuses, element, shielder);
    return vfx;
  }
  static float Width(float time, int k, float baseWidth, float thicker) {
    const float s = 0.5f + 0.5f * std::sin(13.0f * time + 2.1f * static_cast<float>(k));
    return (0.85f + 0.25f * s * game::Preferences::FlashScale()) * baseWidth * thicker;
  }

  platform::Platform host;
  platform::GameObject* body = nullptr;
  std::vector<platform::Ref<platform::ParticleSystem>> statuses;
};

// Each anchor takes a bone whose name holds its part in any case, before a
// nearer bone of another name; with none of that name it takes the nearest.
TEST_F(ElementalBodyVfxTest, AnchorsTakeTheirPartsBonesByNameInAnyCase) {
  body = &platform::GameObject::Create("Body");
  struct Bone {
    const char* Name;
    Vector3 At;
  };
  // The decoys stand where the anchors guess; the named bones stand apart.
  const Bone bones[] = {{"Decoy arm", {-0.14f, 1.52f, 0.0f}},
                        {"L_UpperArm", {-2.0f, 3.0f, 0.0f}},
                        {"LOWERARM_L", {-2.0f, 2.0f, 0.0f}},
                        {"Pelvis_Torso", {0.0f, 5.0f, 0.0f}},
                        {"Knee", {-0.1f, 0.48f, 0.0f}}};
  std::vector<platform::Transform*> made;
  for (const Bone& bone : bones) {
    auto& object = platform::GameObject::Create(bone.Name, &body->Transform());
    object.Transform().SetPosition(bone.At);
    made.push_back(&object.Transform());
  }
  auto& child = platform::GameObject::Create("Elemental Affinity", &body->Transform());
  auto& vfx = child.AddComponent<ElementalBodyVfx>();
  vfx.Create(body->Transform(), {}, {}, sim::Element::Fire, false);
  const struct {
    int Anchor;
    const char* Bone;
  } expected[] = {{0, "L_UpperArm"}, {1, "L_UpperArm"}, {2, "LOWERARM_L"},
                  {3, "LOWERARM_L"}, {4, "Knee"},       {6, "Pelvis_Torso"}};
  for (const auto& row : expected) {
    const platform::Transform* bone =
        vfx.Anchors()[static_cast<std::size_t>(row.Anchor)].Bone.Get();
    ASSERT_NE(bone, nullptr) << row.Anchor;
    EXPECT_EQ(bone->GameObject().Name(), row.Bone) << row.Anchor;
  }
}

TEST_F(ElementalBodyVfxTest, StormArcsRunDownBothArmsAndReJagAtMostEvery65Milliseconds) {
  ElementalBodyVfx& vfx = Make(sim::Element::Storm, false, true);
  ASSERT_EQ(vfx.Arcs().size(), 2u);
  // The default box is 2 m tall: 2 x 0.028.
  EXPECT_FLOAT_EQ(vfx.ArcWidth(), 0.056f);
  for (std::size_t k = 0; k < 2; ++k) {
    const presentation::BoltLines& arc = *vfx.Arcs()[k];
    EXPECT_EQ(arc.Points().size(), 9u);
    EXPECT_EQ(arc.ForkCount(), 0);
    EXPECT_FALSE(arc.HasHalo());
    EXPECT_EQ(arc.From(), vfx.Positions()[static_cast<std::size_t>(ElementalBodyVfx::ArcFrom[k])]);
    EXPECT_EQ(arc.To(), vfx.Positions()[static_cast<std::size_t>(ElementalBodyVfx::ArcTo[k])]);
    EXPECT_TRUE(arc.Core()->Enabled());
    EXPECT_FLOAT_EQ(arc.Core()->WidthMultiplier(), Width(0.0f, static_cast<int>(k), 0.056f, 1.0f));
  }

  // 30 ms later the arc only follows its moved ends: its shape rides along.
  const std::vector<Vector3> before = vfx.Arcs()[0]->Points();
  body->Transform().SetPosition({1.0f, 0.0f, 0.0f});
  vfx.Animate(0.03f);
  const std::vector<Vector3> followed = vfx.Arcs()[0]->Points();
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(followed[i].x, before[i].x + 1.0f, 1e-4f);
    EXPECT_NEAR(followed[i].y, before[i].y, 1e-4f);
  }
  EXPECT_FLOAT_EQ(vfx.Arcs()[1]->Core()->WidthMultiplier(), Width(0.03f, 1, 0.056f, 1.0f));
  // From 65 ms on it lays a new jag between the same ends.
  vfx.Animate(0.07f);
  const std::vector<Vector3> jagged = vfx.Arcs()[0]->Points();
  EXPECT_EQ(jagged.front(), followed.front());
  EXPECT_EQ(jagged.back(), followed.back());
  bool moved = false;
  for (std::size_t i = 1; i + 1 < jagged.size(); ++i) moved = moved || jagged[i] != followed[i];
  EXPECT_TRUE(moved);

  vfx.GameObject().SetActive(false);
  EXPECT_FALSE(vfx.Arcs()[0]->Core()->Enabled());
  EXPECT_FALSE(vfx.Arcs()[1]->Core()->Enabled());
}

TEST_F(ElementalBodyVfxTest, AShieldersShieldArmArcIsThicker) {
  ElementalBodyVfx& vfx = Make(sim::Element::Storm, true, true);
  ASSERT_EQ(vfx.Arcs().size(), 2u);
  EXPECT_FLOAT_EQ(vfx.Arcs()[0]->Core()->WidthMultiplier(), Width(0.0f, 0, 0.056f, 1.45f));
  EXPECT_FLOAT_EQ(vfx.Arcs()[1]->Core()->WidthMultiplier(), Width(0.0f, 1, 0.056f, 1.0f));
}

TEST_F(ElementalBodyVfxTest, NoArcsWithoutAShockMaterialOrForAnotherElement) {
  EXPECT_TRUE(Make(sim::Element::Storm, false, false).Arcs().empty());
  EXPECT_TRUE(Make(sim::Element::Frost, false, true).Arcs().empty());
  EXPECT_TRUE(Make(sim::Element::Fire, false, true).Arcs().empty());
}

}  // namespace
