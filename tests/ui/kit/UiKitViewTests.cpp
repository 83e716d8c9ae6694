// The style guide on a headless panel: its pages, the icon count with and
// without catalogs, rebuilding and showing one page, and the widgets each
// page holds.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Controls.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/guide/UiKitView.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/reports/SummaryScreen.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {
void RegisterOverlayStyles();
}

namespace velmora::testing {
namespace {

using platform::ui::Display;
using platform::ui::Element;

int CountClass(const Element& e, std::string_view className) {
  int n = e.HasClass(className) ? 1 : 0;
  for (const auto& child : e.Children()) n += CountClass(*child, className);
  return n;
}

bool HasText(const Element& e, std::string_view text) {
  if (e.Text() == text) return true;
  for (const auto& child : e.Children())
    if (HasText(*child, text)) return true;
  return false;
}

class UiKitViewTest : public HudTest {
 protected:
  UiKitViewTest() {
    ui::RegisterSkillTextStyles();
    ui::UiKitView::RegisterStyles();
    ui::RegisterOverlayStyles();
    ui::RegisterScreenStyles();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/SkillText"));
    EXPECT_TRUE(Ui.AddStyleSheet("styles/Overlays"));
    EXPECT_TRUE(Ui.AddStyleSheet("styles/RunScreens"));
    EXPECT_TRUE(Ui.AddStyleSheet("styles/UiKit"));
  }

  ui::UiKitView& Make(bool catalogs) {
    ui::UiKitView::Setup setup;
    if (catalogs) {
      setup.Abilities = &ui::KitIcons::Abilities();
      setup.Statuses = &ui::KitIcons::Statuses();
      setup.Run = &ui::KitIcons::Run();
    }
    auto& view = platform::GameObject::Create("Kit").AddComponent<ui::UiKitView>(setup);
    view.SetEnabled(false);
    view.Build(Root());
    Layout();
    _view = &view;
    return view;
  }
  ~UiKitViewTest() override {
    if (_view != nullptr) _view->Teardown();
  }

  static std::string Title(const Element& page) { return page.Child(0).Text(); }

 private:
  ui::UiKitView* _view = nullptr;
};

TEST_F(UiKitViewTest, WithoutCatalogsTheIconPageShowsNoIcons) {
  ui::UiKitView& view = Make(false);
  const Element& icons = *view.Pages().at(2);
  EXPECT_EQ(Title(icons), "Icons");
  EXPECT_EQ(CountClass(icons, "kit-icon"), 0);
  EXPECT_TRUE(HasText(icons, "0 distinct icons (30 expected)"));
}

// The painted catalogs of this build: 26 abilities (the kit abilities have
// art of their own), 9 statuses, no keystone art yet, the dash and gold.
TEST_F(UiKitViewTest, WithTheKitsCatalogsTheIconPageCountsEachDistinctImageOnce) {
  ui::UiKitView& view = Make(true);
  const Element& icons = *view.Pages().at(2);
  EXPECT_EQ(CountClass(icons, "kit-icon"), 37);
  EXPECT_TRUE(HasText(icons, "37 distinct icons (30 expected)"));
  // The frost slot's "StormTrail" shares the storm treads' art: one cell.
  EXPECT_TRUE(HasText(icons, "StormTreads"));
  EXPECT_FALSE(HasText(icons, "StormTrail"));
}

TEST_F(UiKitViewTest, RebuildingLeavesOneRootWithSeventeenPagesAndShowLeavesOnePage) {
  ui::UiKitView& view = Make(true);
  view.Teardown();
  EXPECT_EQ(Root().ChildCount(), 0u);
  view.Build(Root());
  Layout();
  ASSERT_EQ(Root().ChildCount(), 1u);
  EXPECT_EQ(Root().Child(0).Name(), "ui-kit");
  EXPECT_TRUE(Root().Child(0).HasClass("kit-root"));
  ASSERT_EQ(view.Pages().size(), 17u);
  EXPECT_EQ(CountClass(Root(), "kit-page"), 17);
  const auto shown = [&] {
    int n = 0;
    for (const Element* page : view.Pages())
      if (page->Resolved().DisplayMode != Display::None) ++n;
    return n;
  };
  EXPECT_EQ(shown(), 1);  // the first, once built
  view.Show(5);
  Layout();
  EXPECT_EQ(shown(), 1);
  EXPECT_NE(view.Pages()[5]->Resolved().DisplayMode, Display::None);
  view.Show(17);
  Layout();
  EXPECT_EQ(shown(), 0);
}

// The pages follow the screen's safe area at the refresh that sees it move,
// with no time passing, and a rebuilt guide fits once more.
TEST_F(UiKitViewTest, ThePagesFollowTheSafeAreaAtTheRefreshThatSeesItMove) {
  Host.SetScreenSize(1280, 720);
  Host.SetSafeArea({0.0f, 0.0f, 1280.0f, 720.0f});
  ui::UiKitView& view = Make(true);
  // Inside the root's own padding.
  const platform::Rect full = view.Scroll()->Layout();
  // A phone's camera hole on the left and rounded corners at the right and
  // the bottom (y up in screen pixels): 96 left, 24 right, 24 below.
  Host.SetSafeArea({96.0f, 24.0f, 1160.0f, 696.0f});
  Ui.Refresh();
  EXPECT_EQ(view.Scroll()->Layout(),
            (platform::Rect{full.X + 96.0f, full.Y, full.Width - 120.0f, full.Height - 24.0f}));
  view.Teardown();
  view.Build(Root());
  Host.SetSafeArea({0.0f, 0.0f, 1280.0f, 720.0f});
  Ui.Refresh();
  EXPECT_EQ(view.Scroll()->Layout(), full);
}

TEST_F(UiKitViewTest, EachPageHoldsItsWidgets) {
  ui::UiKitView& view = Make(true);
  const auto& pages = view.Pages();
  const char* titles[] = {"Tokens and text",
                          "Slots and controls",
                          "Icons",
                          "HUD pieces",
                          "In the world",
                          "Skill tree",
                          "Tooltips: Bolt",
                          "Tooltips: Fire abilities",
                          "Tooltips: Frost abilities",
                          "Tooltips: Storm abilities",
                          "Tooltips: new actives (Fire, Frost)",
                          "Tooltips: new actives (Storm)",
                          "Tooltips: ultimates and dash",
                          "Run summary",
                          "Hub",
                          "Equipment rack",
                          "Ward bar and Dodged"};
  for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(Title(*pages[i]), titles[i]) << i;

  struct Expect {
    std::size_t Page;
    std::string_view Class;
    int Count;
  };
  const Expect table[] = {
      {0, "kit-swatch", 74},
      {0, "tier-hit", 2},
      {0, "tier-reaction", 1},
      {0, "ult-name", 1},
      {4, "player-bar", 5},
      {4, "player-bar--local", 2},
      {4, "player-bar--down", 1},
      {4, "status-frame", 9},
      {4, "status-stacks", 1},
      {4, "interact-prompt", 2},
      {14, "portal-countdown", 2},
      {14, "vote-counting", 1},
      {14, "hub-join-row", 1},
      {15, "rack-screen", 1},
      {16, "player-bar", 3},
      {1, "slot", 10},
      {1, "k-button", 5},
      {1, "k-keycap", 11},
      {1, "k-hex", 2},
      {1, "k-tooltip", 1},
      {3, "hud-vitals", 1},
      {3, "room-chip", 1},
      {3, "party-list", 1},
      {3, "hud-ultimate", 2},
      {4, "enemy-bar", 2},
      {4, "enemy-bar--elite", 1},
      {4, "room-chip", 1},
      {5, "node", 24},
      {5, "node--learned", 12},
      {5, "tree-tooltip", 5},
      {6, "hud-skill-tip", 3},
      {7, "hud-skill-tip", 6},
      {8, "hud-skill-tip", 6},
      {9, "hud-skill-tip", 6},
      {10, "hud-skill-tip", 6},
      {11, "hud-skill-tip", 3},
      {12, "hud-skill-tip", 4},
      {16, "hud-vitals", 2},
      {16, "taken-number", 2},
      {13, "summary-screen", 1},
      {13, "summary-column", 3},
  };
  for (const Expect& e : table)
    EXPECT_EQ(CountClass(*pages[e.Page], e.Class), e.Count) << e.Page << " " << e.Class;
  // Each cell is captioned; the swatches by their token.
  EXPECT_TRUE(HasText(*pages[0], "--c-ember"));
  EXPECT_TRUE(HasText(*pages[6], "Fork"));
  EXPECT_TRUE(HasText(*pages[12], "Dash"));
  EXPECT_TRUE(HasText(*pages[16], "Dodged"));
  EXPECT_TRUE(HasText(*pages[16], "Blocked"));
  EXPECT_TRUE(HasText(*pages[4], "Ashen Wren"));
  EXPECT_TRUE(HasText(*pages[4], "Shop"));
}

TEST_F(UiKitViewTest, TheRunSummarySampleOpensPlayerOnesBreakdownPinned) {
  ui::UiKitView& view = Make(true);
  view.Show(13);
  Layout();
  std::vector<const platform::ui::Element*> stack{view.Pages()[13]};
  const ui::SummaryScreen* screen = nullptr;
  while (!stack.empty() && screen == nullptr) {
    const auto* e = stack.back();
    stack.pop_back();
    screen = dynamic_cast<const ui::SummaryScreen*>(e);
    for (const auto& child : e->Children()) stack.push_back(child.get());
  }
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->BreakdownOpen(), 1);
  EXPECT_TRUE(screen->Pinned());
  EXPECT_TRUE(HasText(screen->Breakdown(), "P1 (you) \u00B7 damage"));
  // 7260 + 4180 + 1320 + 2840 + 610 + 1450 + 520 + 310 + 240.
  EXPECT_TRUE(HasText(screen->Breakdown(), "18.7k"));
  EXPECT_TRUE(HasText(screen->Breakdown(), "direct 7260 \u00B7 reaction 830 (Plasma, Steam)"));
  EXPECT_TRUE(HasText(screen->Players(), "9310"));
}

// The rack is drawn at the game panel's scale: all of it, its clear buttons
// and its footer under its last row, on the page below the page's title.
TEST_F(UiKitViewTest, TheRackPageHoldsTheWholeRackWithItsFooterUnderTheLastRow) {
  ui::UiKitView& view = Make(true);
  view.Show(15);
  Layout();
  const Element& page = *view.Pages()[15];
  auto* rack = dynamic_cast<ui::RackScreen*>(&page.Child(1));
  ASSERT_NE(rack, nullptr);
  const auto drawn = [](const Element& e) { return e.PanelTransform().Bounds(e.Layout()); };
  const platform::Rect title = drawn(page.Child(0));
  const platform::Rect panel = drawn(*rack);
  EXPECT_GT(title.Height, 20.0f);
  EXPECT_GE(panel.Y, title.YMax());
  EXPECT_LE(panel.YMax(), 720.0f);
  float lastRow = 0.0f;
  for (const ui::KitButton* button : rack->TierButtons())
    lastRow = std::max(lastRow, drawn(*button).YMax());
  const platform::Rect clear = drawn(*rack->ClearButton(0));
  EXPECT_GE(clear.Y, lastRow);
  const platform::Rect footer = drawn(rack->Footer());
  EXPECT_GE(footer.Y, clear.YMax());
  EXPECT_LE(footer.YMax(), panel.YMax());
}

TEST_F(UiKitViewTest, TheRacksSampleTipOpensAfterItsDelay) {
  ui::UiKitView& view = Make(true);
  view.Show(15);
  Layout();
  auto* rack = dynamic_cast<ui::RackScreen*>(&view.Pages()[15]->Child(1));
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(rack->Tip().Resolved().DisplayMode, Display::None);
  Ui.Update(ui::UiKitView::RackTipDelay + 0.05f);
  Layout();
  EXPECT_NE(rack->Tip().Resolved().DisplayMode, Display::None);
  // The third relic of the last row, at its third tier, over its button.
  EXPECT_TRUE(HasText(rack->Tip(), "Phantom Talisman III"));
  // Three tier buttons an item; the last row's third item, tier III.
  std::size_t before = 0;
  for (int row = 0; row < 3; ++row)
    before += ui::RackModel::DisplayOrder[static_cast<std::size_t>(row)].size();
  const Element& button = *rack->TierButtons().at(3 * before + 8);
  const Element& tip = rack->Tip();
  const platform::Rect tipAt = tip.PanelTransform().Bounds(tip.Layout());
  const platform::Rect buttonAt = button.PanelTransform().Bounds(button.Layout());
  EXPECT_LE(tipAt.YMax(), buttonAt.Y);
  // Centred on the button unless that would cross the rack's right edge.
  const float centre = buttonAt.X + buttonAt.Width / 2.0f;
  EXPECT_LT(tipAt.X, centre);
  EXPECT_GT(tipAt.XMax(), centre);
}

}  // namespace
}  // namespace velmora::testing
