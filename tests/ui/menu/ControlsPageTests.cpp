// The key-rebinding page over the local input: listening, clashes resolved
// by swapping, picking again or undoing, and the overrides in the profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/input/KeyNames.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/PlayerControls.h"
#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/input/Action.h"
#include "platform/input/ActionMap.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/menu/ControlsPage.h"
#include "ui/menu/SettingsPage.h"

namespace {

using platform::Key;
using ui::ControlsPage;

// These rows number the page's keys from zero, as the loop over game::RebindSlots::All in the last
// test does. Moving a slot there shifts the rows, and the tests would then listen on another
// action.
constexpr int DashRow = 4;
constexpr int SlotQRow = 7;
constexpr int InteractRow = 10;
constexpr int PauseRow = 11;

class ControlsTest : public velmora::testing::MenuTest {
 protected:
  // The rebinding runs against a real LocalPlayerInput on a GameObject, driven by scripted key
  // presses through the fixture's backend. Frames run once the component is added, before a test
  // body asks it for its map.
  void SetUp() override {
    game::Preferences::Use(nullptr);
    Script = std::make_unique<game::test::KeyMouseScript>(Host);
    auto& object = platform::GameObject::Create("Runner");
    Input = &object.AddComponent<game::LocalPlayerInput>(game::PlayerControls::Default(), 0.0f);
    Script->Frames();
  }
  // Key names and preferences are process-wide. Without the reset, the SPACE that the swap test
  // leaves as Interact's name would carry over into later tests.
  void TearDown() override {
    game::KeyNames::Reset();
    game::Preferences::Use(nullptr);
  }

  // With withInput false the page is handed null while the component still exists, so a test can
  // check that the component was left alone. Root takes ownership of the page; the returned
  // reference holds as long as the page stays in the tree.
  ControlsPage& Make(bool withInput = true) {
    auto page = std::make_unique<ControlsPage>(
        [this, withInput]() -> game::LocalPlayerInput* { return withInput ? Input : nullptr; },
        [this] { ++Backs; }, [this](ui::SettingsTab tab) { Tabs.push_back(tab); });
    ControlsPage& made = *page;
    Root().Add(std::move(page));
    return made;
  }
  // Presses a key and lets the rebind's short wait for a better one pass.
  void Hear(Key key) { Script->Tap(key).Frames(12); }
  // The effective path includes an override, so this reads the key in force now, saved or not.
  const std::string& Path(std::string_view action) {
    return Input->Map()->GetAction(action).BindingAt(0).EffectivePath();
  }
  std::string Shown(std::string_view action) {
    return Input->Map()->GetAction(action).BindingDisplayString(0);
  }

  // The script drives the backend, Input points at a component owned by its GameObject, and Backs
  // and Tabs record what the page's callbacks were told.
  std::unique_ptr<game::test::KeyMouseScript> Script;
  game::LocalPlayerInput* Input = nullptr;
  int Backs = 0;
  std::vector<ui::SettingsTab> Tabs;
};

TEST_F(ControlsTest, DashOnInteractsKeyIsAClashAndSwapGivesInteractTheOldDashKey) {
  ControlsPage& page = Make();
  EXPECT_EQ(page.Key(DashRow).Text(), Shown("Dash"));
  EXPECT_EQ(page.Key(InteractRow).Text(), Shown("Interact"));
  // Listening locks the page: the other keys, reset, back and the tabs go disabled until a key is
  // heard or the listening is cancelled.
  page.Listen(DashRow);
  EXPECT_EQ(page.Hint().Text(), "Press a key for Dash. Esc cancels.");
  EXPECT_EQ(page.Key(DashRow).Text(), "...");
  EXPECT_TRUE(page.Key(DashRow).HasClass("m-key--listening"));
  EXPECT_FALSE(page.Key(0).EnabledSelf());
  EXPECT_FALSE(page.ResetButton().EnabledSelf());
  EXPECT_FALSE(page.BackButton().EnabledSelf());
  EXPECT_FALSE(page.TabBar().EnabledSelf());
  page.Tick(0.0f);
  EXPECT_EQ(page.Key(DashRow).Resolved().Opacity, 1.0f);

  // F is Interact's default key, so hearing it for Dash must raise a clash instead of saving.
  Hear(Key::F);
  ASSERT_TRUE(page.ClashPending());
  EXPECT_EQ(page.ConflictText().Text(), Shown("Dash") +
                                            " is already used by Interact. Nothing is saved until "
                                            "this is resolved.");
  EXPECT_TRUE(ui::SettingsPage::IsShown(page.ConflictBox()));
  EXPECT_TRUE(page.SwapButton().EnabledSelf());
  // The keys wait; the other buttons stay usable; nothing is stored yet.
  EXPECT_FALSE(page.Key(0).EnabledSelf());
  EXPECT_TRUE(page.BackButton().EnabledSelf());
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());
  // The live map already carries the new key while the clash is open; just the profile waits. That
  // is why leaving or undoing has to put the old path back.
  EXPECT_EQ(Path("Dash"), "<Keyboard>/f");

  // Dash keeps F and Interact receives the space key Dash had. With the clash gone, both overrides
  // go to the profile in one save and the displayed name of Interact follows.
  page.Swap();
  EXPECT_FALSE(page.ClashPending());
  EXPECT_EQ(Path("Dash"), "<Keyboard>/f");
  EXPECT_EQ(Path("Interact"), "<Keyboard>/space");
  EXPECT_EQ(game::Preferences::Current().bindings, Input->SaveOverrides());
  EXPECT_NE(game::Preferences::Current().bindings.find("<Keyboard>/space"), std::string::npos);
  EXPECT_EQ(game::KeyNames::Interact(), "SPACE");
  EXPECT_TRUE(page.Key(0).EnabledSelf());
}

TEST_F(ControlsTest, AKeyOfTheSkillTreeCannotBeSwappedAndUndoRestoresTheOldKey) {
  ControlsPage& page = Make();
  // A copy, because Path returns a reference and the rebind changes the binding's effective path.
  const std::string old = Path("SlotQ");
  page.Listen(SlotQRow);
  Hear(Key::Tab);
  ASSERT_TRUE(page.ClashPending());
  EXPECT_NE(page.ConflictText().Text().find(" is already used by Skill tree. "), std::string::npos);
  // A refused swap leaves the clash pending and disables the swap button, so undoing or picking
  // again are the ways on.
  page.Swap();
  EXPECT_EQ(page.ConflictText().Text(), "That key is used by Skill tree. Pick another key.");
  EXPECT_FALSE(page.SwapButton().EnabledSelf());
  EXPECT_TRUE(page.ClashPending());
  page.Undo();
  EXPECT_FALSE(page.ClashPending());
  EXPECT_FALSE(ui::SettingsPage::IsShown(page.ConflictBox()));
  EXPECT_EQ(Path("SlotQ"), old);
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());

  // Pick again: undone, then listening on the same row.
  page.Listen(SlotQRow);
  Hear(Key::Tab);
  page.PickAgain();
  EXPECT_EQ(Path("SlotQ"), old);
  EXPECT_EQ(page.Listening(), SlotQRow);
  // G is free, so the second attempt is saved at once without a clash.
  Hear(Key::G);
  EXPECT_FALSE(page.ClashPending());
  EXPECT_EQ(Path("SlotQ"), "<Keyboard>/g");
  EXPECT_EQ(game::Preferences::Current().bindings, Input->SaveOverrides());
}

TEST_F(ControlsTest, EscapeCancelsEveryRowButPauseWhereItBecomesTheKey) {
  ControlsPage& page = Make();
  page.Listen(DashRow);
  Hear(Key::Escape);
  EXPECT_EQ(page.Listening(), -1);
  EXPECT_EQ(Path("Dash"), "<Keyboard>/space");
  EXPECT_EQ(page.Hint().Text(), "");
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());

  // Pause moved off Escape first, then bound back to it.
  Input->Map()->GetAction("Cancel").ApplyBindingOverride(0, "<Keyboard>/p");
  // The row called Pause on the page is the action called Cancel in the map. Its hint leaves out
  // the Esc part, since Escape is an answer here.
  page.Listen(PauseRow);
  EXPECT_EQ(page.Hint().Text(), "Press a key for Pause.");
  Hear(Key::Escape);
  EXPECT_FALSE(page.ClashPending());
  EXPECT_EQ(Path("Cancel"), "<Keyboard>/escape");
}

TEST_F(ControlsTest, LeavingCancelsListeningOrRestoresAPendingClashAndLateAnswersChangeNothing) {
  ControlsPage& page = Make();
  page.Listen(DashRow);
  // Kept from before Leave, so the late answer below carries the number of a listening that has
  // ended.
  const int id = page.ListenId();
  page.Leave();
  EXPECT_EQ(page.Listening(), -1);
  EXPECT_FALSE(Input->Rebinding());
  EXPECT_TRUE(Input->Map()->Enabled());
  EXPECT_EQ(page.Key(DashRow).Text(), Shown("Dash"));
  // The cancelled listening's answer comes late: ignored.
  page.Heard(id, DashRow, true);
  EXPECT_FALSE(page.ClashPending());
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());

  // Leaving with a clash open acts like an undo: F comes off Dash again and nothing reaches the
  // profile.
  page.Listen(DashRow);
  Hear(Key::F);
  ASSERT_TRUE(page.ClashPending());
  page.Leave();
  EXPECT_FALSE(page.ClashPending());
  EXPECT_EQ(Path("Dash"), "<Keyboard>/space");
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());
}

TEST_F(ControlsTest, ResetToDefaultsEmptiesTheOverridesAndOtherTabsGoBackToSettings) {
  ControlsPage& page = Make();
  page.Listen(InteractRow);
  Hear(Key::G);
  ASSERT_FALSE(game::Preferences::Current().bindings.empty());
  EXPECT_EQ(page.Key(InteractRow).Text(), Shown("Interact"));
  page.ResetAll();
  EXPECT_TRUE(game::Preferences::Current().bindings.empty());
  EXPECT_EQ(Path("Interact"), "<Keyboard>/f");
  EXPECT_EQ(page.Key(InteractRow).Text(), Shown("Interact"));
  EXPECT_EQ(game::KeyNames::Interact(), "F");

  auto& tabs = page.TabBar();
  // The tab bar's children are cast unchecked, so positions 2 and 4 must hold buttons. Child 2
  // reports nothing, while child 4 passes Audio to the callback.
  static_cast<ui::KitButton&>(tabs.Child(2)).Clicked();
  EXPECT_TRUE(Tabs.empty());
  static_cast<ui::KitButton&>(tabs.Child(4)).Clicked();
  EXPECT_EQ(Tabs, std::vector<ui::SettingsTab>{ui::SettingsTab::Audio});
  page.BackButton().Clicked();
  EXPECT_EQ(Backs, 1);
}

TEST_F(ControlsTest, WithoutAnInputEveryKeyReadsAQuestionMarkAndNothingHappens) {
  ControlsPage& page = Make(false);
  for (std::size_t i = 0; i < game::RebindSlots::All.size(); ++i)
    EXPECT_EQ(page.Key(static_cast<int>(i)).Text(), "?");
  page.Listen(DashRow);
  EXPECT_EQ(page.Listening(), -1);
  page.ResetAll();
  page.Swap();
  page.Undo();
  // The component behind the fixture was never handed to this page, so it must not have started to
  // listen.
  EXPECT_FALSE(Input->Rebinding());
}

}  // namespace
