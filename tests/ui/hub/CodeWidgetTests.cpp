// The party code widgets and the hub panels' focus rule on a headless panel.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/sys/Clipboard.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/hub/CodeDisplay.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/ConfirmRow.h"
#include "ui/hub/HubPanels.h"

namespace ui {
// Exercises the party code entry, the code display, the confirm row and the focus helper of the
// hub panels on a headless panel. The fixture loads the kit and hub styles, and an entry made by
// Entry appends the code it is asked to join to Joins. Tests type through the panel or edit the
// field directly, then read the caps, the mark and the focus back. Styles and timers move on only
// with an update, so a test runs one before it checks display or timed text.
void RegisterHubStyles();
}

namespace velmora::testing {
namespace {

class CodeWidgetTest : public KitTest {
 protected:
  CodeWidgetTest() {
    UseKitSheet();
    ui::RegisterHubStyles();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/Hub"));
  }

  ui::CodeEntry& Entry(bool withButton = false) {
    return Root().Make<ui::CodeEntry>([this](const std::string& code) { Joins.push_back(code); },
                                      withButton);
  }
  // Joins the boxes into one string with a dot for an empty box, so "K7" reads as "K7....".
  std::string Caps(const ui::CodeEntry& entry) {
    std::string shown;
    for (int i = 0; i < ui::CodeEntry::Length; ++i)
      shown += entry.Box(i).empty() ? "." : entry.Box(i);
    return shown;
  }
  // Gives the index of the marked cap, or -1 for none. The scan goes on after a hit, so a second
  // marked cap fails the test instead of going unnoticed.
  int Ember(const ui::CodeEntry& entry) {
    int marked = -1;
    for (int i = 0; i < ui::CodeEntry::Length; ++i)
      if (entry.Cap(i).HasClass(ui::CodeEntry::EmberClass)) {
        EXPECT_EQ(marked, -1) << "two caps marked";
        marked = i;
      }
    return marked;
  }

  std::vector<std::string> Joins;
};

TEST_F(CodeWidgetTest, TypedAndPastedTextBecomesSixUpperCaseLettersAndDigits) {
  struct Case {
    const char* Typed;
    const char* Field;
  };
  const Case cases[] = {
      {"k7-qx 2m9", "K7QX2M"},  // dashes and spaces dropped, cut at six
      {"ABCDEFG", "ABCDEF"},    // a seven-character paste keeps the first six
      {"ab\xc3\xa9"
       "c",
       "ABC"},  // accented letters are not code letters
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // A new entry for each case, removed at the end of the pass, so neither text nor focus carries
    // over to the next one.
    auto& entry = Entry();
    entry.FocusField();
    entry.Field().Insert(c.Typed);
    EXPECT_EQ(entry.Value(), c.Field);
    // The value holds only ASCII letters and digits, so its size in bytes is also the caret
    // position after its last character.
    EXPECT_EQ(entry.Field().Cursor(), static_cast<int>(entry.Value().size()));
    EXPECT_EQ(entry.Complete(), std::string(c.Field).size() == 6u);
    Root().Remove(entry);
  }
}

TEST_F(CodeWidgetTest, ALowerCaseLetterShowsUpperCaseOnItsCapWithTheCaretAtTheEnd) {
  auto& entry = Entry();
  entry.FocusField();
  int changes = 0;
  entry.OnChanged([&] { ++changes; });
  Ui.TextInput("k");
  Ui.TextInput("7");
  EXPECT_EQ(entry.Value(), "K7");
  EXPECT_EQ(Caps(entry), "K7....");
  EXPECT_EQ(entry.Field().Cursor(), 2);
  EXPECT_EQ(entry.Field().Anchor(), 2);
  EXPECT_EQ(changes, 2);  // one notice per edit, none for the upper-casing
  Ui.Update(0.0f);        // the scheduled second caret move
  EXPECT_EQ(entry.Field().Cursor(), 2);
}

TEST_F(CodeWidgetTest, TheEmberMarkFollowsTheNextBoxWhileFocused) {
  auto& entry = Entry(true);
  EXPECT_EQ(Ember(entry), -1);
  entry.FocusField();
  EXPECT_TRUE(entry.Focused());
  EXPECT_EQ(Ember(entry), 0);
  entry.Field().SetValue("ABCDE");
  // Boxes count from 0: with five characters in, the next one goes to box 5, the last of six.
  EXPECT_EQ(Ember(entry), 5);
  EXPECT_FALSE(entry.Join()->EnabledSelf());
  entry.Field().SetValue("ABCDEF");
  EXPECT_EQ(Ember(entry), 5);  // a full code keeps the last box marked
  EXPECT_TRUE(entry.Join()->EnabledSelf());
  Ui.Focus(nullptr);
  EXPECT_FALSE(entry.Focused());
  EXPECT_EQ(Ember(entry), -1);
}

TEST_F(CodeWidgetTest, ReturnCallsTheJoinActionEvenWithAnIncompleteCode) {
  auto& entry = Entry(true);
  entry.FocusField();
  Ui.TextInput("ab1");
  Ui.KeyDown(platform::Key::Enter);
  // Three of six characters are enough for Return to call the action, so whoever receives the code
  // must be ready for a short one.
  ASSERT_EQ(Joins.size(), 1u);
  EXPECT_EQ(Joins[0], "AB1");
  EXPECT_EQ(entry.Value(), "AB1");  // Return types nothing
  entry.Clear();
  EXPECT_EQ(entry.Value(), "");
  EXPECT_EQ(Caps(entry), "......");
}

TEST_F(CodeWidgetTest, CopyReadsCopiedUntilOneAndAHalfSecondsAfterTheLastClick) {
  int copies = 0;
  auto& display = Root().Make<ui::CodeDisplay>([&] {
    ++copies;
    platform::Clipboard::SetText("K7QX2M");
  });
  EXPECT_EQ(display.Caption().Text(), "JOIN CODE");
  EXPECT_EQ(display.Copy().Text(), "Copy");
  display.Copy().Clicked();
  EXPECT_EQ(display.Copy().Text(), "Copied!");
  Ui.Update(1.0f);
  // This second click moves the change back from 1.5 s to 2.5 s; the checks at 2.4 s and 2.6 s
  // fall on either side of it.
  display.Copy().Clicked();
  Ui.Update(1.4f);  // 2.4 s after the first click, 1.4 s after the second
  EXPECT_EQ(display.Copy().Text(), "Copied!");
  Ui.Update(0.2f);
  EXPECT_EQ(display.Copy().Text(), "Copy");
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(platform::Clipboard::Text(), "K7QX2M");
}

TEST_F(CodeWidgetTest, SetCodeBuildsOneLargeCapPerCharacterAndOnlyOnChange) {
  auto& display = Root().Make<ui::CodeDisplay>();
  display.SetCode("K7QX2M");
  ASSERT_EQ(display.Caps().ChildCount(), 6u);
  // The address serves as the cap's identity: a rebuild for the same code would put another
  // element here.
  const platform::ui::Element* first = &display.Caps().Child(0);
  EXPECT_EQ(static_cast<const ui::KeyCap*>(first)->Key(), "K");
  EXPECT_TRUE(first->HasClass("k-keycap--large"));
  display.SetCode("K7QX2M");
  EXPECT_EQ(&display.Caps().Child(0), first);  // nothing rebuilt
  display.SetCode("");
  EXPECT_EQ(display.Caps().ChildCount(), 0u);
  EXPECT_EQ(display.Code(), "");
}

TEST_F(CodeWidgetTest, ConfirmRowHidesAndTakesTheFocusFromInside) {
  int confirmed = 0, cancelled = 0;
  auto& row = Root().Make<ui::ConfirmRow>(
      "Leave the party?", "Leave", [&] { ++confirmed; }, [&] { ++cancelled; }, "Stay");
  EXPECT_EQ(row.Warning().Text(), "Leave the party?");
  EXPECT_TRUE(row.Warning().HasClass("m-warning"));
  EXPECT_EQ(row.Cancel().Text(), "Stay");
  EXPECT_EQ(row.Confirm().Text(), "Leave");
  EXPECT_TRUE(row.Confirm().HasClass("k-button--danger"));
  EXPECT_FALSE(row.Cancel().HasClass("k-button--danger"));
  Ui.Update(0.0f);
  EXPECT_EQ(row.Resolved().DisplayMode, platform::ui::Display::None);
  row.Show();
  Ui.Update(0.0f);
  EXPECT_EQ(row.Resolved().DisplayMode, platform::ui::Display::Flex);
  row.Confirm().Clicked();
  EXPECT_EQ(confirmed, 1);
  // The field is made inside the row, so hiding the row must also drop the focus it holds, or
  // typing would go on into an unseen field.
  auto& field = row.Make<platform::ui::TextField>();
  Ui.Focus(&field);
  row.Hide();
  EXPECT_EQ(Ui.Focused(), nullptr);
}

TEST_F(CodeWidgetTest, BlurWithinTakesOnlyFocusInsideTheElement) {
  auto& inside = Box(Root(), "panel");
  auto& field = inside.Make<platform::ui::TextField>();
  auto& other = Root().Make<platform::ui::TextField>();
  ui::HubPanels::BlurWithin(nullptr);
  Ui.Focus(&other);
  ui::HubPanels::BlurWithin(&inside);
  EXPECT_EQ(Ui.Focused(), &other);  // focus elsewhere stays
  Ui.Focus(&field);
  ui::HubPanels::BlurWithin(&field);  // the element itself counts
  EXPECT_EQ(Ui.Focused(), nullptr);
  Ui.Focus(&field);
  ui::HubPanels::BlurWithin(&inside);
  EXPECT_EQ(Ui.Focused(), nullptr);
  platform::ui::Element detached;
  // Neither a null element, as above, nor one that hangs on no panel may bring the call down.
  ui::HubPanels::BlurWithin(&detached);
}

}  // namespace
}  // namespace velmora::testing
