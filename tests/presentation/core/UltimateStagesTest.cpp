// An area ultimate's stages: the swell, the tell before the end, the spin
// and the end burst played once.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/UltimateStages.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::Vector3;
using presentation::UltimateStages;

TEST(UltimateStagesTest, SwellTellAndScale) {
  // Swell is age over seconds, kept within 0 to 1: 0.15 of 0.3 gives 0.5, and 0.6 is held to 1. A
  // time of zero or less counts as fully swollen, so nothing is divided by it.
  struct Case {
    float age, seconds, swell;
  } swells[] = {{0.0f, 0.0f, 1.0f},
                {0.0f, -1.0f, 1.0f},
                {0.15f, 0.3f, 0.5f},
                {0.6f, 0.3f, 1.0f},
                {-0.1f, 0.3f, 0.0f}};
  for (const Case& c : swells)
    EXPECT_FLOAT_EQ(UltimateStages::Swell(c.age, c.seconds), c.swell) << c.age << " " << c.seconds;
  // A 0.5 s tell on a 3 s effect: nothing until 2.5 s, whole at 3 s.
  struct Tell {
    float age, tell;
  } tells[] = {{0.0f, 0.0f}, {2.5f, 0.0f}, {2.75f, 0.5f}, {3.0f, 1.0f}, {4.0f, 1.0f}};
  for (const Tell& t : tells)
    EXPECT_NEAR(UltimateStages::Tell(t.age, 3.0f, 0.5f), t.tell, 1e-6f) << t.age;
  // With no tell time, or an effect of no length, there is no tell, even at an age that would
  // otherwise be inside it.
  EXPECT_EQ(UltimateStages::Tell(2.9f, 3.0f, 0.0f), 0.0f);
  EXPECT_EQ(UltimateStages::Tell(2.9f, 0.0f, 0.5f), 0.0f);
  // The scale is radius * swell * (1 - tighten * tell), so a whole tell draws 4 in to 3.52, and
  // half a swell with no tell gives 2.
  EXPECT_FLOAT_EQ(UltimateStages::Scale(4.0f, 1.0f, 1.0f, 0.12f), 4.0f * 0.88f);
  EXPECT_FLOAT_EQ(UltimateStages::Scale(4.0f, 0.5f, 0.0f, 0.12f), 2.0f);
}

// Runs the stages on a real effect in a simulated world. The view is shown that effect, and the
// stages read it through the view on each step of the host. Tests change the effect through
// `state`, which the world holds, and then step.
class UltimateStagesRun : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.1;

  void SetUp() override {
    host.Step(kFrame);
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = sim::AbilityId::Bolt;
    effect->Body = sim::Body::Zone;
    effect->OwnerId = 1;
    effect->Id = 70;
    effect->Radius = sim::SimScalar(4);
    effect->StartTick = 0;
    effect->EndTick = 90;  // 3 s
    state = &simulation->World().AddEffect(effect);
    root = &platform::GameObject::Create("Ultimate");
    view = &root->AddComponent<presentation::EffectView>();
    part = &platform::GameObject::Create("Ring", &root->Transform()).Transform();
    // An uneven starting scale shows that the radius multiplies the part's own scale instead of
    // replacing it.
    part->SetLocalScale(Vector3(0.5f, 1.0f, 0.5f));
    light = &root->AddComponent<platform::Light>();
    stages = &root->AddComponent<UltimateStages>();
    stages->View = platform::Ref<presentation::EffectView>(view);
    stages->Scaled.push_back(platform::Ref<platform::Transform>(part));
    stages->Glow = platform::Ref<platform::Light>(light);
    stages->TellSeconds = 0.5f;
    view->Show(loop.get(), *state, 1.0f);
  }
  // Runs before the members are destroyed, so the root goes while the platform, simulation and
  // loop still exist.
  void TearDown() override { platform::Destroy(*root); }

  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  // Built on a plain pointer to the simulation, so it is declared after it and destroyed before
  // it.
  std::unique_ptr<game::GameLoop> loop;
  sim::EffectState* state = nullptr;
  platform::GameObject* root = nullptr;
  presentation::EffectView* view = nullptr;
  platform::Transform* part = nullptr;
  platform::Light* light = nullptr;
  UltimateStages* stages = nullptr;
};

TEST_F(UltimateStagesRun, PartsSwellWithTheRadiusThenTightenInTheTell) {
  host.Step(kFrame);  // 0.1 s of a 0.3 s swell
  EXPECT_NEAR(stages->Age(), 0.1f, 1e-4f);
  // A third of the swell on a radius of 4 is 1.333, which the part's own 0.5 brings to 0.667.
  EXPECT_NEAR(part->LocalScale().x, 0.5f * 4.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(part->LocalScale().y, 4.0f / 3.0f, 1e-3f);
  while (stages->Age() < 2.45f) host.Step(kFrame);
  // The loop stops near 2.5 s, with the swell complete and the tell not yet under way.
  EXPECT_NEAR(part->LocalScale().x, 0.5f * 4.0f, 1e-3f);
  EXPECT_NEAR(light->Intensity(), 2.0f, 1e-4f);
  while (stages->Age() < 2.95f) host.Step(kFrame);
  // Worked out from the age reached, because summed frames of 0.1 s do not land exactly on 2.95.
  const float tell = UltimateStages::Tell(stages->Age(), 3.0f, 0.5f);
  EXPECT_GT(tell, 0.8f);
  EXPECT_NEAR(part->LocalScale().x, 0.5f * 4.0f * (1.0f - 0.12f * tell), 1e-3f);
  // The light brightens as the parts tighten, up to three times its level at a whole tell.
  EXPECT_NEAR(light->Intensity(), 2.0f * (1.0f + 2.0f * tell), 1e-3f);
  EXPECT_FALSE(stages->EndPlayed());
}

TEST_F(UltimateStagesRun, TheEndBurstPlaysOnceWhenTheEffectDies) {
  auto& burst = platform::GameObject::Create("Burst", &root->Transform())
                    .AddComponent<platform::ParticleSystem>();
  // Stopped by hand, so that if it plays later the stages started it.
  burst.Stop();
  stages->EndBurst = platform::Ref<platform::ParticleSystem>(&burst);
  host.Step(kFrame);
  EXPECT_FALSE(burst.IsPlaying());
  const Vector3 before = part->LocalScale();
  state->Dead = true;
  // The view is shown the effect again, now dead, before the step in which the stages play the
  // end.
  view->Show(loop.get(), *state, 1.0f);
  host.Step(kFrame);
  EXPECT_TRUE(stages->EndPlayed());
  EXPECT_TRUE(burst.IsPlaying());
  // Stopping the burst exposes a second start: had the stages not remembered playing it, the next
  // step would set it going again.
  burst.Stop();
  host.Step(kFrame);
  EXPECT_FALSE(burst.IsPlaying()) << "played once";
  EXPECT_EQ(part->LocalScale(), before) << "a dead effect's parts are left as they were";
}

TEST_F(UltimateStagesRun, ACopyKeepsTheSettingsAndPointsAtItsOwnParts) {
  UltimateStages::RegisterCopyHook();
  platform::Assets::RegisterTemplate("Test/UltimateStages", [](platform::GameObject& made) {
    auto& ring = platform::GameObject::Create("Ring", &made.Transform());
    ring.Transform().SetLocalScale(Vector3(0.25f));
    auto& s = made.AddComponent<UltimateStages>();
    s.Scaled.push_back(platform::Ref<platform::Transform>(&ring.Transform()));
    s.TellSeconds = 0.7f;
    s.SpinDegreesPerSecond = 45.0f;
  });
  platform::GameObject& copy = *platform::Assets::Instantiate("Test/UltimateStages");
  const auto* made = copy.GetComponent<UltimateStages>();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Scaled.size(), 1u);
  // A reference copied as it stands would still point at the template's ring, and the copy would
  // then scale a part that is not its own.
  EXPECT_EQ(made->Scaled[0].Get(), copy.Transform().Find("Ring"));
  EXPECT_EQ(made->TellSeconds, 0.7f);
  EXPECT_EQ(made->SpinDegreesPerSecond, 45.0f);
  // The copy is not a child of the root, so TearDown would not remove it.
  platform::Destroy(copy);
}

}  // namespace
