// The nova's safe circles as floor shader globals: at most four, published
// only on change to none, and a floor renderer's flag kept beside its other
// values (renderers whose shader has no flag are left alone).
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/kit/NovaClear.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"

namespace {

namespace Nova = presentation::NovaClear;
using platform::GlobalProperties::GetFloat;
using platform::GlobalProperties::GetVector;

void Charge(sim::WardenState& warden, int marks) {
  warden.Ai.State = sim::StateId(sim::AiAttack::VelmoraNova, sim::AiStage::WindUp);
  warden.Marks.clear();
  for (int i = 0; i < marks; ++i)
    warden.Marks.push_back(sim::Vec2(sim::SimScalar(i), sim::SimScalar(-2 * i)));
}

TEST(NovaClear, PublishesAtMostFourCirclesAndOffOnce) {
  platform::Platform host;
  sim::WardenState warden;
  Charge(warden, 6);
  Nova::Apply(&warden);
  EXPECT_FLOAT_EQ(GetFloat("_NovaClearCount"), 4.0f);
  EXPECT_TRUE(Nova::Active());
  EXPECT_EQ(GetVector("_NovaClearCircles[3]"), platform::Vector4(3.0f, -6.0f, 4.0f, 0.0f));

  Charge(warden, 2);
  Nova::Apply(&warden);
  EXPECT_FLOAT_EQ(GetFloat("_NovaClearCount"), 2.0f);
  EXPECT_EQ(GetVector("_NovaClearCircles[1]"), platform::Vector4(1.0f, -2.0f, 4.0f, 0.0f));
  EXPECT_EQ(GetVector("_NovaClearCircles[2]"), platform::Vector4(0.0f));
  EXPECT_EQ(GetVector("_NovaClearCircles[3]"), platform::Vector4(0.0f));

  // Not charging: no circles, however many marks.
  Charge(warden, 3);
  warden.Ai.State = sim::StateId(sim::AiAttack::VelmoraNova, sim::AiStage::Recovery);
  const int before = Nova::Publications();
  Nova::Apply(&warden);
  EXPECT_FALSE(Nova::Active());
  EXPECT_EQ(Nova::Publications(), before + 1);
  Nova::Off();
  Nova::Off();
  EXPECT_EQ(Nova::Publications(), before + 1);
  Nova::Apply(nullptr);
  EXPECT_EQ(Nova::Publications(), before + 1);
}

TEST(NovaClear, MarkFlagsOnlyFloorsAndKeepsTheBlocksOtherValues) {
  platform::Platform host;
  platform::EffectShaders::Register();
  auto& floor = platform::GameObject::Create("Floor").AddComponent<platform::MeshRenderer>(
      platform::MeshBuilders::Quad(),
      std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Floor"));
  platform::PropertyBlock block;
  block.SetFloat("_Progress", 0.25f);
  floor.SetPropertyBlock(block);
  Nova::Mark(&floor);
  Nova::Mark(static_cast<platform::Renderer*>(nullptr));
  const auto& values = floor.GetPropertyBlock();
  EXPECT_EQ(std::get<float>(*values.Get("_NovaClear")), 1.0f);
  EXPECT_EQ(std::get<float>(*values.Get("_Progress")), 0.25f);

  // Embers under a floor's root, and a renderer with no material, are left
  // alone: their shaders have no such flag.
  auto& embers = platform::GameObject::Create("Embers").AddComponent<platform::MeshRenderer>(
      platform::MeshBuilders::Quad(),
      std::make_shared<platform::Material>("Velmora/Particle", "E"));
  auto& bare = platform::GameObject::Create("Bare").AddComponent<platform::MeshRenderer>();
  Nova::Mark(&embers);
  Nova::Mark(&bare);
  EXPECT_FALSE(embers.GetPropertyBlock().Get("_NovaClear").has_value());
  EXPECT_FALSE(bare.GetPropertyBlock().Get("_NovaClear").has_value());
}

}  // namespace
