/*
 * Checks the pause menu's page changes, which open overlays stop movement, and pointer blocking
 * when there is no interface at all. The menu remembers where Settings was entered from, so its
 * tests run as one sequence of calls in which each step depends on the page before. The overlay
 * cases start from fresh flags and compare two answers: whether anything is open and whether input
 * is blocked.
 */
#include "game/overlays/Overlays.h"

#include <gtest/gtest.h>

#include "game/overlays/PointerOverUi.h"

namespace game {
namespace {

TEST(PauseMenu, WalksItsPagesAndBackAsTabled) {
  PauseMenu menu;
  EXPECT_FALSE(menu.IsOpen());
  // Back on a closed menu does nothing; in particular it does not open a page.
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Closed);
  menu.Open();
  EXPECT_EQ(menu.Page(), MenuPage::Main);
  menu.Go(MenuPage::Settings);
  menu.Go(MenuPage::Controls);
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Settings);
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Main);
  // Both confirmation pages lead back to Main, so backing out of one does not close the menu.
  for (MenuPage confirm : {MenuPage::ConfirmAbandon, MenuPage::ConfirmLeave}) {
    menu.Go(confirm);
    menu.Back();
    EXPECT_EQ(menu.Page(), MenuPage::Main);
  }
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Closed);
}

TEST(PauseMenu, SettingsFromTheTitleReturnsToTheTitle) {
  PauseMenu menu;
  menu.ShowTitle();
  menu.Open();  // the title stays
  EXPECT_EQ(menu.Page(), MenuPage::Title);
  menu.Go(MenuPage::Settings);
  menu.Go(MenuPage::Controls);
  menu.Back();
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Title);
  // Title is the bottom of its own chain: Back stays there, and Close is what leaves it.
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Title);
  // Settings reached from Controls keeps where it first came from.
  menu.Go(MenuPage::Settings);
  menu.Go(MenuPage::Controls);
  // Returning to Settings from Controls must not make Controls its origin, or Back would circle
  // between the two pages.
  menu.Go(MenuPage::Settings);
  menu.Back();
  EXPECT_EQ(menu.Page(), MenuPage::Title);
  menu.Close();
  EXPECT_FALSE(menu.IsOpen());
}

TEST(Overlays, OnlyTheNamePanelMenuOrCodeFieldStopMovement) {
  struct Case {
    const char* Name;
    void (*Set)(Overlays&);
    bool Any;
    bool Blocks;
  };
  // Focus in the code field counts only while the hub panel is open, so a leftover focus flag
  // alone neither opens nor blocks anything.
  const Case cases[] = {
      {"nothing open", [](Overlays&) {}, false, false},
      {"hub panel", [](Overlays& o) { o.HubPanel = true; }, true, false},
      {"hub panel with its code field focused",
       [](Overlays& o) { o.HubPanel = o.HubCodeEditing = true; }, true, true},
      {"code focus without the panel", [](Overlays& o) { o.HubCodeEditing = true; }, false, false},
      {"companions panel", [](Overlays& o) { o.CompanionsPanel = true; }, true, false},
      {"wardrobe panel", [](Overlays& o) { o.WardrobePanel = true; }, true, false},
      {"name panel", [](Overlays& o) { o.NamePanel = true; }, true, true},
      {"menu", [](Overlays& o) { o.Menu().Open(); }, true, true},
      {"title page", [](Overlays& o) { o.Menu().ShowTitle(); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Overlays overlays;
    c.Set(overlays);
    EXPECT_EQ(overlays.Any(), c.Any);
    EXPECT_EQ(overlays.BlocksInput(), c.Blocks);
  }
}

TEST(PointerOverUi, NothingBlocksWithoutInterfaceDocuments) {
  EXPECT_EQ(PointerOverUi::CombatPassthrough, "combat-passthrough");
  EXPECT_FALSE(PointerOverUi::At(10.0f, 10.0f, nullptr));
}

}  // namespace
}  // namespace game
