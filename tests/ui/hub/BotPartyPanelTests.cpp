// The companions panel over a scripted seat table.
#include <gmock/gmock.h>

#include <array>

#include "tests/ui/kit/KitFixture.h"
#include "ui/hub/BotPartyPanel.h"

namespace velmora::testing {
namespace {

using sim::BotTheme;
using sim::ClassId;

// Runs the companions panel against an in-memory seat table: the fixture hands it callbacks that
// read and write Seats, and the tests change that table or the flags, then read the rows back.
// Make expands the panel and runs one update, so styles are resolved before Hidden looks at them.
// Hidden climbs from the element to the root, because an element that displays itself is still
// unseen under a parent that does not.
bool Hidden(const platform::ui::Element* e) {
  for (; e != nullptr; e = e->Parent())
    if (e->Resolved().DisplayMode == platform::ui::Display::None) return true;
  return false;
}

class BotPartyPanelTest : public KitTest {
 protected:
  BotPartyPanelTest() {
    UseKitSheet();
    // Class 2 and the Support theme are both the last of their cycles, so a single step on this
    // seat already shows the wrap.
    Seats[2] = Choice(2, BotTheme::Support);
    Seats[3] = Choice(0, BotTheme::None);
  }
  // A negative class asks for a random one: Choice(-1, theme) keeps -1 as the request while the
  // loadout plays resolved, which is where the button's "Random / Cryomancer" comes from.
  static sim::BotChoice Choice(int cls, BotTheme theme, ClassId resolved = ClassId::Cryomancer) {
    const ClassId plays = cls < 0 ? resolved : static_cast<ClassId>(cls);
    return sim::BotChoice(1, cls, theme, sim::BotLoadout{plays, theme});
  }
  ui::BotPartyPanel& Make() {
    auto& panel = Root().Make<ui::BotPartyPanel>(
        [this](int seat) { return Seats[static_cast<std::size_t>(seat)]; },
        [this] { return Editing; },
        [this](int seat, int cls, BotTheme theme) {
          // Refusing leaves Seats as it was, so the row has nothing but the old choice to show.
          if (Refuse) return false;
          Seats[static_cast<std::size_t>(seat)] = Choice(cls, theme);
          return true;
        },
        [](int seat) { return "Bot " + std::to_string(seat); });
    panel.Touch = [this] { return TouchOn; };
    panel.SetExpanded(true);
    Ui.Update(0.0f);
    return panel;
  }

  // Indexed directly by seat number; an entry left at its default counts as a seat without a
  // companion.
  std::array<sim::BotChoice, 5> Seats{};
  bool Editing = true;
  bool Refuse = false;
  bool TouchOn = false;
};

TEST_F(BotPartyPanelTest, AGuestReadsTheChoicesWithoutButtons) {
  Editing = false;
  ui::BotPartyPanel& panel = Make();
  EXPECT_EQ(panel.Note().Text(), "The host chooses companions for empty seats.");
  const auto& seat = panel.SeatAt(2);
  EXPECT_EQ(seat.Name->Text(), "Bot 2");
  EXPECT_EQ(seat.ClassReadout->Text(), "Stormcaller");
  EXPECT_EQ(seat.ThemeReadout->Text(), "Support");
  EXPECT_TRUE(Hidden(seat.ClassButton));
  EXPECT_TRUE(Hidden(seat.ThemeButton));
  EXPECT_FALSE(Hidden(seat.ClassReadout));
  EXPECT_TRUE(Hidden(panel.SeatAt(4).Row));  // a seat without a companion
  // Called past the hidden buttons on purpose: a guest's panel must leave the table alone even
  // when the cycle is asked for directly.
  panel.CycleTheme(2);
  EXPECT_EQ(Seats[2].RequestedTheme, BotTheme::Support);
}

TEST_F(BotPartyPanelTest, ClassesCycleThroughRandomAndThemesWrapToAuto) {
  ui::BotPartyPanel& panel = Make();
  const auto& seat = panel.SeatAt(2);
  EXPECT_FALSE(Hidden(seat.ClassButton));
  EXPECT_TRUE(Hidden(seat.ClassReadout));
  EXPECT_EQ(panel.Note().Text(), "Companions fill empty seats. Click to cycle choices.");
  seat.ClassButton->Clicked();  // Stormcaller becomes random again
  EXPECT_EQ(Seats[2].RequestedClass, -1);
  EXPECT_EQ(seat.ClassButton->Text(), "Random / Cryomancer");
  seat.ClassButton->Clicked();
  EXPECT_EQ(seat.ClassButton->Text(), "Pyromancer");
  panel.CycleTheme(2);  // Support wraps
  EXPECT_EQ(seat.ThemeButton->Text(), "Auto");
  EXPECT_EQ(seat.Blurb->Text(), "Takes a theme the party lacks, then follows the cards it holds.");
  panel.CycleTheme(3);
  EXPECT_EQ(panel.SeatAt(3).ThemeButton->Text(), "Single target");
  EXPECT_EQ(panel.SeatAt(3).Blurb->Text(),
            "Drafts for bosses and elites: focused damage on one enemy.");
}

TEST_F(BotPartyPanelTest, ARefusedChoiceKeepsTheRowAndTouchSaysTap) {
  TouchOn = true;
  ui::BotPartyPanel& panel = Make();
  EXPECT_EQ(panel.Note().Text(), "Companions fill empty seats. Tap to cycle choices.");
  Refuse = true;
  panel.SeatAt(2).ClassButton->Clicked();
  EXPECT_EQ(panel.SeatAt(2).ClassButton->Text(), "Stormcaller");
  EXPECT_EQ(Seats[2].RequestedClass, 2);
}

TEST_F(BotPartyPanelTest, TheToggleClosesAndWithNoCompanionThePanelHides) {
  ui::BotPartyPanel& panel = Make();
  EXPECT_EQ(panel.ToggleButton().Text(), "Close");
  panel.ToggleButton().Clicked();
  EXPECT_FALSE(panel.Expanded());
  EXPECT_EQ(panel.ToggleButton().Text(), "Open");
  Ui.Update(0.0f);
  EXPECT_TRUE(Hidden(&panel.Body()));
  // The panel does not watch the table, so Refresh has to follow, and an update after it to
  // resolve the new styles.
  Seats = {};
  panel.Refresh();
  Ui.Update(0.0f);
  EXPECT_TRUE(Hidden(&panel));
}

}  // namespace
}  // namespace velmora::testing
