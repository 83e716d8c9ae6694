// The hub's ping badges, callout wheel and cursor highlight belong to the hub
// view: a real headless hub carries one of each, none from the HUD, and a
// ping on the world view's board shows among the hub view's badges until the
// pause menu opens.
#include <gtest/gtest.h>

#include "game/overlays/Overlays.h"
#include "game/overlays/PauseMenu.h"
#include "game/session/SimRunner.h"
#include "platform/core/Objects.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/world/HubFlow.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "tests/ui/hub/HeadlessHub.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/PingMarkers.h"

namespace {

class HubCalloutsTest : public ui_testing::HeadlessHubTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    StartHub(platform::PlatformKind::Linux, [](platform::GameObject& runner) {
      presentation::AddWorldPresentation(runner);
      presentation::AddHubFlow(runner);
    });
  }
};

TEST_F(HubCalloutsTest, TheHubViewAloneShowsThePingsWheelAndHighlight) {
  ui::HubView* hub = platform::Objects::FindFirst<ui::HubView>();
  const ui::HudView* hud = platform::Objects::FindFirst<ui::HudView>();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hub->Pings(), nullptr);
  ASSERT_NE(hub->WheelHost(), nullptr);
  ASSERT_NE(hub->Highlight(), nullptr);
  EXPECT_EQ(hud->Pings(), nullptr) << "one set in the hub";
  EXPECT_EQ(hud->WheelHost(), nullptr);
  EXPECT_EQ(hud->Highlight(), nullptr);

  presentation::WorldView* world = platform::Objects::FindFirst<presentation::WorldView>();
  ASSERT_NE(world, nullptr);
  const int me = Runner().PlayerId();
  world->Pings().Place(me, 0, {0.0f, 0.0f, 0.0f}, 0, presentation::PingBoard::Now(), 0, 0, 0.0f,
                       0.0f, 0);
  Backend->Step(Frame);
  const ui::PingMarkers::Marker* marker = hub->Pings()->MarkerOf(me);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->Display, 1);

  Runner().Overlays().Menu().Open();
  Backend->Step(Frame);
  EXPECT_EQ(marker->Display, 0) << "hidden while the pause menu is open";
  Runner().Overlays().Menu().Close();
  Backend->Step(Frame);
  EXPECT_EQ(marker->Display, 1);

  // They go with the view's teardown.
  hub->SetEnabled(false);
  EXPECT_EQ(hub->Pings(), nullptr);
  EXPECT_EQ(hub->WheelHost(), nullptr);
  EXPECT_EQ(hub->Highlight(), nullptr);
}

}  // namespace
