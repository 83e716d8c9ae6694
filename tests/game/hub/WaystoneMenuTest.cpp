/*
 * Pins the waystone menu's action lists, labels, titles and notes for each hub role, and which
 * actions count as dangerous or main. The functions are called directly with no menu open, so a
 * changed order or wording fails here at once.
 */
#include <gmock/gmock.h>

#include "game/hub/WaystoneMenu.h"

namespace velmora::testing {
namespace {

using game::HubRole;
using game::WaystoneAction;
namespace Menu = game::WaystoneMenu;

TEST(WaystoneMenu, ListsLabelsAndTexts) {
  EXPECT_THAT(Menu::For(HubRole::Solo, 3),
              ::testing::ElementsAre(WaystoneAction::HostParty, WaystoneAction::Join));
  EXPECT_THAT(Menu::For(HubRole::Host, 0), ::testing::ElementsAre(WaystoneAction::CloseParty));
  EXPECT_THAT(Menu::For(HubRole::Guest, 0), ::testing::ElementsAre(WaystoneAction::LeaveParty));
  // A role value outside the enum falls back to the solo list instead of an empty menu.
  EXPECT_THAT(Menu::For(static_cast<HubRole>(7), 0),
              ::testing::ElementsAre(WaystoneAction::HostParty, WaystoneAction::Join));
  EXPECT_TRUE(Menu::ShowsCode(Menu::Solo));
  EXPECT_FALSE(Menu::ShowsCode(Menu::HostMenu));
  EXPECT_FALSE(Menu::ShowsCode(Menu::GuestMenu));
  // The code display depends on the actions listed and not on the role: a list holding just
  // CloseAndJoin shows it too.
  const WaystoneAction closeAndJoin[] = {WaystoneAction::CloseAndJoin};
  EXPECT_TRUE(Menu::ShowsCode(closeAndJoin));

  const char* labels[] = {
      "Host a party", "Join",  "Disband party", "Join another party", "Close my party and join",
      "Leave party",  "Leave", "Cancel",        "Close the party",    "Cancel"};
  // The array index is the action's number, so reordering the enum breaks this loop.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Menu::Label(i), labels[i]) << i;
  EXPECT_EQ(Menu::Label(-1), "Cancel");
  EXPECT_TRUE(Menu::IsDanger(WaystoneAction::CloseParty));
  EXPECT_TRUE(Menu::IsDanger(WaystoneAction::LeaveParty));
  EXPECT_FALSE(Menu::IsDanger(WaystoneAction::ConfirmLeave));
  EXPECT_TRUE(Menu::IsMain(WaystoneAction::Join));
  EXPECT_FALSE(Menu::IsMain(WaystoneAction::HostParty));
  EXPECT_EQ(Menu::Title(HubRole::Solo), "Waystone");
  EXPECT_EQ(Menu::Title(HubRole::Guest), "Your party");
  EXPECT_EQ(Menu::Note(HubRole::Solo, 0),
            "Host a party, or enter the code a host shows over their Waystone.");
  EXPECT_EQ(Menu::Note(HubRole::Host, 0), "");
}

}  // namespace
}  // namespace velmora::testing
