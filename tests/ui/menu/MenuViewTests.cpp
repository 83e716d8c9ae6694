// The menu view over a real hub and run scene: the title card once per
// process, its fade and backdrop, the pause page's entries by party role,
// confirmations, the recovery card, announcements and the settings page's
// revert when it is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/PartyDoor.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Display.h"
#include "platform/sys/PreferenceStore.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/DisplayOptions.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/PlainWire.h"
#include "ui/hudview/HudView.h"
#include "ui/menu/BootFade.h"
#include "ui/menu/MenuView.h"
#include "ui/menu/SettingsPage.h"
#include "ui/menu/TitleBackdrop.h"

namespace {

using game::HubRole;
using game::MenuPage;
using game::SimRunner;
using platform::Key;
using ui::MenuView;
using ui::SettingsPage;

// Tests count time in these steps: 60 frames are one second, and the title's 0.9 s fade is 54.
constexpr double kFrame = 1.0 / 60.0;

// Passes the aim through and presses nothing, so what happens to the run in these tests comes from
// the menu and not from a player's command.
class IdleInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 aim) override {
    return sim::PlayerCommand(playerId, {}, aim, sim::Buttons::None, std::nullopt, {});
  }
};

// A guest's transport over one end of an in-process party, without the
// authority lane: the roster these tests read has no host network to seat it.
std::shared_ptr<net::RelayTransport> LockstepOver(net::LoopbackEnd& end) {
  // The transport needs both the backend and its wire. The wire is fetched first, because the
  // local pointer is empty once the backend has moved into the transport.
  auto backend = std::make_unique<test_support::PlainBackend>(end);
  net::IPartyWire* wire = backend->Wire();
  return std::make_shared<net::RelayTransport>(std::move(backend), wire);
}

// Each test boots the scenes on a headless platform with its preferences in a temporary folder.
// Launch stands for a process start and can run twice in one test, which is how a restart with the
// same profile is played out.
class MenuScene : public platform::test::TempFolderTest {
 protected:
  // Static, because the view's callbacks capture nothing and read these on each call. A test can
  // therefore change the role or queue a text while the view is up, and SetUp has to reset them
  // between tests.
  static inline HubRole RoleNow = HubRole::Solo;
  static inline std::deque<std::string> Queued;
  // The view takes the party pump's announcements instead of the test's.
  static inline bool FromPump = false;

  void SetUp() override {
    TempFolderTest::SetUp();
    RoleNow = HubRole::Solo;
    Queued.clear();
    FromPump = false;
    // The store is put in place here and not in Launch, so a second Launch in the same test still
    // finds what the first one saved.
    net::PartyPreferences::Use(
        std::make_unique<platform::PreferenceStore>(Folder() / "preferences.json"));
    Launch();
  }
  // What a start of the process does: the start-up resets and the scenes.
  void Launch() {
    // The title, the boot fade and the recovery offer are each given once per process, so their
    // flags are cleared by hand to make this count as a new one.
    MenuView::ResetTitleOffer();
    ui::BootFade::ResetForDomainReloadOff();
    game::PartyPump::ResetRecoveryOffer();
    game::PartyDoor::ResetOnLoad();
    Backend = std::make_unique<platform::Platform>();
    Script = std::make_unique<game::test::KeyMouseScript>(*Backend);
    game::GameScenes::SetSceneDressing(nullptr);
    // Runs when a scene's interface is built. The view goes on the screen panel's object, not on
    // the runner's, so a panel has to exist by the time it is looked up.
    game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
      ui::AddHudView(runner);
      auto* panel = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
      MenuView::Setup setup;
      setup.Runner = runner.GetComponent<SimRunner>();
      setup.Role = [] { return RoleNow; };
      // Hands over one text per call and returns false when there is none, leaving the argument
      // untouched. The view can thus show one notice and leave the rest queued.
      setup.TakeAnnouncement = [](std::string& text) {
        if (FromPump) return game::PartyPump::TryTakeAnnouncement(text);
        if (Queued.empty()) return false;
        text = Queued.front();
        Queued.pop_front();
        return true;
      };
      panel->GameObject().AddComponent<MenuView>(std::move(setup));
    });
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<IdleInput>(); });
    game::GameScenes::AddStartUpHooks({});
  }
  // The live party stops while the platform is still up, and the script goes before the backend it
  // drives. What follows is process-wide state that would leak into the next test; the preference
  // store is dropped before its temporary folder.
  void TearDown() override {
    game::PartyPump::StopLive();
    Script.reset();
    Backend.reset();
    game::RunLaunch::ClearActiveTransport();
    game::MobileInputMode::Reset();
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::PartyPump::ResetRecoveryOffer();
    game::Preferences::Use(nullptr);
    net::PartyPreferences::Use(nullptr);
    platform::Display::Reset();
    presentation::BootFadeLevel::SetOpacity(0.0f);
    TempFolderTest::TearDown();
  }

  // Starting loads the scene, but the title appears during the first frame after it, hence the one
  // step.
  void StartHub() {
    Backend->Start(SimRunner::HubSceneName);
    Frames(1);
  }
  // The launch choices are made before the load because the run scene starts from them. After four
  // frames the runner has its run, which the title test asserts.
  void StartRun() {
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(3);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    Frames(4);
  }
  void Frames(int count) { Backend->Step(kFrame, count); }
  // Looked up on each call and not cached, so a test that has loaded another scene gets the view
  // that is live now.
  MenuView& View() {
    MenuView* view = platform::Objects::FindFirst<MenuView>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  game::PauseMenu& Menu() { return *View().Menu(); }
  platform::ui::Panel& Ui() {
    return platform::Objects::FindFirst<platform::ui::ScreenPanel>()->Panel();
  }
  // A down and an up at one point make a click, delivered straight to the panel without a frame.
  // The point is in the same units as Element::Layout, so Centre can feed it directly.
  void Press(platform::Vector2 at) {
    Ui().PointerDown(platform::ui::MousePointerId, at, 0);
    Ui().PointerUp(platform::ui::MousePointerId, at, 0);
  }
  static platform::Vector2 Centre(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
  }
  // Dismisses the title card and lets its fade run out.
  void PassTitle() {
    // Sixty frames are 1 s, enough to outlast the 0.9 s fade. The assertion below returns from
    // this helper alone, not from the calling test.
    View().DismissTitle();
    Frames(60);
    ASSERT_EQ(Menu().Page(), MenuPage::Closed);
  }

  // Declared before Script so that it is destroyed after it; the script works on this platform.
  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<game::test::KeyMouseScript> Script;
};

TEST_F(MenuScene, TheTitleCardShowsInTheHubOncePerProcessAndNeverInARun) {
  StartHub();
  MenuView& view = View();
  ASSERT_TRUE(view.Built());
  EXPECT_EQ(Menu().Page(), MenuPage::Title);
  // Page is the menu's own state and Shown the page the view has put up. They can differ until a
  // frame has run, so both are checked.
  EXPECT_EQ(view.Shown(), static_cast<int>(MenuPage::Title));
  EXPECT_TRUE(SettingsPage::IsShown(*view.TitleCard()));
  EXPECT_TRUE(SettingsPage::IsShown(*view.Backdrop()));
  EXPECT_TRUE(view.Layer()->HasClass("m-layer--title"));
  EXPECT_EQ(view.TitleWord()->Text(), "VELMORA");
  // The word is 14.5 % of the card's width (36 to 112 px), spaced 8 % of that.
  Frames(1);
  // A card 500 wide gives 72.5 px and a spacing of 5.8. From about 773 wide the size stops at 112
  // and the spacing at 8.96.
  const float size = std::clamp(view.TitleCard()->Layout().Width * 0.145f, 36.0f, 112.0f);
  EXPECT_NEAR(view.TitleWord()->Resolved().FontSize, size, 1e-3f);
  EXPECT_NEAR(view.TitleWord()->Resolved().LetterSpacing, 0.08f * size, 1e-3f);
  EXPECT_FALSE(SettingsPage::IsShown(*view.MainPage()));
  // The cancel key's back on the title keeps the title.
  Menu().Back();
  Frames(1);
  EXPECT_EQ(Menu().Page(), MenuPage::Title);
  PassTitle();
  EXPECT_FALSE(SettingsPage::IsShown(*View().Layer()));

  StartRun();
  ASSERT_NE(platform::Objects::FindFirst<SimRunner>()->Run(), nullptr);
  EXPECT_EQ(Menu().Page(), MenuPage::Closed);
  // Back in the hub within the same process the offer is used up, so the menu stays closed.
  platform::Scenes::Load(SimRunner::HubSceneName);
  Frames(3);
  EXPECT_EQ(Menu().Page(), MenuPage::Closed);
  // A new process offers it again.
  MenuView::ResetTitleOffer();
  // No scene is loaded here: the view looks at the offer while the hub runs, so clearing it brings
  // the title up in the next frame.
  Frames(1);
  EXPECT_EQ(Menu().Page(), MenuPage::Title);
}

TEST_F(MenuScene, AKeyInTheLayoutFrameOrAClickOnSettingsDoesNotDismissTheTitle) {
  // Started without StartHub's frame, so the title is not up yet and the next frame is the one
  // that lays it out.
  Backend->Start(SimRunner::HubSceneName);
  ASSERT_NE(View().Shown(), static_cast<int>(MenuPage::Title));
  // The frame that lays the title out hears a key: it stays.
  Script->Tap(Key::A).Frames(1);
  ASSERT_EQ(View().Shown(), static_cast<int>(MenuPage::Title));
  EXPECT_FALSE(View().TitleFading());
  Frames(1);
  // A click on a button must reach the button alone. If it also counted as a click on the card,
  // the title would fade while the settings open.
  Press(Centre(*View().TitleSettings()));
  Frames(1);
  EXPECT_FALSE(View().TitleFading());
  EXPECT_EQ(Menu().Page(), MenuPage::Settings);
  // Settings opened from the title remember it: the layer keeps its title class and Back leads to
  // the title, not to the pause page.
  EXPECT_TRUE(View().TitleContext());
  EXPECT_TRUE(View().Layer()->HasClass("m-layer--title"));
  Menu().Back();
  Frames(2);
  ASSERT_EQ(Menu().Page(), MenuPage::Title);
  // A key in a later frame dismisses it.
  Script->Tap(Key::A).Frames(1);
  EXPECT_TRUE(View().TitleFading());
}

TEST_F(MenuScene, AClickOutsideTheButtonsDismissesTheTitle) {
  StartHub();
  // One frame more than StartHub's, because input heard in the frame that lays the title out does
  // not dismiss it.
  Frames(1);
  Press({5.0f, 5.0f});
  EXPECT_TRUE(View().TitleFading());
}

TEST_F(MenuScene, TheFadeDisablesTheButtonsZoomsTheBackdropAndClosesTheMenu) {
  StartHub();
  MenuView& view = View();
  view.DismissTitle();
  float largest = 1.0f;
  int frames = 0;
  // The cap of 120 frames ends the loop with a failed count below if the fade never closes the
  // menu.
  while (Menu().Page() == MenuPage::Title && frames < 120) {
    Frames(1);
    ++frames;
    // The frame that closes the menu is counted but not checked, since the buttons need only be
    // disabled while the title fades.
    if (Menu().Page() != MenuPage::Title) break;
    EXPECT_FALSE(view.TitleEnter()->EnabledSelf());
    EXPECT_FALSE(view.TitleSettings()->EnabledSelf());
    largest = std::max(largest, view.Backdrop()->ArtScale());
  }
  // 0.9 s at 60 frames a second.
  EXPECT_NEAR(frames, 54, 1);
  // The zoom is 1 + 0.085 times the departure, so passing 1.08 means the backdrop was seen at over
  // 94 % of the way, and 1.085 is the end of it.
  EXPECT_GT(largest, 1.08f);
  EXPECT_LE(largest, 1.085f + 1e-6f);
  EXPECT_EQ(Menu().Page(), MenuPage::Closed);
  EXPECT_FALSE(SettingsPage::IsShown(*view.Layer()));
  // Dismissing again does nothing now.
  view.DismissTitle();
  EXPECT_FALSE(view.TitleFading());
}

TEST_F(MenuScene, ASavedPartyIsOfferedOnlyAfterTheTitleAndDecliningWaitsForThePauseEntry) {
  // Stored before the hub starts, as a previous process would have left it.
  net::PartyPreferences::Store().Set(game::PartyPump::RecoveryCodePreference(), "SAVED1");
  StartHub();
  MenuView& view = View();
  // Several frames pass to show that the recovery card waits for the title and is not merely late.
  Frames(5);
  EXPECT_EQ(Menu().Page(), MenuPage::Title);
  EXPECT_FALSE(SettingsPage::IsShown(*view.RecoveryLayer()));
  PassTitle();
  Frames(1);
  ASSERT_TRUE(SettingsPage::IsShown(*view.RecoveryLayer()));
  EXPECT_EQ(view.RecoveryTitle()->Text(), "Reconnect to party?");
  EXPECT_EQ(view.RecoveryNote()->Text(), "Your previous party may still be playing.");
  EXPECT_EQ(view.RecoveryAccept()->Text(), "Reconnect");
  // The status changes while the card is up, and the card follows it in the next frame. It is set
  // back to None below so the rest of the test sees the plain offer.
  game::PartyPump::SetRecoveryStatus(game::PartyPump::RecoveryNotice::Failed);
  Frames(1);
  EXPECT_EQ(view.RecoveryTitle()->Text(), "Couldn\u2019t reconnect");
  EXPECT_EQ(view.RecoveryAccept()->Text(), "Try again");
  game::PartyPump::SetRecoveryStatus(game::PartyPump::RecoveryNotice::None);

  view.RecoveryDismiss()->Clicked();
  Frames(1);
  EXPECT_FALSE(SettingsPage::IsShown(*view.RecoveryLayer()));
  // Declining hides the card but keeps the saved party, so the pause page has to offer a way back
  // to it.
  Menu().Open();
  Frames(1);
  ASSERT_TRUE(SettingsPage::IsShown(*view.RecoveryReopen()));
  view.RecoveryReopen()->Clicked();
  Frames(1);
  EXPECT_TRUE(SettingsPage::IsShown(*view.RecoveryLayer()));
}

TEST_F(MenuScene, SettingsReturnToWhereTheyWereOpenedWithTheBackdropRestarted) {
  StartHub();
  MenuView& view = View();
  view.TitleSettings()->Clicked();
  Frames(1);
  ASSERT_EQ(Menu().Page(), MenuPage::Settings);
  EXPECT_TRUE(SettingsPage::IsShown(*view.Backdrop()));
  EXPECT_TRUE(SettingsPage::IsShown(*view.Settings()));
  EXPECT_FALSE(SettingsPage::IsShown(*view.TitleCard()));
  // The backdrop stands still behind the settings; give it a zoom to undo.
  view.Backdrop()->Tick(platform::Time::UnscaledTime(), 1.0f);
  // Controls lies one level below the settings, so the way back takes two steps: to the settings,
  // then to the title. The title context has to survive both.
  Menu().Go(MenuPage::Controls);
  Frames(1);
  EXPECT_TRUE(view.TitleContext());
  Menu().Back();
  Frames(1);
  Menu().Back();
  Frames(1);
  ASSERT_EQ(Menu().Page(), MenuPage::Title);
  // The tick above had zoomed the artwork to 1.085. Returning to the title must restart the
  // backdrop, or the card would come back over a zoomed picture.
  EXPECT_FLOAT_EQ(view.Backdrop()->ArtScale(), 1.0f);
  PassTitle();

  // The same settings page opened from the pause page has no backdrop and goes back to Main.
  Menu().Open();
  Frames(1);
  Menu().Go(MenuPage::Settings);
  Frames(1);
  EXPECT_FALSE(view.TitleContext());
  EXPECT_FALSE(SettingsPage::IsShown(*view.Backdrop()));
  Menu().Back();
  Frames(1);
  EXPECT_EQ(Menu().Page(), MenuPage::Main);
  EXPECT_TRUE(SettingsPage::IsShown(*view.MainPage()));
  EXPECT_EQ(view.MainNoteText()->Text(), "The world keeps going.");
}

TEST_F(MenuScene, ThePausePageOffersThePartyAndAbandonEntriesByRole) {
  struct Case {
    HubRole Role;
    bool Live;
    const char* Party;  // null: hidden
    const char* Abandon;
  };
  // The hub rows come first because the scene is switched once, at the first live row, and the
  // later rows stay in that run.
  const Case cases[] = {
      {HubRole::Solo, false, nullptr, nullptr},
      {HubRole::Host, false, "Disband party", nullptr},
      {HubRole::Guest, false, "Leave party", nullptr},
      {HubRole::Solo, true, nullptr, "Abandon run"},
      {HubRole::Host, true, nullptr, "End run"},
      {HubRole::Guest, true, "Leave run and party", nullptr},
  };
  StartHub();
  PassTitle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Role)) + (c.Live ? " live" : " hub"));
    if (c.Live && platform::Objects::FindFirst<SimRunner>()->Mode() != game::SceneMode::Run)
      StartRun();
    // Set before the menu opens, so the frame that shows the page already labels its entries for
    // this role.
    RoleNow = c.Role;
    Menu().Open();
    Frames(1);
    // Fetched inside the loop, since the first live row has loaded another scene.
    MenuView& view = View();
    ASSERT_EQ(Menu().Page(), MenuPage::Main);
    EXPECT_EQ(SettingsPage::IsShown(*view.PartyEntry()), c.Party != nullptr);
    EXPECT_EQ(SettingsPage::IsShown(*view.AbandonEntry()), c.Abandon != nullptr);
    if (c.Party != nullptr) {
      EXPECT_EQ(view.PartyEntry()->Text(), c.Party);
    }
    if (c.Abandon != nullptr) {
      EXPECT_EQ(view.AbandonEntry()->Text(), c.Abandon);
    }
    // No party, or no saved party: no reconnect entry.
    EXPECT_FALSE(SettingsPage::IsShown(*view.RecoveryReopen()));
    Menu().Close();
    Frames(1);
  }
  // In the live run a host's abandon entry and a guest's party entry confirm first.
  RoleNow = HubRole::Host;
  Menu().Open();
  Frames(1);
  View().AbandonEntry()->Clicked();
  Frames(1);
  EXPECT_EQ(Menu().Page(), MenuPage::ConfirmAbandon);
  EXPECT_TRUE(SettingsPage::IsShown(*View().ConfirmAbandonPage()));
  Menu().Back();
  Frames(1);
  RoleNow = HubRole::Guest;
  // No frame has run since the role changed, so the entry still stands as it did for the host. The
  // click itself must look at the role: for a guest it does nothing.
  View().AbandonEntry()->Clicked();
  EXPECT_EQ(Menu().Page(), MenuPage::Main);
  View().PartyEntry()->Clicked();
  Frames(1);
  EXPECT_EQ(Menu().Page(), MenuPage::ConfirmLeave);
  EXPECT_TRUE(SettingsPage::IsShown(*View().ConfirmLeavePage()));
}

TEST_F(MenuScene, ASoloAbandonEndsTheRunOrSaysToTryAgain) {
  StartHub();
  PassTitle();
  StartRun();
  // Taken after StartRun so that it is the run scene's runner.
  SimRunner& runner = *platform::Objects::FindFirst<SimRunner>();
  Menu().Open();
  Frames(1);
  // Refused while the application is paused.
  runner.SetApplicationPaused(true);
  // A refused abandon keeps the page open and replaces the note, so the player is told why nothing
  // happened.
  View().AbandonEntry()->Clicked();
  EXPECT_EQ(Menu().Page(), MenuPage::Main);
  EXPECT_EQ(View().MainNoteText()->Text(), "One moment, then try again");
  runner.SetApplicationPaused(false);
  Frames(1);
  // The next page change puts the note back.
  Menu().Go(MenuPage::Settings);
  Frames(1);
  Menu().Back();
  Frames(1);
  EXPECT_EQ(View().MainNoteText()->Text(), "The world keeps going.");
  View().AbandonEntry()->Clicked();
  // The menu closes in the click itself; the run is given ten frames to be over.
  EXPECT_EQ(Menu().Page(), MenuPage::Closed);
  Frames(10);
  ASSERT_NE(runner.Run(), nullptr);
  EXPECT_TRUE(runner.Run()->Over);
}

TEST_F(MenuScene, ANarrowScreenGivesTheNarrowEndRunLayout) {
  StartHub();
  PassTitle();
  EXPECT_FALSE(View().ConfirmAbandonPage()->HasClass("m-confirm-end-run--narrow"));
  // 280 pixels at a scale of 720 / 1080: 420 panel units.
  Backend->SetScreenSize(280, 720);
  Frames(2);
  EXPECT_TRUE(View().ConfirmAbandonPage()->HasClass("m-confirm-end-run--narrow"));
  // Back at 1280 pixels the panel is 1920 units wide, and the class has to come off again.
  Backend->SetScreenSize(1280, 720);
  Frames(2);
  EXPECT_FALSE(View().ConfirmAbandonPage()->HasClass("m-confirm-end-run--narrow"));
}

TEST_F(MenuScene, TwoAnnouncementsShowOneAfterTheOtherForThreeAndAHalfSecondsEach) {
  StartHub();
  MenuView& view = View();
  Queued = {"Ada joined the party", "Ada left the party"};
  Frames(1);
  // The clock stands still between frames, so this is the time at which the view took the first
  // text. The second stays queued until the notice is free.
  const float first = platform::Time::UnscaledTime();
  ASSERT_TRUE(SettingsPage::IsShown(*view.PartyNotice()));
  // Its top stays clear of the screen edge.
  EXPECT_FLOAT_EQ(view.PartyNotice()->Layout().Y, 22.0f);
  EXPECT_EQ(view.PartyNoticeText()->Text(), "Ada joined the party");
  EXPECT_FLOAT_EQ(view.PartyNoticeUntil(), first + 3.5f);
  while (platform::Time::UnscaledTime() < first + 3.47f) Frames(1);
  // The loop stops at the first frame past 3.47 s, at most 3.487 s, so the first text is still
  // due. Two more frames reach at least 3.503 s, past its end.
  EXPECT_EQ(view.PartyNoticeText()->Text(), "Ada joined the party");
  Frames(2);
  EXPECT_EQ(view.PartyNoticeText()->Text(), "Ada left the party");
  // The start of the second notice is worked back from its end. The tolerance is one and a half
  // frames, 0.025 s, because a change of text can only land on a frame.
  const float second = view.PartyNoticeUntil() - 3.5f;
  EXPECT_NEAR(second - first, 3.5f, 1.5f * static_cast<float>(kFrame));
  while (platform::Time::UnscaledTime() < second + 3.5f) Frames(1);
  Frames(1);
  EXPECT_FALSE(SettingsPage::IsShown(*view.PartyNotice()));
}

TEST_F(MenuScene, LeavingSettingsWithAnUnconfirmedResolutionRevertsIt) {
  platform::Display::SetResolutions({{1280, 720, 60}, {1600, 900, 60}});
  StartHub();
  PassTitle();
  Menu().Open();
  Frames(1);
  Menu().Go(MenuPage::Settings);
  Frames(1);
  // Index 1 is the 1600 x 900 mode of the list set above. Choosing it requests the mode at once
  // and leaves it pending until the player keeps it.
  View().Settings()->ResolutionChoice().SetIndex(1);
  ASSERT_TRUE(View().Settings()->KeepPending());
  // Taking a request consumes it, so the one read after the menu closes must be a new one made by
  // the revert.
  auto request = platform::Display::TakeRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->Width, 1600);
  // The menu is closed outright, without going back through the settings' own controls. The next
  // frame notices that the page was left and undoes the pending mode.
  Menu().Close();
  Frames(1);
  EXPECT_FALSE(View().Settings()->KeepPending());
  request = platform::Display::TakeRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->Width, 1280);
}

TEST_F(MenuScene, AGuestOfALoopbackPartyStartedAgainIsOfferedItsPartyAfterTheTitle) {
  StartHub();
  PassTitle();
  auto party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  auto hostRoster = std::make_unique<game::Party>(&party->End(0), 1);
  // A copy of the join function, since Join() gives access to the process-wide one that is
  // replaced below.
  const auto savedJoin = game::PartyDoor::Join();
  game::PartyDoor::Join() = [&party](const std::string&, net::PartyConnectDone done) {
    done(net::PartyConnectResult::Success(LockstepOver(party->End(1))));
  };
  game::PartyDoor::BeginJoin(std::string("code12"));
  // Both sides need turns: a game frame advances the guest, and polling the ends lets the host's
  // roster read and answer.
  for (int f = 0; f < 8; ++f) {
    Frames(1);
    for (int end = 0; end < party->Ends(); ++end) party->End(end).Poll();
  }
  game::PartyDoor::Join() = savedJoin;
  ASSERT_EQ(game::PartyDoor::Role(), HubRole::Guest);
  // The code was typed in lower case and is saved in upper case.
  ASSERT_EQ(game::PartyPump::SavedRecoveryCode(), "CODE12");

  // Killed without leaving; started again with the same profile.
  Script.reset();
  Backend.reset();
  // The transport reads the party's end: it goes first.
  game::RunLaunch::ClearActiveTransport();
  game::RunLaunch::Reset();
  // The host's roster points at an end of the party, so it goes before the party does.
  hostRoster.reset();
  party.reset();
  // The second process start. The preference store is left in place, which is how the saved code
  // is found again.
  Launch();
  StartHub();
  MenuView& view = View();
  ASSERT_EQ(Menu().Page(), MenuPage::Title);
  ASSERT_TRUE(game::PartyPump::HasRecoveryTarget());
  Frames(3);
  // As with a code stored beforehand, the offer stays back while the title is up.
  EXPECT_FALSE(SettingsPage::IsShown(*view.RecoveryLayer()));
  PassTitle();
  Frames(1);
  ASSERT_TRUE(SettingsPage::IsShown(*view.RecoveryLayer()));
  EXPECT_EQ(view.RecoveryTitle()->Text(), "Reconnect to party?");
  // Not now: hidden until the pause page's entry asks again.
  view.RecoveryDismiss()->Clicked();
  Frames(2);
  EXPECT_FALSE(SettingsPage::IsShown(*view.RecoveryLayer()));
  Menu().Open();
  Frames(1);
  ASSERT_TRUE(SettingsPage::IsShown(*view.RecoveryReopen()));
  view.RecoveryReopen()->Clicked();
  Frames(1);
  EXPECT_TRUE(SettingsPage::IsShown(*view.RecoveryLayer()));
}

TEST_F(MenuScene, AGuestOfALoopbackPartyIsToldWhoJoinsAndLeaves) {
  StartHub();
  PassTitle();
  FromPump = true;
  auto party = std::make_unique<net::LoopbackParty>(4);
  party->Connect(1);
  std::vector<std::unique_ptr<game::Party>> others;
  // Player ids are one above the end's index: end 0 is player 1 and this guest, on end 1, is
  // player 2. Having no roster here, the guest takes no place in others, so others[1] is player 3
  // and others[2] is player 4.
  others.push_back(std::make_unique<game::Party>(&party->End(0), 1));
  others[0]->SetLocalName("Ashen Wren");
  others[0]->EnteredHub();
  const auto savedJoin = game::PartyDoor::Join();
  game::PartyDoor::Join() = [&party](const std::string&, net::PartyConnectDone done) {
    done(net::PartyConnectResult::Success(LockstepOver(party->End(1))));
  };
  // End 1 is the guest's own and is left to the game's frames; just the other members are polled
  // by hand.
  const auto frames = [&](int count) {
    for (int f = 0; f < count; ++f) {
      Frames(1);
      for (int end = 0; end < party->Ends(); ++end)
        if (end != 1) party->End(end).Poll();
    }
  };
  game::PartyDoor::BeginJoin(std::string("code12"));
  frames(8);
  game::PartyDoor::Join() = savedJoin;
  ASSERT_EQ(game::PartyDoor::Role(), HubRole::Guest);
  // The host was there before this guest: no news of it.
  frames(90);
  // Ninety frames are 1.5 s, longer than the second a nameless member is waited for, so a belated
  // notice about the host would be up by now.
  MenuView& view = View();
  EXPECT_FALSE(SettingsPage::IsShown(*view.PartyNotice()));

  // A newcomer that never says its name is announced by its fallback after
  // a second; one that does, by its name; both one after the other.
  party->Connect(2);
  others.push_back(std::make_unique<game::Party>(&party->End(2), 3));
  frames(2);
  party->Connect(3);
  others.push_back(std::make_unique<game::Party>(&party->End(3), 4));
  frames(1);
  others[2]->SetLocalName("Rime Owl");
  others[2]->EnteredHub();
  // Collects the notices in order, adding a text when it differs from the last one seen. The same
  // text shown twice in a row would count once.
  std::vector<std::string> shown;
  const auto watch = [&](int count) {
    for (int f = 0; f < count; ++f) {
      frames(1);
      if (SettingsPage::IsShown(*view.PartyNotice()) &&
          (shown.empty() || shown.back() != view.PartyNoticeText()->Text()))
        shown.push_back(view.PartyNoticeText()->Text());
    }
  };
  // Half a second: enough for the member that gave its name, too short for the silent one that
  // joined before it.
  watch(30);
  ASSERT_EQ(shown, (std::vector<std::string>{"Rime Owl joined the party."}));
  // Four seconds outlast the first notice's 3.5 s, so the second has its turn. By then the silent
  // member's wait is over too.
  watch(4 * 60);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], game::PlayerNames::Fallback(3) + " joined the party.");
  // Leaving names the member, still by the name it had.
  others[2].reset();
  // The member's roster is already gone when its end disconnects, so the name in the notice comes
  // from what the guest remembered.
  party->Disconnect(3);
  watch(4 * 60);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], "Rime Owl left the party.");
  std::string rest;
  // Nothing may be left in the pump, such as a second notice about the same member.
  EXPECT_FALSE(game::PartyPump::TryTakeAnnouncement(rest));

  // The hub listens for a lockstep join over the party's transport until
  // its scene goes, so the scene goes before the transport and the party.
  Script.reset();
  Backend.reset();
  game::PartyPump::StopLive();
  // These rosters point at the party's ends and are released while the party still stands.
  others.clear();
}

}  // namespace
