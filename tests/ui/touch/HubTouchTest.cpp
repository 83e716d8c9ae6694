// The hub on a phone: the hub view hosts the on-screen controls (the HUD
// leaves them to it there), and fingers on them walk the player to the
// waystone, whose panel opens, and open it again with the interaction
// button once it was closed.
#include <gtest/gtest.h>

#include "game/overlays/Overlays.h"
#include "game/session/SimRunner.h"
#include "platform/core/Objects.h"
#include "presentation/world/HubFlow.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/touch/TouchScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/ui/hub/HeadlessHub.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/Kit.h"

namespace {

class HubTouchTest : public ui_testing::HeadlessHubTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    StartHub(platform::PlatformKind::Android, presentation::AddHubFlow);
  }
  static const sim::PlayerState& Me() {
    return *Runner().Loop()->World().FindPlayer(Runner().PlayerId());
  }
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
    Backend->Step(Frame);
  }
  fingers.Stick(sim::Vec2::Zero);
  ASSERT_TRUE(flags.HubPanel);
  EXPECT_LT((Me().Position - waystone).Length(), (start - waystone).Length());
  Backend->Step(Frame);
  EXPECT_FALSE(fingers.TapOn(controls.Interaction())) << "no interaction while the panel shows";

  // Closed, the waystone's interaction is offered again and a tap opens it.
  flags.HubPanel = false;
  Backend->Step(Frame, 2);
  EXPECT_EQ(controls.Interaction().Tooltip(), "Party");
  ASSERT_TRUE(fingers.TapOn(controls.Interaction()));
  Backend->Step(Frame, 2);
  EXPECT_TRUE(flags.HubPanel);
}

}  // namespace
