/*
 * Runs key rebinding on a headless platform: binding conflicts, displayed key names, saved
 * overrides, interactive rebinds and the focus and pause handling that interrupts input. Most
 * tests call Make to put a LocalPlayerInput on a game object, change bindings through its action
 * map or a scripted key press, and then check what the helpers report. KeyNames and Preferences
 * hold state outside the fixture, so it has to be put back after each test or it would leak into
 * the next one. The lifecycle policy is also tested alone, with plain callbacks.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/input/KeyNames.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileLifecycle.h"
#include "game/input/PlayerControls.h"
#include "game/input/RebindSlots.h"
#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/input/Action.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/ActionMap.h"
#include "platform/sys/Log.h"
#include "tests/game/input/KeyMouseScript.h"

namespace game {
namespace {

using platform::Key;

class RebindingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so it must be replaced before the fixture goes away. Info entries
    // are dropped, which lets a test read Logged.back() as the latest warning or error.
    _previousSink = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level != platform::LogLevel::Info) Logged.push_back(entry.Line());
    });
    Backend = std::make_unique<platform::Platform>();
    Script = std::make_unique<test::KeyMouseScript>(*Backend);
  }
  // Script was built on a reference to the backend, so it goes first. The old sink comes back
  // last, which keeps anything logged during the teardown in Logged.
  void TearDown() override {
    Script.reset();
    Backend.reset();
    KeyNames::Reset();
    Preferences::Current().bindings.clear();
    platform::Log::SetSink(_previousSink);
  }

  // Creates the runner and lets frames pass before returning, so tests start with an input that
  // has already been through the frame loop. Map() dereferences Input and is valid only after this
  // call.
  LocalPlayerInput& Make(
      std::shared_ptr<const platform::ActionAsset> controls = PlayerControls::Default()) {
    Runner = &platform::GameObject::Create("Runner");
    Input = &Runner->AddComponent<LocalPlayerInput>(std::move(controls), 0.0f);
    Script->Frames();
    return *Input;
  }
  platform::ActionMap& Map() { return *Input->Map(); }

  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<test::KeyMouseScript> Script;
  platform::GameObject* Runner = nullptr;
  LocalPlayerInput* Input = nullptr;
  std::vector<std::string> Logged;

 private:
  platform::Log::Sink _previousSink;
};

TEST_F(RebindingTest, AConflictNamesTheOtherBindingAndItsRow) {
  Make();
  // Space is Dash's default key, so this override makes two actions share one path.
  Map().GetAction("SlotQ").ApplyBindingOverride(0, "<Keyboard>/space");
  std::optional<BindingRef> conflict = RebindSlots::ConflictWith(Map(), "SlotQ", 0);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(conflict->Action->Name(), "Dash");
  EXPECT_EQ(conflict->Index, 0);
  EXPECT_EQ(RebindSlots::LabelOf(*conflict), "Dash");
  EXPECT_TRUE(RebindSlots::IsListed(*conflict));

  // Paths that differ only in case are the same control.
  Map().GetAction("SlotQ").RemoveBindingOverride(0);
  Map().GetAction("SlotE").ApplyBindingOverride(0, "<Keyboard>/SPACE");
  conflict = RebindSlots::ConflictWith(Map(), "SlotE", 0);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(conflict->Action->Name(), "Dash");

  // A movement part is compared, its composite is not.
  Map().GetAction("Ultimate").ApplyBindingOverride(0, "<Keyboard>/w");
  // W belongs to one direction of the movement binding, so the label names that direction, "Move
  // up", and not the whole action.
  conflict = RebindSlots::ConflictWith(Map(), "Ultimate", 0);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(RebindSlots::LabelOf(*conflict), "Move up");
}

TEST_F(RebindingTest, TheSkillTreeIsLabelledButNotListedAndThePointerNeverConflicts) {
  Make();
  Map().GetAction("SlotQ").ApplyBindingOverride(0, "<Keyboard>/tab");
  std::optional<BindingRef> conflict = RebindSlots::ConflictWith(Map(), "SlotQ", 0);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(RebindSlots::LabelOf(*conflict), "Skill tree");
  // A conflict can have a label without having a row: callers must ask IsListed before they look
  // for the row.
  EXPECT_FALSE(RebindSlots::IsListed(*conflict));

  Map().GetAction("SlotQ").ApplyBindingOverride(0, "<Mouse>/position");
  EXPECT_FALSE(RebindSlots::ConflictWith(Map(), "SlotQ", 0).has_value());
  // An empty path is never in conflict.
  Map().GetAction("SlotQ").ApplyBindingOverride(0, "");
  Map().GetAction("SlotE").ApplyBindingOverride(0, "");
  EXPECT_FALSE(RebindSlots::ConflictWith(Map(), "SlotQ", 0).has_value());
  // An unknown action name is an error and not "no conflict", so a misspelled name cannot pass as
  // a free key.
  EXPECT_THROW(RebindSlots::ConflictWith(Map(), "Nothing", 0), std::exception);
}

TEST_F(RebindingTest, KeyNamesFollowTheBindingsAndFallBack) {
  // No input exists yet, so these are the built-in names that KeyNames starts with and that Reset
  // returns to.
  EXPECT_EQ(KeyNames::Interact(), "F");
  EXPECT_EQ(KeyNames::Slot(0), "LMB");
  EXPECT_THROW(KeyNames::Slot(4), std::out_of_range);
  EXPECT_EQ(KeyNames::Short("Right Button"), "RMB");
  EXPECT_EQ(KeyNames::Short("Middle Button"), "MMB");
  EXPECT_EQ(KeyNames::Short("q"), "Q");

  Make();
  EXPECT_EQ(KeyNames::Inspect(), "LEFT ALT");
  // An "Inspect" that shows nothing falls back to Alt.
  Map().GetAction("Inspect").ApplyBindingOverride(0, "");
  // Refresh(&Map()) reads the names from the bindings as they are now; here the empty path leaves
  // nothing to show for Inspect.
  KeyNames::Refresh(&Map());
  EXPECT_EQ(KeyNames::Inspect(), "ALT");
  EXPECT_EQ(KeyNames::Dash(), "SPACE");
  EXPECT_EQ(KeyNames::Slot(1), "RMB");

  Map().GetAction("Interact").ApplyBindingOverride(0, "<Keyboard>/g");
  KeyNames::Refresh(&Map());
  EXPECT_EQ(KeyNames::Interact(), "G");
  KeyNames::Reset();
  // The map still has its override to G, yet the name is F again: names are kept apart from the
  // map until the next Refresh.
  EXPECT_EQ(KeyNames::Interact(), "F");
  KeyNames::Refresh(nullptr);
  EXPECT_EQ(KeyNames::Ultimate(), "R");
}

TEST_F(RebindingTest, OverridesRoundTripAndTheEmptyTextKeepsTheDefaults) {
  Make();
  EXPECT_EQ(Input->SaveOverrides(), Input->Actions()->SaveBindingOverridesAsJson());
  Map().GetAction("Interact").ApplyBindingOverride(0, "<Keyboard>/g");
  const std::string saved = Input->SaveOverrides();

  // Empty text removes the override made above instead of leaving it in place. The key names
  // follow without a Refresh call from the test.
  Input->ApplyOverrides("");
  EXPECT_EQ(Map().GetAction("Interact").BindingAt(0).EffectivePath(), "<Keyboard>/f");
  EXPECT_EQ(KeyNames::Interact(), "F");

  Input->ApplyOverrides(saved);
  EXPECT_EQ(Map().GetAction("Interact").BindingAt(0).EffectivePath(), "<Keyboard>/g");
  EXPECT_EQ(KeyNames::Interact(), "G");

  // G was active before this call, but unreadable text ends at the default F, not at the previous
  // bindings.
  Input->ApplyOverrides("{not json");
  EXPECT_EQ(Map().GetAction("Interact").BindingAt(0).EffectivePath(), "<Keyboard>/f");
  ASSERT_FALSE(Logged.empty());
  // Only the text around the parentheses is checked, so the test does not depend on the parser's
  // own message.
  EXPECT_NE(Logged.back().find("[Controls] the saved bindings could not be read ("),
            std::string::npos);
  EXPECT_NE(Logged.back().find("); using the defaults"), std::string::npos);
}

// The mouse button is still down when the rebind begins. Listening at once could take that same
// click as the new binding, so the rebind stays in its waiting state until the lift, and only then
// accepts a key. The map is disabled from the start to the end of the rebind.
TEST_F(RebindingTest, ARebindWaitsForTheClickThatStartedIt) {
  Make();
  std::vector<bool> done;
  Script->Press();
  Script->Frames();
  Input->BeginRebind("SlotQ", 0, [&](bool bound) { done.push_back(bound); });
  EXPECT_TRUE(Input->RebindWaiting());
  EXPECT_FALSE(Map().Enabled());
  Script->Frames(3);
  EXPECT_TRUE(Input->RebindWaiting());
  Script->Lift().Frames();
  EXPECT_FALSE(Input->RebindWaiting());
  // The lift ends the wait but binds nothing, so the callback has not run yet.
  EXPECT_TRUE(done.empty());

  Script->Tap(Key::G).Frames();
  // The operation waits a tenth of a second for a better control.
  Script->Frames(12);
  ASSERT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(Map().GetAction("SlotQ").BindingAt(0).EffectivePath(), "<Keyboard>/g");
  EXPECT_TRUE(Map().Enabled());
  EXPECT_FALSE(Input->Rebinding());
}

TEST_F(RebindingTest, EscapeCancelsButCanItselfBePause) {
  Make();
  std::vector<bool> done;
  Input->BeginRebind("Dash", 0, [&](bool bound) { done.push_back(bound); });
  Script->Tap(Key::Escape).Frames(12);
  ASSERT_EQ(done, std::vector<bool>{false});
  EXPECT_EQ(Map().GetAction("Dash").BindingAt(0).EffectivePath(), "<Keyboard>/space");

  // For the Cancel action Escape is a key to bind, not a way out, so the same tap now answers
  // true.
  Input->BeginRebind("Cancel", 0, [&](bool bound) { done.push_back(bound); });
  Script->Tap(Key::Escape).Frames(12);
  ASSERT_EQ(done, (std::vector<bool>{false, true}));

  // Cancelling a waiting rebind answers false as well.
  Script->Down(Key::Q).Frames();
  Input->BeginRebind("SlotE", 0, [&](bool bound) { done.push_back(bound); });
  Input->CancelRebind();
  EXPECT_EQ(done.back(), false);
  EXPECT_FALSE(Input->RebindWaiting());
  EXPECT_TRUE(Map().Enabled());
}

// Clearing and reporting follow different rules. Losing focus and every Pause call clear the
// input, even a repeated one, while the pause callback runs only when the state changes: true,
// true, false gives three clears but just two reports.
TEST(MobileLifecyclePolicy, FocusAndPauseClearInputAndReportEachChangeOnce) {
  int cleared = 0;
  std::vector<bool> told;
  MobileLifecyclePolicy policy([&] { ++cleared; }, [&](bool paused) { told.push_back(paused); });
  policy.Focus(true);
  EXPECT_EQ(cleared, 0);
  policy.Focus(false);
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(told.empty());

  cleared = 0;
  policy.Pause(false);  // a resume with no pause before it
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(told.empty());
  cleared = 0;
  policy.Pause(true);
  policy.Pause(true);
  policy.Pause(false);
  EXPECT_EQ(cleared, 3);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(RebindingTest, TheLifecycleComponentHearsTheWindow) {
  Make();
  int interrupted = 0;
  Input->Interrupted = [&] { ++interrupted; };
  std::vector<bool> told;
  Runner->AddComponent<MobileLifecycle>([&](bool paused) { told.push_back(paused); });
  Backend->SetFocus(false);
  Backend->SetFocus(true);
  // Losing focus interrupts once and regaining it adds nothing. The pause and the resume below add
  // one each, which makes three.
  EXPECT_EQ(interrupted, 1);
  EXPECT_TRUE(told.empty());
  Backend->SetPaused(true);
  Backend->SetPaused(false);
  EXPECT_EQ(interrupted, 3);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace game
