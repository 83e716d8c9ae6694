// The nova's safe circles as floor shader globals: at most four, published
// only on change to none, and a renderer's flag kept beside its other values.
#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Renderer.h"
#include "presentation/core/NovaClear.h"
#include "sim/core/records/AiTypes.h"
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

TEST(NovaClear, MarkKeepsTheBlocksOtherValues) {
  platform::Platform host;
  auto& object = platform::GameObject::Create("Floor");
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  platform::PropertyBlock block;
  block.SetFloat("_Progress", 0.25f);
  renderer.SetPropertyBlock(block);
  Nova::Mark(&renderer);
  Nova::Mark(static_cast<platform::Renderer*>(nullptr));
  const auto& values = renderer.GetPropertyBlock();
  EXPECT_EQ(std::get<float>(*values.Get("_NovaClear")), 1.0f);
  EXPECT_EQ(std::get<float>(*values.Get("_Progress")), 0.25f);
}

}  // namespace
