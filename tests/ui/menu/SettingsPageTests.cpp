// The settings page edits the live profile in place: choices save at once,
// sliders only when let go, a new resolution waits 10 s for "Keep", vsync
// rules the frame cap, and touch input gives the touch layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "game/diagnostics/DevelopmentDiagnostics.h"
#include "game/input/MobileInputMode.h"
#include "game/profile/Preferences.h"
#include "game/profile/ProfileStore.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Display.h"
#include "platform/sys/Log.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/kit/Kit.h"
#include "ui/menu/SettingsPage.h"

namespace {

using ui::SettingsPage;
using ui::SettingsTab;

// Base fixture for the settings tests. The preferences, display, screen and touch mode it sets up
// are static and outlive a test, so SetUp puts in known values and TearDown clears them. The page
// comes from Make, and the display changes it asks for take effect only when a test calls Apply.
class SettingsTest : public velmora::testing::MenuTest {
 protected:
  void SetUp() override {
    game::Preferences::Use(nullptr);
    // 1600 x 900 is listed twice, at 60 and 144 Hz, to show that the page merges refresh rates.
    // Its menu is then 0 for 1280 x 720, 1 for 1600 x 900 and 2 for 1920 x 1080, the indices used
    // by the tests below.
    platform::Display::SetResolutions(
        {{1280, 720, 60}, {1600, 900, 60}, {1600, 900, 144}, {1920, 1080, 60}});
    // This size has to be one of the listed ones, or the resolution choice would start at -1
    // instead of 0. It is also the size that the revert tests expect to return to.
    platform::Screen::SetSize(1280, 720);
    platform::Display::SetMode(platform::WindowMode::FullscreenWindow);
  }
  void TearDown() override {
    game::MobileInputMode::Reset();
    game::Preferences::Use(nullptr);
    platform::Display::Reset();
  }

  // The root takes ownership of the page, so the returned reference is good only while the page
  // lives there. Refresh reads the profile and the screen into the controls, which is why tests
  // set both up before calling this.
  SettingsPage& Make() {
    auto page = std::make_unique<SettingsPage>([this] { ++Backs; }, [this] { ++ControlsOpened; });
    SettingsPage& made = *page;
    Root().Add(std::move(page));
    made.Refresh();
    Ui.Update(0.0f);
    return made;
  }
  // What the window backend would do with the display request.
  static void Apply() {
    // With no request waiting, the screen stays as it is, so a test that forgets this call after a
    // choice or a revert still sees the old size.
    if (auto request = platform::Display::TakeRequest()) {
      platform::Screen::SetSize(request->Width, request->Height);
      platform::Display::SetMode(request->Mode);
    }
  }
  // The cast is unchecked and relies on every tab button being a KitButton.
  static std::string TabText(SettingsPage& page, SettingsTab tab) {
    return static_cast<ui::KitButton&>(page.TabButton(tab)).Text();
  }

  // Bumped by the page's two callbacks, the first for going back and the second for opening the
  // rebinding page.
  int Backs = 0;
  int ControlsOpened = 0;
};

TEST_F(SettingsTest, AChosenResolutionCountsDownFromTenAndRevertsToTheSizeBeforeIt) {
  SettingsPage& page = Make();
  ASSERT_EQ(page.Sizes().size(), 3u);
  EXPECT_EQ(page.ResolutionChoice().Index(), 0);
  // Tick takes absolute time, so the start is read before the choice is made and the ten seconds
  // count from it.
  const float start = platform::Time::UnscaledTime();
  page.ResolutionChoice().SetIndex(1);
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1600);
  EXPECT_TRUE(page.KeepPending());
  EXPECT_TRUE(SettingsPage::IsShown(page.KeepRow()));
  EXPECT_EQ(page.KeepText().Text(), "Keep 1600 \u00d7 900? Reverting in 10 s.");
  std::set<int, std::greater<>> seen;
  // Steps of 0.125 add up exactly in binary, so the last tick falls at 9.875 and never slips onto
  // 10, where the page would already have reverted and hidden the text.
  for (float t = 0.0f; t < 10.0f; t += 0.125f) {
    page.Tick(start + t);
    const std::string text = page.KeepText().Text();
    // Adding 4 skips the four characters of " in ", and stoi stops at the first non-digit, so "10
    // s." gives 10.
    seen.insert(std::stoi(text.substr(text.find(" in ") + 4)));
  }
  // Remaining time is rounded up: 10 at the start and still 1 with 0.125 s left. A skipped second
  // or a displayed 0 would make the sets differ.
  EXPECT_EQ(seen, (std::set<int, std::greater<>>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The limit is inclusive, so a tick at exactly ten seconds reverts.
  page.Tick(start + 10.0f);
  EXPECT_FALSE(page.KeepPending());
  EXPECT_FALSE(SettingsPage::IsShown(page.KeepRow()));
  // The revert is itself only a display request and needs applying like the choice did.
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1280);
  EXPECT_EQ(platform::Display::Mode(), platform::WindowMode::FullscreenWindow);
  EXPECT_EQ(page.ResolutionChoice().Index(), 0);
  // Nothing was stored.
  EXPECT_FALSE(game::Preferences::Current().displaySet);
  EXPECT_EQ(game::Preferences::Current().width, 0);
}

TEST_F(SettingsTest, TwoResolutionsInARowRevertToTheFirstAndKeepStoresSizeAndMode) {
  SettingsPage& page = Make();
  page.ResolutionChoice().SetIndex(1);
  Apply();
  page.ResolutionChoice().SetIndex(2);
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1920);
  // The second choice came while the first was unconfirmed, so the way back is still 1280 x 720
  // and not the 1600 x 900 in between.
  page.RevertResolution();
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1280);
  EXPECT_EQ(platform::Screen::Height(), 720);

  page.ResolutionChoice().SetIndex(2);
  Apply();
  page.KeepResolution();
  // This refers to the live profile rather than a copy, so it shows later edits too.
  const game::ProfileData& p = game::Preferences::Current();
  EXPECT_TRUE(p.displaySet);
  EXPECT_EQ(p.width, 1920);
  EXPECT_EQ(p.height, 1080);
  // The display's FullscreenWindow is stored as the profile's Borderless, which is place 1 in the
  // window menu.
  EXPECT_EQ(p.windowMode, game::WindowMode::Borderless);
  EXPECT_FALSE(page.KeepPending());
  // Reopened, the page shows them.
  page.Refresh();
  EXPECT_EQ(page.ResolutionChoice().Index(), 2);
  EXPECT_EQ(page.WindowChoice().Index(), 1);
  // A size the display does not list shows as text.
  platform::Screen::SetSize(1000, 700);
  page.Refresh();
  // Index -1 means no menu entry is selected, and the dropdown shows free text instead. That text
  // uses a plain x, while the keep row uses the multiplication sign.
  EXPECT_EQ(page.ResolutionChoice().Index(), -1);
  EXPECT_EQ(page.ResolutionChoice().Text(), "1000 x 700");
}

TEST_F(SettingsTest, LeavingOrPickingAWindowModeRevertsAnUnconfirmedResolution) {
  SettingsPage& page = Make();
  page.ResolutionChoice().SetIndex(1);
  Apply();
  // Leaving during the countdown reverts at once, without waiting for a tick.
  page.Leave();
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1280);
  page.ResolutionChoice().SetIndex(1);
  Apply();
  // Another tab reverts too.
  page.ShowTab(SettingsTab::Audio);
  Apply();
  EXPECT_EQ(platform::Screen::Width(), 1280);
  page.ShowTab(SettingsTab::Display);
  page.ResolutionChoice().SetIndex(1);
  Apply();
  // A window mode needs no confirmation: it ends the pending resolution and is stored immediately.
  page.WindowChoice().SetIndex(2);
  EXPECT_FALSE(page.KeepPending());
  EXPECT_TRUE(game::Preferences::Current().displaySet);
  EXPECT_EQ(game::Preferences::Current().windowMode, game::WindowMode::Windowed);
}

TEST_F(SettingsTest, VsyncDisablesTheFrameCapWithItsNoteAndTurningItOffEnablesItAtOnce) {
  SettingsPage& page = Make();
  page.ShowTab(SettingsTab::Performance);
  // The checks below depend on a fresh profile having vsync on, so stop here if that default
  // changes.
  ASSERT_TRUE(game::Preferences::Current().vsync);
  EXPECT_TRUE(page.VsyncSwitch().Value());
  EXPECT_FALSE(page.FrameCapChoice().EnabledSelf());
  EXPECT_TRUE(SettingsPage::IsShown(page.CapNote()));
  EXPECT_EQ(page.CapNote().Text(), "Ignored while vsync is on.");
  EXPECT_EQ(page.FrameCapChoice().Choices(),
            (std::vector<std::string>{"60", "120", "144", "Unlimited"}));
  EXPECT_EQ(page.FrameCapChoice().Text(), "Unlimited");

  page.VsyncSwitch().SetValue(false);
  EXPECT_FALSE(game::Preferences::Current().vsync);
  EXPECT_TRUE(page.FrameCapChoice().EnabledSelf());
  EXPECT_FALSE(SettingsPage::IsShown(page.CapNote()));
  EXPECT_EQ(platform::Display::VSyncCount(), 0);
  // Place 2 in the menu is "144", and the profile stores that number rather than the index. With
  // vsync off it reaches the display at once.
  page.FrameCapChoice().SetIndex(2);
  EXPECT_EQ(game::Preferences::Current().frameCap, 144);
  EXPECT_EQ(platform::Display::TargetFrameRate(), 144);
}

TEST_F(SettingsTest, TouchInputGivesTheTouchLayout) {
  // Both ways into the touch layout, a preview on a desktop and a real phone platform, must give
  // the same page apart from the graphics row.
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "touch preview");
    // Set again on each pass, because the end of the previous pass leaves the cap at 0.
    game::Preferences::Current().frameCap = 144;
    if (phone)
      Host.SetPlatformKind(platform::PlatformKind::Android);
    else
      game::MobileInputMode::SetPreview(true);
    SettingsPage& page = Make();
    EXPECT_TRUE(page.TouchLayout());
    EXPECT_TRUE(page.HasClass("m-settings--touch"));
    EXPECT_FALSE(SettingsPage::IsShown(page.TabButton(SettingsTab::Display)));
    EXPECT_EQ(TabText(page, SettingsTab::Controls), "Touch controls");
    // With the Display tab hidden, the page has to open on another one.
    EXPECT_EQ(page.Tab(), SettingsTab::Controls);
    EXPECT_TRUE(SettingsPage::IsShown(page.TouchSection()));
    EXPECT_FALSE(SettingsPage::IsShown(page.DisplaySection()));
    EXPECT_EQ(page.FrameCapChoice().Choices(),
              (std::vector<std::string>{"30", "60", "120", "60 (default)"}));
    // A desktop cap of 144 is none of these: the first choice shows.
    EXPECT_EQ(page.FrameCapChoice().Text(), "30");
    // The vsync row is hidden here, so vsync must not lock the cap: the player would have no
    // switch to free it.
    EXPECT_TRUE(page.FrameCapChoice().EnabledSelf());
    EXPECT_FALSE(SettingsPage::IsShown(*SettingsPage::RowOf(page.VsyncSwitch())));
    // Graphics quality changes something only on a phone.
    EXPECT_EQ(SettingsPage::IsShown(*SettingsPage::RowOf(page.GraphicsChoice())), phone);
    // The Controls tab stays on the page in the touch layout.
    page.Pick(SettingsTab::Controls);
    EXPECT_EQ(ControlsOpened, 0);
    // "60 (default)" is stored as 0, which keeps it apart from an explicit 60 at place 1.
    page.FrameCapChoice().SetIndex(3);
    EXPECT_EQ(game::Preferences::Current().frameCap, 0);
    // Take the page out and restore the desktop before the next one is made, since the layout
    // depends on the platform and the preview flag. The reference is not used after this.
    page.RemoveFromParent();
    Host.SetPlatformKind(platform::PlatformKind::Linux);
    game::MobileInputMode::Reset();
  }
  // Back on a desktop the tab reads "Controls" and opens the rebinding page.
  SettingsPage& page = Make();
  EXPECT_EQ(TabText(page, SettingsTab::Controls), "Controls");
  EXPECT_EQ(page.Tab(), SettingsTab::Display);
  // Pick acts like a click on the tab. The count was still 0 after both touch passes, so the 1
  // comes from this call alone.
  page.Pick(SettingsTab::Controls);
  EXPECT_EQ(ControlsOpened, 1);
}

TEST_F(SettingsTest, StoredValuesSelectTheirPlaceInTheMenuOrder) {
  game::ProfileData& p = game::Preferences::Current();
  p.shake = game::ShakeLevel::Full;
  p.hitFlash = game::FlashLevel::Medium;
  p.othersEffectsPercent = 50;
  p.damageNumbers = false;
  // At -1 this setting gives no answer of its own, so the page falls back on damageNumbers, which
  // is false and selects place 0.
  p.damageNumberVisibility = -1;
  SettingsPage& page = Make();
  EXPECT_EQ(page.ShakeChoice().Index(), 4);
  EXPECT_EQ(page.ShakeChoice().Text(), "Full");
  EXPECT_EQ(page.FlashChoice().Index(), 2);
  EXPECT_EQ(page.FlashChoice().Text(), "Medium (50%)");
  EXPECT_EQ(page.EffectsChoice().Text(), "Medium (50%)");
  // The older flag answers for damage numbers.
  EXPECT_EQ(page.NumbersChoice().Index(), 0);
  EXPECT_EQ(page.OutlineChoice().Text(), "Off");

  // Values outside the tables: the first choice, but window mode and outline
  // stay as they were.
  p.shake = static_cast<game::ShakeLevel>(9);
  p.hitFlash = static_cast<game::FlashLevel>(-3);
  // 40 is not rounded to a nearby step such as 50; any percentage without a menu entry selects the
  // first.
  p.othersEffectsPercent = 40;
  p.enemyOutline = static_cast<game::EnemyOutlineColour>(12);
  p.displaySet = true;
  p.windowMode = static_cast<game::WindowMode>(5);
  // Puts "Windowed" on the dropdown first, so the check can tell a kept choice from a reset one.
  // It also overwrites the stored mode, so the bad value has to be written again before Refresh.
  page.WindowChoice().SetIndex(2);
  game::Preferences::Current().windowMode = static_cast<game::WindowMode>(5);
  page.Refresh();
  EXPECT_EQ(page.ShakeChoice().Index(), 0);
  EXPECT_EQ(page.FlashChoice().Index(), 0);
  EXPECT_EQ(page.EffectsChoice().Index(), 0);
  EXPECT_EQ(page.OutlineChoice().Text(), "Off");
  EXPECT_EQ(page.WindowChoice().Text(), "Windowed");

  // Choosing writes the stored value of the menu place.
  page.ShakeChoice().SetIndex(2);
  EXPECT_EQ(p.shake, game::ShakeLevel::Medium);
  page.FlashChoice().SetIndex(3);
  EXPECT_EQ(p.hitFlash, game::FlashLevel::High);
  page.ReactionsChoice().SetIndex(1);
  EXPECT_EQ(p.reactionLabelVisibility, game::FloatingTextVisibility::Self);
  // The switch reads as shadows on, but the profile stores the opposite, so turning it off sets
  // disableShadows.
  page.ShadowsSwitch().SetValue(false);
  EXPECT_TRUE(p.disableShadows);
}

TEST_F(SettingsTest, TheTouchChoiceIsOffOnOrAutomaticOnTheReadabilityTab) {
  game::ProfileData& p = game::Preferences::Current();
  p.touchControls = game::TouchControls::Automatic;
  SettingsPage& page = Make();
  platform::ui::DropdownField& choice = page.TouchControlsChoice();
  ASSERT_NE(SettingsPage::LabelOf(choice), nullptr);
  EXPECT_EQ(SettingsPage::LabelOf(choice)->Text(), "Touch controls");
  EXPECT_EQ(choice.Text(), "Automatic");
  page.Pick(SettingsTab::Readability);
  EXPECT_TRUE(SettingsPage::IsShown(*SettingsPage::RowOf(choice)));
  choice.SetIndex(1);
  EXPECT_EQ(p.touchControls, game::TouchControls::On);
  choice.SetIndex(0);
  EXPECT_EQ(p.touchControls, game::TouchControls::Off);
  p.touchControls = static_cast<game::TouchControls>(7);
  // The field was written directly, so the dropdown shows the change only after a refresh.
  page.Refresh();
  EXPECT_EQ(choice.Text(), "Off") << "an unknown value plays as off";
}

// The same fixture with a real profile file behind the preferences, for tests that ask what
// reached the disk and when.
class SettingsFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    // The folder must exist before the path is built, and the store goes in last because the base
    // SetUp clears it with Use(nullptr).
    Folder.SetUp();
    SettingsTest::SetUp();
    Path = Folder.Path() / "profile.json";
    game::Preferences::Use(std::make_unique<game::ProfileStore>(Path));
  }
  // The reverse order of SetUp: the base lets go of the store before its folder is removed.
  void TearDown() override {
    SettingsTest::TearDown();
    Folder.TearDown();
  }
  // Loads through a new store, so it returns what is in the file and not an edit that so far
  // exists only in memory.
  int Stored() { return game::ProfileStore(Path).Load().touchScalePercent; }

  // TempFolderTest is a test fixture itself. The empty TestBody lets it be created as a plain
  // member, and the using lines make its setup and teardown callable from outside.
  struct Temp : platform::test::TempFolderTest {
    void TestBody() override {}
    using TempFolderTest::SetUp;
    using TempFolderTest::TearDown;
    const std::filesystem::path& Path() const { return Folder(); }
  } Folder;
  std::filesystem::path Path;
};

TEST_F(SettingsFileTest, ASliderWritesTheProfileOnlyWhenItsDragEnds) {
  game::MobileInputMode::SetPreview(true);
  SettingsPage& page = Make();
  platform::ui::SliderInt& slider = page.TouchScaleSlider();
  EXPECT_EQ(slider.Value(), 100);
  EXPECT_EQ(SettingsPage::LabelOf(slider)->Text(), "Touch control size (100%)");
  Ui.Update(0.0f);
  const platform::Rect box = slider.ContentRect();
  // With no width, both pointer positions would fall together and the drag would prove nothing.
  ASSERT_GT(box.Width, 0.0f);
  const float y = box.Y + box.Height / 2;
  Ui.PointerDown(platform::ui::MousePointerId, {box.X + 1.0f, y});
  Ui.PointerMove(platform::ui::MousePointerId, {box.X + box.Width, y});
  EXPECT_EQ(slider.Value(), 150);
  // During the drag the live profile already follows the slider, while the file still holds 100
  // until the release.
  EXPECT_EQ(game::Preferences::Current().touchScalePercent, 150);
  // The factor is not simply the percentage: 150 gives 1.8, not 1.5.
  EXPECT_FLOAT_EQ(game::Preferences::TouchScale(), 1.8f);
  EXPECT_EQ(SettingsPage::LabelOf(slider)->Text(), "Touch control size (150%)");
  EXPECT_EQ(Stored(), 100);
  Ui.PointerUp(platform::ui::MousePointerId, {box.X + box.Width, y});
  EXPECT_EQ(Stored(), 150);
  // A switch saves at once.
  page.MirrorSwitch().SetValue(true);
  EXPECT_TRUE(game::ProfileStore(Path).Load().touchMirrored);
}

TEST_F(SettingsFileTest, SwitchesFollowChangesMadeElsewhereAndHitchCaptureGoesToThePlatform) {
  SettingsPage& page = Make();
  page.ShowTab(SettingsTab::Performance);
  EXPECT_FALSE(page.OverlaySwitch().Value());
  // F3 flips the overlay through the preferences; the page follows.
  game::Preferences::Change([](game::ProfileData& p) { p.performanceOverlay = true; });
  // Only Tick runs here, without Refresh, so the page has to pick up outside changes every frame.
  page.Tick(0.0f);
  EXPECT_TRUE(page.OverlaySwitch().Value());
  EXPECT_EQ(page.CaptureStatus().Text(), game::DevelopmentDiagnostics::FrameStatus());

  page.CaptureSwitch().SetValue(true);
  EXPECT_TRUE(game::Preferences::Current().hitchCapture);
  EXPECT_TRUE(game::ProfileStore(Path).Load().hitchCapture);
  page.Tick(0.0f);
  EXPECT_EQ(page.CaptureStatus().Text(), game::DevelopmentDiagnostics::FrameStatus());
  page.CaptureSwitch().SetValue(false);
  EXPECT_FALSE(game::Preferences::Current().hitchCapture);
  // The capture switch also changed static diagnostics state, which would otherwise carry over
  // into later tests.
  game::DevelopmentDiagnostics::ResetState();
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheEditForTheSession) {
  std::vector<std::string> logged;
  const auto previous = platform::Log::SetSink([&](const platform::LogEntry& entry) {
    if (entry.Level != platform::LogLevel::Info) logged.push_back(entry.Line());
  });
  // A profile whose folder is a file cannot be written.
  const std::filesystem::path blocked = Folder.Path() / "blocked";
  { std::ofstream(blocked) << "x"; }
  game::Preferences::Use(std::make_unique<game::ProfileStore>(blocked / "profile.json"));
  // Drops anything logged while the store was opened, so the last line can only come from the page
  // or its save.
  logged.clear();
  SettingsPage& page = Make();
  page.ShakeChoice().SetIndex(1);
  // The sink holds a reference to the local list, so it is restored before the assertion below,
  // which can leave the test early.
  platform::Log::SetSink(previous);
  EXPECT_EQ(game::Preferences::Current().shake, game::ShakeLevel::Low);
  ASSERT_FALSE(logged.empty());
  // Only the two ends of the message are compared, as the reason between the brackets varies.
  EXPECT_NE(logged.back().find("[Profile] could not save ("), std::string::npos);
  EXPECT_NE(logged.back().find("); the change holds for this session only"), std::string::npos);
}

}  // namespace
