// The hub on a phone: the hub view hosts the on-screen controls (the HUD
// leaves them to it there), and fingers on them walk the player to the
// waystone, whose panel opens, and open it again with the interaction
// button once it was closed.
#include <gtest/gtest.h>

#include <memory>

#include "game/input/MobileInputMode.h"
#include "game/overlays/Overlays.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "presentation/rooms/HubFlow.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/touch/TouchScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "ui/hub/HubView.h"
#include "ui/hud/HudView.h"
#include "ui/kit/Kit.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class HubTouchTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    Backend->SetPlatformKind(platform::PlatformKind::Android);
    game::GameScenes::Register(game_testing::OpenHub(), [](platform::GameObject& object) {
      return game::PlayerInputSource::AddTo(object);
    });
    game::GameScenes::SetSceneDressing(presentation::AddHubFlow);
    game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
      ui::AddHudView(runner);
      ui::AddHubView(runner);
    });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(kFrame, 2);
  }
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing({});
    game::GameScenes::SetInterfaceDressing({});
    game::MobileInputMode::Reset();
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  static game::SimRunner& Runner() {
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }
  static const sim::PlayerState& Me() {
    return *Runner().Loop()->World().FindPlayer(Runner().PlayerId());
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(HubTouchTest, FingersOnTheHubsControlsWalkToTheWaystoneAndOpenItsPanel) {
  const ui::HubView* hub = platform::Objects::FindFirst<ui::HubView>();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->TouchControls(), nullptr);
  EXPECT_EQ(platform::Objects::FindFirst<ui::HudView>()->TouchControls(), nullptr)
      << "one set of controls in the hub";
  ui::MobileControls& controls = *hub->TouchControls();
  game_testing::TouchScript fingers(controls);
  game::Overlays& flags = Runner().Overlays();
  const sim::Vec2 start = Me().Position;
  const sim::Vec2 waystone = game_testing::OpenHub()->Waystone();

  // Stepping into the waystone's reach opens its panel.
  for (int frame = 0; frame < 600 && !flags.HubPanel; ++frame) {
    fingers.CasterPosition = Me().Position;
    fingers.Stick((waystone - Me().Position).Normalized());
    Backend->Step(kFrame);
  }
  fingers.Stick(sim::Vec2::Zero);
  ASSERT_TRUE(flags.HubPanel);
  EXPECT_LT((Me().Position - waystone).Length(), (start - waystone).Length());
  Backend->Step(kFrame);
  EXPECT_FALSE(fingers.TapOn(controls.Interaction())) << "no interaction while the panel shows";

  // Closed, the waystone's interaction is offered again and a tap opens it.
  flags.HubPanel = false;
  Backend->Step(kFrame, 2);
  EXPECT_EQ(controls.Interaction().Tooltip(), "Party");
  ASSERT_TRUE(fingers.TapOn(controls.Interaction()));
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(flags.HubPanel);
}

}  // namespace
