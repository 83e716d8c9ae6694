// The player view's pose over a simulated world: where it stands, which way
// it faces, when a revived mage gets up, and the frozen pose at a run's end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/players/PlayerView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::CharacterAnimator;
using presentation::PlayerView;

// Puts one player in a simulated world, binds a player view to it through a game loop, then edits
// the player's state by hand and draws single frames to compare the view's transform with it. The
// frame step is the same 0.1 s for each draw, so the scaled time passed to Draw is what tells one
// frame from the next. Tests bind for themselves, since the state at that moment sets the first
// pose.
constexpr float kDt = 0.1f;

class PlayerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(false);  // the driver has no animator: reported, then idle
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(2, 3)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    auto& object = platform::GameObject::Create("Mage");
    driver = &object.AddComponent<CharacterAnimator>();
    PlayerView::Parts parts;
    parts.Animator = driver;
    view = &object.AddComponent<PlayerView>(std::move(parts));
  }
  sim::PlayerState& Me() { return *simulation->World().FindPlayer(1); }
  void Draw(float scaledTime) { view->DrawFrame(kDt, kDt, scaledTime); }
  platform::Vector3 Forward() const {
    return view->Transform().Rotation() * platform::Axes::Forward;
  }

  // Declared first and so destroyed last: the loop holds a raw pointer into the simulation, and
  // the two component pointers below belong to an object made under this host.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  CharacterAnimator* driver = nullptr;
  PlayerView* view = nullptr;
};

TEST_F(PlayerViewTest, BindingPlacesAndTurnsAtOnceAndTheFirstFrameTakesTheFloor) {
  Me().Facing = {1, 0};
  view->Bind(loop.get(), 1, {});
  const platform::Vector3 at = game::SimSpace::ToWorld(Me().Position, 0.0f);
  EXPECT_NEAR(view->Transform().Position().x, at.x, 1e-5f);
  EXPECT_NEAR(view->Transform().Position().z, at.z, 1e-5f);
  EXPECT_NEAR(Forward().x, 1.0f, 1e-5f);
  // NaN stands for a floor height not yet taken; the first drawn frame replaces it with 0.
  EXPECT_TRUE(std::isnan(view->Lift()));
  Draw(0.0f);
  EXPECT_EQ(view->Lift(), 0.0f);
  EXPECT_NEAR(view->Transform().Position().y, 0.0f, 1e-6f);
}

TEST_F(PlayerViewTest, ARevivedPlayerRunningAtStandEarlySpeedStandsEarly) {
  Me().Health = sim::SimScalar::Zero;
  view->Bind(loop.get(), 1, {});
  EXPECT_TRUE(driver->Dead());
  Me().Health = sim::SimScalar(50);
  // The timed rise is put 100 s away, so in the frames below only movement can end the dead pose.
  view->StandAt(view->SimNow() + 100.0f);
  Draw(0.0f);
  Draw(0.1f);
  EXPECT_TRUE(driver->Dead()) << "standing still keeps the dead pose";
  // 0.061 m in 0.1 s: just over 0.6 m/s (0.6 itself is lost to float rounding here).
  Me().Position.X = Me().Position.X + sim::SimScalar::FromRaw(sim::SimScalar::One.Raw * 61 / 1000);
  Draw(0.2f);
  EXPECT_FALSE(driver->Dead());
}

TEST_F(PlayerViewTest, ADashFacesTheDashDirectionUnlessItHasNoLength) {
  view->Bind(loop.get(), 1, {});
  Me().Facing = {0, 1};
  // Dash and facing are at right angles, so the forward vector tells which one was used: x for the
  // dash, z for the facing.
  Me().DashDirection = {1, 0};
  view->FaceDashUntil(5.0f);
  Draw(1.0f);
  EXPECT_NEAR(Forward().x, 1.0f, 1e-5f);
  Me().DashDirection = {sim::SimScalar::FromRaw(300), sim::SimScalar::Zero};
  // The times run from 1.0 to 3.9, still inside the window that ends at 5.0, so the tiny direction
  // alone sends the body back to its facing. Thirty frames give the turn time to finish.
  for (int i = 0; i < 30; ++i) Draw(1.0f + 0.1f * static_cast<float>(i));
  EXPECT_GT(Forward().z, 0.99f);
  // Past the dash window the body turns to its facing again.
  Me().DashDirection = {1, 0};
  for (int i = 0; i < 30; ++i) Draw(6.0f + 0.1f * static_cast<float>(i));
  EXPECT_GT(Forward().z, 0.99f);
}

TEST_F(PlayerViewTest, AtTheRunsEndTheCharacterStopsWhereItIsAndKeepsItsRotation) {
  view->Bind(loop.get(), 1, {});
  Draw(0.0f);
  const platform::Quaternion kept = view->Transform().Rotation();
  auto run = std::make_unique<sim::RunState>(nullptr, nullptr);
  run->Over = true;
  simulation->World().Run = std::move(run);
  Me().Position = sim_testing::At(7, -1);
  // Position and facing both change after the run is over; the view must take the first and ignore
  // the second.
  Me().Facing = {-1, 0};
  Draw(0.1f);
  EXPECT_TRUE(view->TerminalPose());
  EXPECT_NEAR(view->Transform().Position().x, 7.0f, 1e-5f);
  EXPECT_NEAR(view->Transform().Position().z, -1.0f, 1e-5f);
  EXPECT_EQ(view->Transform().Rotation(), kept);
}

TEST_F(PlayerViewTest, AViewWithoutALoopOrPlayerDrawsNothing) {
  view->Transform().SetPosition({9, 9, 9});
  Draw(0.0f);
  EXPECT_EQ(view->Transform().Position(), platform::Vector3(9, 9, 9));
  // No player has id 42, so the view stays put and reports its death animation as complete,
  // leaving nothing to wait for.
  view->Bind(loop.get(), 42, {});
  Draw(0.0f);
  EXPECT_EQ(view->Transform().Position(), platform::Vector3(9, 9, 9));
  EXPECT_TRUE(view->DeathAnimationComplete());
}

}  // namespace
