// The service rooms' props: the idle motion's sampled values, and the
// campfire and stall shown only in a cleared service room after its beat.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "game/devtools/RoomStaging.h"
#include "game/diagnostics/StressMode.h"
#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RunProps.h"
#include "presentation/rooms/ServiceIdle.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "tests/game/session/StillInput.h"

namespace {

using platform::Vector3;
using presentation::RunProps;
using presentation::ServiceIdle;

// Each expectation recomputes the motion's formula by hand at one age, so a changed constant in
// ServiceIdle shows up here as a mismatch.
TEST(ServiceIdleTest, SamplesMotionsEmbersGoldAndLight) {
  platform::Platform host;
  auto& prop = platform::GameObject::Create("Prop");
  auto& swing = platform::GameObject::Create("Swing", &prop.Transform());
  swing.Transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  auto& ember = platform::GameObject::Create("Ember", &prop.Transform());
  auto& coin = platform::GameObject::Create("Coin", &prop.Transform());
  auto& gold = coin.AddComponent<platform::MeshRenderer>(nullptr, nullptr);
  auto& light = prop.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetIntensity(2.0f);
  auto& idle = prop.AddComponent<ServiceIdle>();
  std::vector<ServiceIdle::Motion> motions;
  // Read against the expectations below, this motion sways y by 0.5, stretches the x scale by 0.1
  // and runs at speed 2 with no phase. The zero vectors leave the other channels still.
  motions.emplace_back(&swing.Transform(), Vector3(0.0f, 0.5f, 0.0f), Vector3(0.0f),
                       Vector3(0.1f, 0.0f, 0.0f), Vector3(0.0f), 2.0f, 0.0f);
  idle.Configure(std::move(motions), {&ember.Transform()}, &light);
  idle.ConfigureGold({&gold});

  const float t = 0.5f;
  idle.Sample(t);
  // Position follows w1 alone, while scale mixes both waves 0.7 to 0.3. At t = 0.5 the sines take
  // 1.0 and 1.73, giving about 0.841 and 0.987, so y is near 2.421 and the x scale near 1.089.
  const float w1 = std::sin(2.0f * t), w2 = std::sin(1.73f * 2.0f * t);
  EXPECT_NEAR(swing.Transform().LocalPosition().y, 2.0f + 0.5f * w1, 1e-5f);
  EXPECT_NEAR(swing.Transform().LocalScale().x, 1.0f + 0.1f * (0.7f * w1 + 0.3f * w2), 1e-5f);
  EXPECT_NEAR(swing.Transform().LocalScale().y, 1.0f, 1e-6f);
  // One ember: u = 0.19, rising 1.5 m over its cycle.
  const float u = 0.38f * t, a = 2.1f * u;
  // With u = 0.19 the angle a is 0.399, which puts the ember near (0.164, 0.665, 0.085). The
  // radius on x widens with u while the one on z stays at 0.22.
  const Vector3 e = ember.Transform().LocalPosition();
  EXPECT_NEAR(e.x, (0.13f + 0.25f * u) * std::cos(a), 1e-5f);
  EXPECT_NEAR(e.y, 0.38f + 1.5f * u, 1e-5f);
  EXPECT_NEAR(e.z, 0.22f * std::sin(a), 1e-5f);
  // The half sine makes the ember's size zero at both ends of its cycle, so it can jump back to
  // the bottom unseen. Here it is about 0.562 x 0.045 = 0.025.
  EXPECT_NEAR(ember.Transform().LocalScale().x, std::sin(std::numbers::pi_v<float> * u) * 0.045f,
              1e-6f);
  EXPECT_FLOAT_EQ(std::get<float>(*gold.GetPropertyBlock().Get("_ServicePhase")), 0.35f);
  // The flicker scales the intensity of 2.0 that was set before Configure, so it stays in
  // proportion to the light's own brightness. At this age it comes to about 1.853.
  EXPECT_NEAR(light.Intensity(),
              2.0f * (1.0f + 0.09f * std::sin(9.3f * t) + 0.06f * std::sin(15.7f * t + 1.3f)),
              1e-5f);
  // Back at rest at age 0.
  idle.Sample(0.0f);
  // Sampling works from the age given and adds to the resting position, so an earlier sample
  // leaves no drift behind.
  EXPECT_NEAR(swing.Transform().LocalPosition().y, 2.0f, 1e-6f);
}

using game_testing::StillInput;

TEST(RunPropsTest, TheCampfireShowsOnlyInAClearedRestRoomAfterItsBeat) {
  platform::Platform backend;
  game::StressMode::SetArguments({"-velmora-stress-worst"});
  auto& runner = platform::GameObject::Create("Stress").AddComponent<game::SimRunner>(
      game::SceneSetup{.Input = std::make_shared<StillInput>(),
                       .Mode = game::SceneMode::Stress,
                       .Hub = nullptr});
  backend.Step(1.0 / 60.0, 2);
  // The stress arguments are static and would outlive this test, so they are emptied as soon as
  // the runner has started with them.
  game::StressMode::SetArguments({});
  ASSERT_NE(runner.Loop(), nullptr);
  auto& holder = platform::GameObject::Create("Service Props");
  auto& stall = platform::GameObject::Create("Stall", &holder.Transform());
  auto& fire = platform::GameObject::Create("Campfire", &holder.Transform());
  auto& props = holder.AddComponent<RunProps>();
  props.Configure(&runner, &stall, &fire);
  backend.Step(1.0 / 60.0, 1);
  EXPECT_FALSE(stall.ActiveSelf());
  EXPECT_FALSE(fire.ActiveSelf());

  // Three frames in an uncleared Rest room show that entering it is not enough to bring out the
  // campfire.
  game::RoomStaging::Enter(&runner, 3, 2, sim::RoomSpec(sim::RoomReward::Rest));
  backend.Step(1.0 / 60.0, 3);
  EXPECT_FALSE(fire.ActiveSelf()) << "not cleared yet";
  game::RoomStaging::Clear(&runner);
  const sim::RunState& run = *runner.Run();
  ASSERT_EQ(run.Phase, sim::RoomPhase::Cleared);
  // A room without a service area shows its prop on the clear: the run
  // keeps a post-clear service box.
  ASSERT_TRUE(run.PostClearServiceBox().has_value());
  backend.Step(1.0 / 60.0, 1);
  EXPECT_TRUE(fire.ActiveSelf());
  EXPECT_FALSE(stall.ActiveSelf());
  // The simulation's plane lies flat in the world: its X is world x and its Y is world z.
  const sim::Vec2 point = RunProps::PointOf(run);
  EXPECT_NEAR(fire.Transform().Position().x, sim::ToSingle(point.X), 1e-4f);
  EXPECT_NEAR(fire.Transform().Position().z, sim::ToSingle(point.Y), 1e-4f);

  // Staged straight into the simulation, so stepped here without frames.
  game::RoomStaging::Enter(&runner, 3, 3, sim::RoomSpec(sim::RoomReward::Shop));
  // The first step after the room change has to put the campfire away, and the stall must still
  // wait for its own room's clear.
  props.Step();
  EXPECT_FALSE(fire.ActiveSelf());
  EXPECT_FALSE(stall.ActiveSelf());
  game::RoomStaging::Clear(&runner);
  props.Step();
  EXPECT_TRUE(stall.ActiveSelf());
  EXPECT_FALSE(fire.ActiveSelf());
}

}  // namespace
