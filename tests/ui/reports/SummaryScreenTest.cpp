// The co-op summary card headless: its chips and totals, the breakdown's
// hover, pin and close, its rows, and where it opens.
#include <gtest/gtest.h>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RelicId.h"
#include "tests/ui/reports/ReportFixture.h"
#include "ui/reports/SummaryScreen.h"

namespace velmora::testing {
namespace {

using net::DamageSection;
using net::RunTally;
using platform::Rect;
using platform::Vector2;
using sim::AbilityId;
using sim::Element;
using sim::ReactedState;
using ui::SummaryScreen;

net::RunSummary Sample() {
  net::RunSummary s;
  s.Where = "Floor 3 \u00B7 Room 5 \u00B7 14:32 survived";
  s.Name = "Ash";
  s.BuildLine = "Pyromancer \u00B7 Level 9";
  // One relic that exists, at tier 2, and one id that does not, so a test can tell a skipped relic
  // from a shown one.
  s.Equipment = {{static_cast<int>(sim::RelicId::EmberTreads), 2}, {9999, 1}};
  s.Kills = 41;
  s.DamageText = "32.4k";
  s.Gold = 120;
  s.Reactions = 5;
  s.ReactionCounts = {{1, 3}, {2, 2}};
  return s;
}

// Puts the screen at the origin with a fixed 1280 x 720 size, so that fixed pointer positions such
// as (5, 700) mean the same place in each test that keeps this style. The tally is passed to Show
// by address and has to be filled for the players a test wants to see.
class SummaryTest : public ReportTest {
 public:
  SummaryTest() {
    Summary = &Root().Make<SummaryScreen>();
    Summary->SetStyleText("position: absolute; left: 0px; top: 0px; width: 1280px; height: 720px");
  }
  // Reads the last layout, so Ui.Update has to run after Show before the point can be used for a
  // pointer event.
  Vector2 Centre(const platform::ui::Element& e) const {
    const Rect r = e.Layout();
    return {r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f};
  }
  void Press(const platform::ui::Element& e, int button) {
    Ui.PointerDown(0, Centre(e), button);
    Ui.PointerUp(0, Centre(e), button);
  }
  SummaryScreen* Summary = nullptr;
  RunTally Tally;
};

TEST_F(SummaryTest, ChipsTotalsAndReactions) {
  // The third argument is the tally, null here; the fourth is the local player's number, the one
  // marked "(you)".
  Summary->Show(Sample(), nullptr, nullptr, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(Summary->Title().Text(), "YOU FELL");
  EXPECT_TRUE(Summary->Title().HasClass("panel-title--fell"));
  EXPECT_EQ(Summary->Where().Text(), "Floor 3 \u00B7 Room 5 \u00B7 14:32 survived");
  const auto chips = Texts(Summary->BuildChips());
  ASSERT_EQ(chips.size(), 3u);  // the unknown relic is left out
  EXPECT_EQ(chips[0], "Ash");
  // Only the ending is compared, tier 2 as a Roman numeral, so the relic's display name is free to
  // change.
  EXPECT_EQ(chips[2].substr(chips[2].size() - 3), " II");
  EXPECT_EQ(Summary->Kills().Text(), "41");
  EXPECT_EQ(Summary->Gold().Text(), "120");
  const auto reactions = Texts(Summary->ReactionChips());
  EXPECT_EQ(reactions.size(), 2u);
  EXPECT_NE(reactions[0].find("\u00D73"), std::string::npos) << reactions[0];
  // Without a tally nothing opens.
  EXPECT_FALSE(Summary->DamageCell().HasClass("stat-cell--breakdown"));
  Ui.Update(0.0f);
  Ui.PointerMove(Centre(Summary->DamageCell()));
  // Neither the hover above nor this direct call may open a card without a tally; -1 stands for
  // none open.
  Summary->OpenBreakdown(1, true);
  EXPECT_EQ(Summary->BreakdownOpen(), -1);
  // No reactions: the section hides.
  net::RunSummary quiet = Sample();
  // Reactions stays at 5 in this copy, so the section's visibility has to follow the list of
  // counts and not the total.
  quiet.ReactionCounts.clear();
  Summary->Show(quiet, nullptr, nullptr, 1, nullptr, nullptr, nullptr);
  EXPECT_FALSE(Summary->ReactionChips().Visible());
}

TEST_F(SummaryTest, OnePlayerHoversPinsAndCloses) {
  // Fireball gets 7260 direct plus 520 and 310 through reactions, which the card must merge into
  // one row of 8090 with 830 as its reaction part. The status has no ability, so its row is named
  // from the element.
  auto& line = Tally.For(1);
  line.Add(DamageSection::Skills, AbilityId::Fireball, Element::Fire, ReactedState::None, false,
           7260, false);
  line.Add(DamageSection::Skills, AbilityId::Fireball, Element::Fire, ReactedState::Plasma, false,
           520, false);
  line.Add(DamageSection::Skills, AbilityId::Fireball, Element::Fire, ReactedState::Steam, false,
           310, false);
  line.Add(DamageSection::Skills, AbilityId::IceLance, Element::Frost, ReactedState::None, false,
           40, false);
  line.Add(DamageSection::Statuses, AbilityId::None, Element::Fire, ReactedState::None, false, 90,
           true);
  Summary->Show(Sample(), nullptr, &Tally, 1, nullptr, nullptr, nullptr);
  Ui.Update(0.0f);
  EXPECT_TRUE(Summary->DamageCell().HasClass("stat-cell--breakdown"));
  // With a single player in the tally the damage cell itself opens the card, and the player
  // columns are not needed.
  EXPECT_FALSE(Summary->Players().Visible());

  Ui.PointerMove(Centre(Summary->DamageCell()));
  EXPECT_EQ(Summary->BreakdownOpen(), 1);
  EXPECT_FALSE(Summary->Pinned());
  EXPECT_TRUE(Summary->Breakdown().Visible());
  const auto texts = Texts(Summary->Breakdown());
  // The full text in order, so a changed row, heading or separator fails here. The detail line
  // appears for Fireball alone, as the other rows have no reaction damage. The total is 8090 + 40
  // + 90 = 8220.
  const std::vector<std::string> expected{"P1 (you) \u00B7 damage",
                                          "SKILLS",
                                          "Fireball",
                                          "8090",
                                          "direct 7260 \u00B7 reaction 830 (Plasma, Steam)",
                                          "Ice Lance",
                                          "40",
                                          "STATUSES",
                                          "Burn",
                                          "90",
                                          "Total",
                                          "8220"};
  EXPECT_EQ(texts, expected);

  // A secondary press does nothing; a primary one pins; a press on the panel closes.
  Press(Summary->DamageCell(), 1);
  EXPECT_FALSE(Summary->Pinned());
  Press(Summary->DamageCell(), 0);
  EXPECT_TRUE(Summary->Pinned());
  Ui.PointerMove({5.0f, 700.0f});
  EXPECT_EQ(Summary->BreakdownOpen(), 1);  // pinned: leaving keeps it
  Press(Summary->Title(), 0);
  EXPECT_EQ(Summary->BreakdownOpen(), -1);
  EXPECT_FALSE(Summary->Pinned());
  // Unpinned, leaving closes it.
  Ui.PointerMove(Centre(Summary->DamageCell()));
  EXPECT_EQ(Summary->BreakdownOpen(), 1);
  Ui.PointerMove({5.0f, 700.0f});
  EXPECT_EQ(Summary->BreakdownOpen(), -1);
  // Unpin reports whether there was a pinned card to release; here there is none.
  EXPECT_FALSE(Summary->Unpin());
}

TEST_F(SummaryTest, PartyColumnsEachOpenTheirOwn) {
  Tally.For(1).Add(DamageSection::Skills, AbilityId::Fireball, Element::Fire, ReactedState::None,
                   false, 12345, false);
  // Player 2 has kills but no damage, and still gets a column.
  Tally.For(2).Kills = 4;
  Summary->Show(Sample(), nullptr, &Tally, 2, nullptr, nullptr, nullptr);
  Ui.Update(0.0f);
  EXPECT_TRUE(Summary->Players().Visible());
  // With two players the shared cell no longer opens a card; each column opens its own player's
  // instead.
  EXPECT_FALSE(Summary->DamageCell().HasClass("stat-cell--breakdown"));
  const auto columns = All(Summary->Players(), "summary-column");
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(TextOf(*columns[0], "summary-row-value"), "12.3k");
  EXPECT_EQ(TextOf(*columns[1], "summary-player-name"), "P2 (you)");
  Press(*columns[1], 1);
  EXPECT_FALSE(Summary->Pinned());
  Press(*columns[1], 0);
  EXPECT_TRUE(Summary->Pinned());
  EXPECT_EQ(Summary->BreakdownOpen(), 2);
  Press(*columns[1], 0);  // the same column again closes it
  EXPECT_EQ(Summary->BreakdownOpen(), -1);
}

// The card goes 12 to the right of the anchor with their tops level, and the root keeps a margin
// of 8, which gives the limits 1272 and 712. In the second case 1100 + 12 + 300 passes 1272, so
// the card flips to 900 - 12 - 300 = 588. In the third, 712 - 200 lifts it to 512. In the fourth,
// the lift would give -188, so the top is held at 8.
TEST(SummaryPlace, BesideTheAnchorFlippedAndLifted) {
  const Rect root{0, 0, 1280, 720};
  struct Case {
    Rect Anchor;
    Vector2 Card;
    Vector2 Expected;
  };
  const Case cases[] = {
      {{100, 200, 200, 100}, {300, 200}, {312, 200}},  // to the right
      {{900, 200, 200, 100}, {300, 200}, {588, 200}},  // would pass 1272: to the left
      {{100, 600, 200, 100}, {300, 200}, {312, 512}},  // lifted to end at 712
      {{100, 600, 200, 100}, {300, 900}, {312, 8}},    // never above 8
      {{100, 200, 200, 100}, {960, 200}, {312, 200}},  // ends exactly at 1272: stays
  };
  for (const auto& c : cases) {
    const Vector2 at = SummaryScreen::PlaceAt(c.Anchor, c.Card, root);
    EXPECT_EQ(at, c.Expected) << c.Anchor.X << "," << c.Anchor.Y;
  }
  // The short form is chosen before rounding, so 9999.6 stays in whole digits.
  EXPECT_EQ(SummaryScreen::Amount(9999.6f), "10000");
}

// The fallbacks are tried in order: stay, lift above the buttons, cross to the anchor's other
// side, drop below, and at last give up and stay. A gap of 8 is kept from the row: above it the
// card ends at 440 - 8 = 432, and below the row ending at 250 it starts at 258. In the third case
// a lift would start at 432 - 480 = -48, so the card moves to 700 + 12 = 712 instead.
TEST(SummaryPlace, APinnedCardKeepsOffThePanelsButtons) {
  const Rect root{0, 0, 1280, 720};
  const Rect low{60, 440, 500, 50};
  struct Case {
    Rect Buttons, Anchor;
    Vector2 At, Card, Expected;
  };
  const Case cases[] = {
      {low, {60, 320, 220, 100}, {292, 100}, {300, 300}, {292, 100}},  // clear of them: stays
      {low, {60, 320, 220, 100}, {292, 320}, {300, 300}, {292, 132}},  // lifted to end at 432
      // No room above: beside the anchor's other side, clear of the row.
      {low, {600, 200, 100, 100}, {292, 200}, {300, 480}, {712, 200}},
      // No room above nor on the other side: below them.
      {{60, 200, 500, 50}, {60, 100, 220, 100}, {292, 100}, {300, 300}, {292, 258}},
      // Nowhere clear: where it was.
      {low, {60, 20, 220, 100}, {292, 20}, {300, 700}, {292, 20}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SummaryScreen::ClearOfButtons(c.At, c.Card, c.Anchor, c.Buttons, root), c.Expected)
        << c.At.x << "," << c.At.y;
  EXPECT_EQ(SummaryScreen::Amount(10000.0f), "10.0k");
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(SummaryTest, TheCardOpensBesideItsColumnOnceLaidOut) {
  Ui.AddStyleSheet("styles/Summary");
  Tally.For(1).Add(DamageSection::Skills, AbilityId::Fireball, Element::Fire, ReactedState::None,
                   false, 500, false);
  Tally.For(2).Add(DamageSection::Skills, AbilityId::IceLance, Element::Frost, ReactedState::None,
                   false, 300, false);
  Summary->SetStyleText("position: absolute; left: 40px; top: 30px");
  Summary->Show(Sample(), nullptr, &Tally, 1, nullptr, nullptr, nullptr);
  Summary->OpenBreakdown(1, true);  // before any layout, as the style guide does
  // The place depends on the sizes of both column and card, which are not known when the card is
  // opened, so the checks wait for two updates.
  Ui.Update(0.0f);
  Ui.Update(0.0f);
  const auto columns = All(Summary->Players(), "summary-column");
  ASSERT_EQ(columns.size(), 2u);
  const Rect anchor = columns[0]->Layout();
  const Rect card = Summary->Breakdown().Layout();
  // An empty card rectangle would make the position checks below meaningless, so stop here if the
  // card has no width.
  ASSERT_GT(card.Width, 0.0f);
  // The same gap of 12 and level tops that PlaceAt gives, now measured on real layout with half a
  // unit of tolerance.
  EXPECT_NEAR(card.X, anchor.X + anchor.Width + 12.0f, 0.5f);
  EXPECT_NEAR(card.Y, anchor.Y, 0.5f);
}

}  // namespace
}  // namespace velmora::testing
