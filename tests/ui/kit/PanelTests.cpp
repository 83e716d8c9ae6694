// The screen panel's footer, the version label, titles and player tags.
#include <gmock/gmock.h>

#include "game/input/MobileInputMode.h"
#include "game/party/GameVersion.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/ScreenPanel.h"
#include "ui/kit/SmallLabels.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(KitTest, ScreenPanelFooterHintsAndMessages) {
  ui::ScreenPanel panel("Shop");
  // Asserted rather than expected, because the lines below index into the children.
  ASSERT_EQ(panel.ChildCount(), 5u);
  EXPECT_TRUE(panel.Child(0).HasClass("k-edge"));
  EXPECT_TRUE(panel.Child(1).HasClass("k-face"));
  EXPECT_THAT(ClassesOf(panel.Child(2)), ElementsAre("panel-title-row"));
  EXPECT_EQ(panel.Title().Text(), "Shop");
  EXPECT_THAT(ClassesOf(panel), ElementsAre("screen-panel", "k-panel"));
  // A new panel starts with choosing allowed, so the longer hint shows before any CanChoose call.
  EXPECT_EQ(panel.Footer().Text(), "Click to choose \u00B7 F or Esc to close");
  panel.CanChoose(false);
  EXPECT_EQ(panel.Footer().Text(), "F or Esc to close");

  // A message takes precedence over the hint. CanChoose(true) is called while "x" shows and must
  // not replace it, but the choice is remembered: once the message expires, the longer hint comes
  // back instead of the short one that stood there before.
  panel.Message("x", 10.0f);
  panel.CanChoose(true);
  EXPECT_EQ(panel.Footer().Text(), "x");
  panel.Expire(10.0f);  // not strictly later: kept
  EXPECT_EQ(panel.Footer().Text(), "x");
  EXPECT_TRUE(panel.Footer().HasClass("panel-footer--message"));
  panel.Expire(10.5f);
  EXPECT_EQ(panel.Footer().Text(), "Click to choose \u00B7 F or Esc to close");
  EXPECT_FALSE(panel.Footer().HasClass("panel-footer--message"));
  panel.Expire(20.0f);  // no message: nothing changes
  EXPECT_EQ(panel.Footer().Text(), "Click to choose \u00B7 F or Esc to close");

  // An icon without an image still gets its class. It ignores picking, so the pointer reaches
  // whatever lies beneath it.
  auto& icon = ui::ScreenPanel::Icon(panel.Body(), "c", "");
  EXPECT_TRUE(icon.HasClass("c"));
  EXPECT_EQ(icon.Picking(), platform::ui::PickingMode::Ignore);
}

TEST_F(KitTest, ScreenPanelTouchHints) {
  // The preview is static state. It is set before the panel is built so that the first footer is
  // already the touch one, and Reset at the end keeps it from leaking into later tests.
  game::MobileInputMode::SetPreview(true);
  ui::ScreenPanel panel("Pick");
  EXPECT_EQ(panel.Footer().Text(), "Tap to choose");
  panel.CanChoose(false);
  EXPECT_EQ(panel.Footer().Text(), "");
  // The default touch hint vanishes when choosing is off, but a custom hint replaces both cases
  // and stays in either state.
  panel.SetTouchHint("Drag a card");
  panel.CanChoose(true);
  EXPECT_EQ(panel.Footer().Text(), "Drag a card");
  panel.CanChoose(false);
  EXPECT_EQ(panel.Footer().Text(), "Drag a card");
  game::MobileInputMode::Reset();
}

TEST_F(KitTest, VersionLabelShowsTheBuildsVersion) {
  game::GameVersion::OverrideForTesting("");
  auto label = ui::VersionLabel::New();
  EXPECT_EQ(label->Text(), "v" + game::GameVersion::Current());
  // The label check above compares two results of the same Current(), so this one ties that value
  // to the version defined at build time.
  EXPECT_EQ(game::GameVersion::Current(), VELMORA_TEST_VERSION);
  EXPECT_THAT(ClassesOf(*label), ElementsAre("t-num"));
}

TEST_F(KitTest, TitlesDisplayAndStyleByToneAndTier) {
  // The rich text a gold bullet must produce. Archmage titles carry it on both sides, set off by
  // two spaces; a master title is plain.
  const std::string bullet = "<color=#F2A93B>\u2022</color>";
  EXPECT_EQ(ui::TitleText::GoldBullet(), bullet);
  EXPECT_EQ(ui::TitleText::Display("frost-archmage"), bullet + "  Frost Archmage  " + bullet);
  EXPECT_EQ(ui::TitleText::Display("flame-master"), "Flame Master");
  // An unknown id gives empty text instead of echoing the id.
  EXPECT_EQ(ui::TitleText::Display("nobody"), "");
  EXPECT_EQ(ui::TitleText::Of("storm-adept"), "Storm Adept");

  platform::ui::Label label;
  ui::TitleText::Style(label, "storm-archmage");
  EXPECT_THAT(ClassesOf(label),
              ElementsAre("title-text", "t-display", "title-text--storm", "title-text--archmage"));
  // The same label is styled again on purpose. ElementsAre is exact, so a storm or archmage class
  // left from the previous call would fail here. An unknown title then strips even the two shared
  // classes.
  ui::TitleText::Style(label, "frost-master");
  EXPECT_THAT(ClassesOf(label),
              ElementsAre("title-text", "t-display", "title-text--frost", "title-text--master"));
  ui::TitleText::Style(label, "nobody");
  EXPECT_TRUE(ClassesOf(label).empty());
}

TEST_F(KitTest, PlayerTagWritesOnlyWhatChanged) {
  ui::PlayerTag tag;
  EXPECT_EQ(tag.Text(), "P0");
  EXPECT_THAT(ClassesOf(tag), ElementsAre("player-tag", "player-tag--fire"));
  // A second tag is placed in the tree because its display mode is read after a refresh. The cast
  // below holds because the new tag is the root's first child.
  Root().Add(std::make_unique<ui::PlayerTag>());
  auto& live = static_cast<ui::PlayerTag&>(Root().Child(0));
  live.Set(2, sim::ClassId::Cryomancer, true);
  Ui.Refresh();
  EXPECT_EQ(live.Text(), "P2");
  EXPECT_THAT(ClassesOf(live), ElementsAre("player-tag", "player-tag--frost"));
  EXPECT_EQ(live.Resolved().DisplayMode, platform::ui::Display::Flex);
  // The second identical call must not dirty the element.
  const auto before = live.Resolved();
  live.Set(2, sim::ClassId::Cryomancer, true);
  EXPECT_EQ(live.Text(), "P2");
  EXPECT_THAT(ClassesOf(live), ElementsAre("player-tag", "player-tag--frost"));
  EXPECT_EQ(live.Resolved().DisplayMode, before.DisplayMode);
}

}  // namespace
}  // namespace velmora::testing
