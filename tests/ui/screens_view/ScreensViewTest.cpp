// The run screen switcher on the run scene's interface panel: the screen
// flow's screen is the one shown, a practice panel's actions reach the world
// and the local player's refusals show in its footer for 3 s, and a solo run
// that ends shows its report on the summary, saved to the ledger.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/ScreenFlow.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/kit/CardPreviews.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/Card.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/game/archive/StubService.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/screens_view/ScreensScenes.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/UiLayers.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/ScreensView.h"
#include "ui/screens/ShopScreen.h"
#include "ui/screens/SpawnerScreen.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/screens/tree/TreeScreenModel.h"

namespace {

using game::RunScreen;
using game::SimRunner;

// One frame at 60 per second, so step counts read as time: 30 frames are half a second, 120 are
// two seconds.
constexpr double kFrame = 1.0 / 60.0;

// Null when no runner is left, which the teardown test relies on. Ask again after a scene load,
// since the earlier runner may be gone.
SimRunner* Runner() {
  auto runners = platform::Objects::FindAll<SimRunner>(true);
  return runners.empty() ? nullptr : runners.front();
}

// Records what the switcher asks of the previews.
class FakePreviews final : public presentation::CardPreviews {
 public:
  // Kept apart from the fake, because the factory gives the fake away. The test holds the same log
  // through a shared pointer and can read it whatever becomes of the fake. The arrays have one
  // entry for each of the three card slots.
  struct Log {
    int Begun = 0;
    int Ended = 0;
    std::array<bool, 3> Live{};
    std::array<bool, 3> Audible{};
    int MadeAudible = 0;
  };
  explicit FakePreviews(std::shared_ptr<Log> log) : _log(std::move(log)) {}
  std::shared_ptr<platform::RenderTexture> BeginCard(int, const sim::RunPlayer*,
                                                     const sim::Card&) override {
    // Cards and ultimates add to the same count, but only a card gets a texture back.
    ++_log->Begun;
    return std::make_shared<platform::RenderTexture>("Preview sandbox", 512, 288);
  }
  std::shared_ptr<platform::RenderTexture> BeginUltimate(int, const sim::RunPlayer*, sim::AbilityId,
                                                         int, int) override {
    ++_log->Begun;
    return nullptr;
  }
  // Counted even for a slot that was never begun, which is why the first staging of a hand already
  // logs three ends. Live is cleared here, Audible is left as it was.
  void End(int slot) override {
    ++_log->Ended;
    _log->Live[static_cast<std::size_t>(slot)] = false;
  }
  void EndAll() override {}
  void Restart(int) override {}
  void SetLive(int slot, bool live) override { _log->Live[static_cast<std::size_t>(slot)] = live; }
  void SetAudible(int slot, bool audible) override {
    // Counts the change from silent to audible, not the calls, so a view that sets the same slot
    // audible on each frame still adds one. Slots must be 0 to 2, as the index is not checked.
    if (audible && !_log->Audible[static_cast<std::size_t>(slot)]) ++_log->MadeAudible;
    _log->Audible[static_cast<std::size_t>(slot)] = audible;
  }
  std::shared_ptr<platform::RenderTexture> Texture(int) const override { return nullptr; }

 private:
  std::shared_ptr<Log> _log;
};

// Runs the game's scenes for one local player. Start goes through the hub into a run or practice
// scene and finds the view there; tests then act through the runner's screen flow or its action
// queue, step the backend and read the view. Nothing moves between steps, so a change has to be
// followed by a step before its effect is checked.
class ScreensRun : public platform::test::TempFolderTest {
 protected:
  // The class is claimed and the launch prepared before the run scene loads, because the scene
  // takes its start from RunLaunch. Four frames are enough for the load and for the view to be
  // built.
  void Start(bool practice,
             std::function<std::unique_ptr<presentation::CardPreviews>()> previews = nullptr) {
    StartHub(std::move(previews));
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    if (practice) {
      game::RunLaunch::StartPractice();
    } else {
      game::RunLaunch::StartRun();
      game::RunLaunch::QueueNew(3);
      game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    }
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 4);
    ASSERT_NE(Runner(), nullptr);
    View = platform::Objects::FindFirst<ui::ScreensView>();
    ASSERT_NE(View, nullptr);
    ASSERT_TRUE(View->Built());
  }

  // Brings up just the hub, for tests that stay there. Such a test must set View itself, as only
  // Start does so. The dressing is registered before the backend starts, so that the hub gets its
  // HUD and switcher too.
  void StartHub(std::function<std::unique_ptr<presentation::CardPreviews>()> previews = nullptr) {
    Previews = std::move(previews);
    Backend = std::make_unique<platform::Platform>();
    screens_testing::DressScenes(Previews);
    Backend->Start(SimRunner::HubSceneName);
    Backend->Step(kFrame);
  }

  // The archive client aimed at the stub, with no waits between attempts.
  void UseStub() { screens_testing::AimArchiveAt(Stub.Address()); }

  // Abandons the run and steps until the summary shows.
  void Abandon() {
    SimRunner& runner = *Runner();
    // Two seconds of play first, so that the run is under way when it is abandoned. The queue may
    // refuse an action, hence up to 60 tries, one a frame.
    Backend->Step(kFrame, 120);
    bool queued = false;
    for (int f = 0; f < 60 && !queued; ++f) {
      queued = runner.Queue(sim::PlayerAction::Abandon());
      Backend->Step(kFrame);
    }
    ASSERT_TRUE(queued);
    // Running out of the 120 frames is not reported here; the caller's checks of the summary show
    // it.
    for (int f = 0; f < 120 && View->Shown() != static_cast<int>(RunScreen::Summary); ++f)
      Backend->Step(kFrame);
  }

  // Waits for the archive client, which talks to a real service on loopback in wall time. The
  // sleeps keep 600 fast frames from passing before the answer is in. It returns on a change or
  // when the frames run out, so the caller has to check the new text.
  void StepUntilStatusChanges(const std::string& from) {
    for (int f = 0; f < 600 && View->ArchiveStatus() == from; ++f) {
      Backend->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The backend goes first, while the hooks and dressing its scenes use are still set. What
  // follows is global state that would leak into the next test: touch mode, safe area, launch
  // choices, preferences and the preview factory.
  void TearDown() override {
    Backend.reset();
    game::RunArchiveCloud::ResetForTests();
    game::MobileInputMode::Reset();
    platform::Screen::SetSafeArea(std::nullopt);
    Previews = nullptr;
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // Shared by all tests of the fixture, so TearDown has to empty it.
  static inline std::function<std::unique_ptr<presentation::CardPreviews>()> Previews;
  game_testing::StubService Stub;
  std::unique_ptr<platform::Platform> Backend;
  // Borrowed from the scene and null until a test has found it.
  ui::ScreensView* View = nullptr;
};

TEST_F(ScreensRun, APracticePanelShowsActsAndShowsRefusalsForThreeSeconds) {
  Start(true);
  SimRunner& runner = *Runner();
  ASSERT_NE(runner.Run()->Practice, nullptr);
  Backend->Step(kFrame, 30);
  // The service given with Interact picks the panel that opens.
  runner.Screens().Apply(game::ScreenInput::Interact, game::Service::Spawner);
  Backend->Step(kFrame, 2);
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::Spawner));
  ASSERT_NE(View->Spawner(), nullptr);
  EXPECT_TRUE(View->Spawner()->Visible());
  EXPECT_FALSE(View->Bench()->Visible());
  EXPECT_FALSE(View->Summary()->Visible());

  // Practice starts on floor 1, so one step up must read 2 in the world itself, not just on the
  // panel.
  View->Spawner()->StepFloor(1);
  Backend->Step(kFrame, 6);
  EXPECT_EQ(runner.Run()->Practice->Floor, 2);

  // A shop action outside a shop room comes back refused.
  ASSERT_TRUE(runner.Queue(sim::PlayerAction::SellItem(0)));
  // The refusal comes back from the world some frames after the action was queued. The message
  // class on the footer tells it apart from the usual close hint.
  bool shown = false;
  for (int f = 0; f < 10 && !shown; ++f) {
    Backend->Step(kFrame);
    shown = View->Spawner()->Footer().HasClass("panel-footer--message");
  }
  ASSERT_TRUE(shown);
  EXPECT_NE(View->Spawner()->Footer().Text(), ui::ScreenPanel::CloseFooter);
  // 150 frames are 2.5 s, still inside the 3 s a refusal stays. The next 40 bring it to 190
  // frames, about 3.2 s, so by then the close hint must be back.
  Backend->Step(kFrame, 150);
  EXPECT_TRUE(View->Spawner()->Footer().HasClass("panel-footer--message"));
  Backend->Step(kFrame, 40);
  EXPECT_FALSE(View->Spawner()->Footer().HasClass("panel-footer--message"));
  EXPECT_EQ(View->Spawner()->Footer().Text(), ui::ScreenPanel::CloseFooter);

  runner.Screens().Apply(game::ScreenInput::Cancel, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_FALSE(View->Spawner()->Visible());
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::None));
}

TEST_F(ScreensRun, TheTreeHidesTheWorldLayersUntilItIsLeftOrTheViewGoes) {
  Start(true);
  SimRunner& runner = *Runner();
  auto* panel = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
  ASSERT_NE(panel, nullptr);
  // An element of the test's own on the station label layer; whether it is displayed tells whether
  // the world layers are hidden.
  auto& labels = ui::UiLayers::Add(panel->Root(), std::make_unique<platform::ui::Element>(),
                                   ui::UiLayer::StationLabels);
  // Reads the resolved style, which follows a change after a step.
  const auto shown = [&labels] {
    return labels.Resolved().DisplayMode == platform::ui::Display::Flex;
  };
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(shown());
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(View->WorldHidden());
  EXPECT_FALSE(shown());
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_FALSE(View->WorldHidden());
  EXPECT_TRUE(shown());
  // Opened once more, so that the view is switched off while it is hiding the layers.
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_FALSE(shown());
  // No closing input comes this time: the view has to give the layers back by itself, or they
  // would stay hidden with nobody left to show them.
  View->SetEnabled(false);
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(shown());
}

// On touch the screens keep to the gameplay area inside the safe area.
TEST_F(ScreensRun, OnTouchTheScreensFitTheSafeArea) {
  Start(true);
  auto* panel = platform::Objects::FindFirst<platform::ui::ScreenPanel>();
  ASSERT_NE(panel, nullptr);
  platform::ui::Element* screens = panel->Root().Find("screens");
  ASSERT_NE(screens, nullptr);
  Backend->Step(kFrame, 2);
  EXPECT_EQ(screens->Layout().X, 0.0f);
  // A tenth of the width is cut off on each side: on a screen 1000 wide the area starts at 100 and
  // is 800 wide.
  Backend->SetSafeArea({static_cast<float>(platform::Screen::Width()) * 0.1f, 0.0f,
                        static_cast<float>(platform::Screen::Width()) * 0.8f,
                        static_cast<float>(platform::Screen::Height())});
  // The safe area counts on touch, so the preview of touch mode is switched on with it. The checks
  // compare with zero and with the root's width and thus do not depend on the panel's scale.
  game::MobileInputMode::SetPreview(true);
  Backend->Step(kFrame, 3);
  EXPECT_GT(screens->Layout().X, 0.0f);
  EXPECT_LT(screens->Layout().Width, panel->Root().Layout().Width);
}

// In the hub the tree is browsed over a detached run of the claimed class;
// losing the class closes it and shows the world again.
TEST_F(ScreensRun, TheHubBrowsesTheClaimedClasssTreeUntilTheClassIsLost) {
  StartHub();
  SimRunner& runner = *Runner();
  View = platform::Objects::FindFirst<ui::ScreensView>();
  ASSERT_NE(View, nullptr);
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_EQ(View->Tree(), nullptr);  // no class, no tree
  // Leaves the tree in the screen flow, which was entered although there was nothing to show, so
  // that the next Tree input opens it instead of closing it.
  runner.Screens().Apply(game::ScreenInput::Cancel, game::Service::None);
  bool queued = false;
  for (int f = 0; f < 30 && !queued; ++f) {
    queued = runner.Queue(sim::PlayerAction::ClaimClass(sim::ClassId::Stormcaller));
    Backend->Step(kFrame);
  }
  ASSERT_TRUE(queued);
  Backend->Step(kFrame, 4);
  // HubClass holds the class as a number: 2 after claiming Stormcaller, and -1 below for no class.
  ASSERT_EQ(runner.Loop()->World().FindPlayer(runner.PlayerId())->HubClass, 2);
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  ui::TreeScreen* tree = View->Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->Visible());
  EXPECT_TRUE(tree->BrowseOnly());
  EXPECT_TRUE(View->WorldHidden());
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::Tree));
  // Written straight into the hub's world, as no action is needed to test what the view does about
  // it.
  runner.Loop()->World().FindPlayer(runner.PlayerId())->HubClass = -1;
  Backend->Step(kFrame, 2);
  // The flow itself must leave the tree, not just the view, or the runner would still count a
  // screen as open. The tree screen is hidden but kept, so the pointer is still good.
  EXPECT_EQ(runner.Screens().Current(), RunScreen::None);
  EXPECT_FALSE(tree->Visible());
  EXPECT_FALSE(View->WorldHidden());
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::None));
}

// The tree key's screen is the skill tree: a node planned and confirmed on
// it is learned through the runner's queue.
TEST_F(ScreensRun, TheTreeScreenShowsOverThePracticeRunAndLearnsWhatIsConfirmed) {
  Start(true);
  SimRunner& runner = *Runner();
  Backend->Step(kFrame, 2);
  ASSERT_NE(View->Tree(), nullptr);
  const auto displayed = [this] {
    return View->Tree()->Resolved().DisplayMode != platform::ui::Display::None;
  };
  EXPECT_FALSE(displayed());
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(displayed());

  const sim::RunState* run = runner.Loop()->World().Run.get();
  const sim::RunPlayer* member = sim::RunState::For(run, runner.PlayerId());
  ASSERT_NE(member, nullptr);
  const sim::SkillTree& tree = *run->Tree;
  const sim::SkillNode* start = tree.Get(tree.StartFor(member->Class));
  ASSERT_NE(start, nullptr);
  // Looks for a node next to the class's start that is not learned yet, as one that can be learned
  // now; -1 means there was none.
  std::int32_t next = -1;
  for (std::int32_t id : start->Neighbours)
    if (std::find(member->Learned.begin(), member->Learned.end(), id) == member->Learned.end()) {
      next = id;
      break;
    }
  ASSERT_NE(next, -1);
  // Click only plans the node. Confirm queues the learning, and the world has it some frames
  // later.
  View->Tree()->Click(next);
  View->Tree()->Confirm();
  Backend->Step(kFrame, 6);
  // Looked up again, because the steps may have replaced the run state the earlier pointer led to.
  member = sim::RunState::For(runner.Loop()->World().Run.get(), runner.PlayerId());
  EXPECT_NE(std::find(member->Learned.begin(), member->Learned.end(), next), member->Learned.end());

  // The cancel key first drops a drag; only then may it close the tree.
  View->Tree()->BeginDrag(runner.Loop()->World().FindPlayer(runner.PlayerId())->Slots[0], 0, 10.0f,
                          10.0f);
  ASSERT_TRUE(View->Tree()->Dragging());
  // True means that the view used up the cancel key, here to drop the drag. The second call finds
  // no drag and returns false, which leaves the key to the screen flow.
  EXPECT_TRUE(View->ClaimCancel());
  EXPECT_FALSE(View->Tree()->Dragging());
  EXPECT_FALSE(View->ClaimCancel());
  EXPECT_TRUE(displayed());

  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  EXPECT_FALSE(displayed());
}

// When the runner's queue refuses a learn action, the screen says so and
// nothing is sent later: the plan waits for the next confirm.
TEST_F(ScreensRun, ARefusedQueueLeavesThePlanAndAsksToTryAgain) {
  Start(true);
  SimRunner& runner = *Runner();
  Backend->Step(kFrame, 2);
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame, 2);
  ui::TreeScreen& tree = *View->Tree();
  // Fetches the member anew on each call, so it can be asked again after steps.
  const auto learned = [&](std::int32_t id) {
    const sim::RunPlayer* member =
        sim::RunState::For(runner.Loop()->World().Run.get(), runner.PlayerId());
    return std::find(member->Learned.begin(), member->Learned.end(), id) != member->Learned.end();
  };
  const sim::RunState* run = runner.Loop()->World().Run.get();
  const sim::RunPlayer* member = sim::RunState::For(run, runner.PlayerId());
  const sim::SkillNode* start = run->Tree->Get(run->Tree->StartFor(member->Class));
  ASSERT_NE(start, nullptr);
  std::int32_t next = -1;
  for (std::int32_t id : start->Neighbours)
    if (!learned(id)) {
      next = id;
      break;
    }
  ASSERT_NE(next, -1);
  tree.Click(next);

  // While paused the runner's queue refuses actions, which is the refusal this test needs.
  runner.SetApplicationPaused(true);
  tree.Confirm();
  EXPECT_EQ(tree.MessageText().Text(), "One moment, then try again");
  EXPECT_NE(tree.MessageText().Resolved().DisplayMode, platform::ui::Display::None);
  runner.SetApplicationPaused(false);
  // As many frames as a confirmed learn is given elsewhere, so an action that was kept and sent
  // late would show up here.
  Backend->Step(kFrame, 6);
  EXPECT_FALSE(learned(next));
  // The same screen with the plan still on it, so the player need not pick the node again.
  ASSERT_EQ(View->Tree(), &tree);
  EXPECT_TRUE(tree.Plan().Contains(next));

  tree.Confirm();
  Backend->Step(kFrame, 6);
  EXPECT_TRUE(learned(next));
}

// A scene unload may destroy the runner before the interface: the view's
// teardown then leaves the runner alone.
TEST_F(ScreensRun, AViewTornDownAfterItsRunnerIsGoneLeavesTheRunnerAlone) {
  Start(true);
  // The runner goes first on purpose. The view's teardown must cope with its runner being gone.
  platform::Destroy(Runner()->GameObject());
  platform::Destroy(View->GameObject());
  Backend->Step(kFrame, 2);
  EXPECT_EQ(Runner(), nullptr);
  EXPECT_EQ(platform::Objects::FindFirst<ui::ScreensView>(), nullptr);
}

TEST_F(ScreensRun, ShopStraightToCardsEntersTheCardsAndTwoRefusalsLeaveTheSecond) {
  Start(true);
  SimRunner& runner = *Runner();
  Backend->Step(kFrame, 30);
  runner.Screens().Apply(game::ScreenInput::Interact, game::Service::Shop);
  Backend->Step(kFrame);
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::Shop));
  // Opening the shop notes the floor and room it was opened in, which the service marker later
  // compares with the current room.
  ASSERT_TRUE(View->ShopUsed().has_value());
  EXPECT_EQ(View->ShopUsed()->first, runner.Run()->Floor);
  EXPECT_EQ(View->ShopUsed()->second, runner.Run()->Room);

  // Two refusals in one tick: the second text stays.
  ASSERT_TRUE(runner.Queue(
      sim::PlayerAction::SpawnEnemies(sim::EnemyKind::Warden, sim::EnemyModifier::None, 1)));
  ASSERT_TRUE(runner.Queue(sim::PlayerAction::SellItem(0)));
  std::string footer;
  // Stops at the first frame that shows a message, when both refusals are in and the footer holds
  // the later one.
  for (int f = 0; f < 10; ++f) {
    Backend->Step(kFrame);
    if (View->Shop()->Footer().HasClass("panel-footer--message")) {
      footer = View->Shop()->Footer().Text();
      break;
    }
  }
  EXPECT_FALSE(footer.empty());
  EXPECT_NE(footer, ui::TreeScreenModel::RefuseText(15));  // the spawn's "Can't do that"

  // Goes from the shop to the cards without an empty screen between them. The enter motion must
  // play all the same, though a screen was already open.
  runner.Screens().Owe(sim::PickKind::Card);
  Backend->Step(kFrame);
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::Cards));
  EXPECT_TRUE(View->Cards()->Visible());
  EXPECT_FALSE(View->Shop()->Visible());
  EXPECT_TRUE(View->Cards()->HasClass("motion-enter"));
}

TEST_F(ScreensRun, ARerollRestartsThePreviewsAndTheSelectedCardIsHeard) {
  auto log = std::make_shared<FakePreviews::Log>();
  // The factory can be called for each scene that is dressed; all the fakes it makes write to the
  // one log.
  Start(true, [log] { return std::make_unique<FakePreviews>(log); });
  SimRunner& runner = *Runner();
  Backend->Step(kFrame, 30);
  sim::RunPlayer* member = sim::RunState::For(runner.Loop()->World().Run.get(), runner.PlayerId());
  ASSERT_NE(member, nullptr);
  // The hand is put straight into the run's state: three different abilities, one for each preview
  // slot.
  member->HandLevel = 2;
  member->Hand = {
      sim::Card(sim::CardKind::NewAbility, sim::AbilityId::Meteor, sim::FacetId::None, 0),
      sim::Card(sim::CardKind::NewAbility, sim::AbilityId::FrostNova, sim::FacetId::None, 0),
      sim::Card(sim::CardKind::NewAbility, sim::AbilityId::ArcBeam, sim::FacetId::None, 0)};
  runner.Screens().Owe(sim::PickKind::Card);
  Backend->Step(kFrame, 2);
  ASSERT_EQ(View->Shown(), static_cast<int>(RunScreen::Cards));
  EXPECT_EQ(log->Begun, 3);
  EXPECT_EQ(log->Ended, 3);  // staging starts from a clean slate
  EXPECT_EQ(log->Live, (std::array<bool, 3>{true, true, true}));
  View->Cards()->Select(1);
  Backend->Step(kFrame);
  EXPECT_EQ(log->Audible, (std::array<bool, 3>{false, true, false}));
  View->Cards()->Select(2);
  Backend->Step(kFrame);
  EXPECT_EQ(log->Audible, (std::array<bool, 3>{false, false, true}));
  // One for each selection. The steps in between add nothing, because a slot that is already
  // audible is not counted again.
  EXPECT_EQ(log->MadeAudible, 2);
  EXPECT_EQ(log->Begun, 3);  // selecting keeps them running

  member->HandRerolled = true;  // the hand key takes the reroll bit
  Backend->Step(kFrame);
  // The new hand ends the three old previews and begins three more, so both counts go from 3 to 6.
  EXPECT_EQ(log->Ended, 6);
  EXPECT_EQ(log->Begun, 6);

  // On touch only the selected card's preview runs, and none without one.
  game::MobileInputMode::SetPreview(true);
  Backend->Step(kFrame);
  // No card is selected at this point, so nothing runs until one is picked again.
  EXPECT_EQ(log->Live, (std::array<bool, 3>{false, false, false}));
  View->Cards()->Select(2);
  Backend->Step(kFrame);
  EXPECT_EQ(log->Live, (std::array<bool, 3>{false, false, true}));

  runner.Screens().Apply(game::ScreenInput::Cancel, game::Service::None);
  Backend->Step(kFrame);
  // Leaving the screen ends each slot once more: 6 and 3 make 9.
  EXPECT_EQ(log->Ended, 9);
}

TEST_F(ScreensRun, AnAbandonedRunShowsItsReportAndTheServiceVerdict) {
  // The archive client must point at the stub before the run ends and its report is sent.
  UseStub();
  Stub.Script({game_testing::Answer(200, R"({"status":"verified","rank":2})")});
  Start(false);
  Abandon();
  SimRunner& runner = *Runner();
  ASSERT_TRUE(runner.Run()->Over);
  EXPECT_EQ(runner.Screens().Current(), RunScreen::Summary);
  EXPECT_EQ(View->Shown(), static_cast<int>(RunScreen::Summary));
  ASSERT_TRUE(View->Summary() != nullptr && View->Summary()->Visible());
  // Drawn in the report's own sheet, not the toolkit's bare look.
  const auto reportSheet = platform::ui::StyleSheet::Load("styles/RunReport");
  ASSERT_NE(reportSheet, nullptr);
  // Compares by pointer, so it relies on Load handing out the same sheet that the panel uses.
  const auto sheets = View->Summary()->OwnerPanel()->StyleSheets();
  EXPECT_NE(std::find(sheets.begin(), sheets.end(), reportSheet), sheets.end());
  EXPECT_TRUE(runner.ScreenOpen());
  ASSERT_TRUE(View->Report().has_value());
  EXPECT_TRUE(View->Report()->RankedEligible);
  // Kept to compare at the end: the view must not take a second report while the summary stays
  // open.
  const std::string id = View->Report()->RunId;
  EXPECT_EQ(View->ArchiveStatus(), ui::ScreensView::UploadingText);
  StepUntilStatusChanges(std::string(ui::ScreensView::UploadingText));
  // The rank comes from the scripted answer. A verdict also takes the run off the pending list, so
  // it is not sent again.
  EXPECT_EQ(View->ArchiveStatus(), "Saved locally \u00B7 Verified (rank 2)");
  EXPECT_EQ(game::RunArchiveStore::ServiceStatus(id).Status, "verified");
  EXPECT_TRUE(game::RunArchiveStore::Pending().empty());
  EXPECT_EQ(View->Report()->RunId, id);  // taken once
}

// A development build without the service option keeps the report only in
// the ledger.
TEST_F(ScreensRun, ADevelopmentBuildWithoutTheServiceKeepsTheRunInTheLedger) {
  // In other builds the run would be published, and this test's expectations would not hold.
  if (game::RunRecordingFiles::ThisBuild != net::RunBuildKind::Development)
    GTEST_SKIP() << "a release build publishes to the default service";
  Start(false);
  Abandon();
  ASSERT_TRUE(View->Report().has_value());
  EXPECT_FALSE(View->Report()->RankedEligible);
  EXPECT_EQ(View->ArchiveStatus(), ui::ScreensView::LedgerText);
  // Nothing waits for upload, yet the ledger has the one run.
  EXPECT_TRUE(game::RunArchiveStore::Pending().empty());
  EXPECT_EQ(game::RunArchiveStore::List().size(), 1u);
}

// A practice run that ends keeps no report.
TEST_F(ScreensRun, APracticeRunIsNeverSaved) {
  Start(true);
  SimRunner& runner = *Runner();
  // Does not use the fixture's Abandon, because that waits for the summary, and a practice run
  // goes back to the hub instead.
  bool queued = false;
  for (int f = 0; f < 60 && !queued; ++f) {
    queued = runner.Queue(sim::PlayerAction::Abandon());
    Backend->Step(kFrame);
  }
  ASSERT_TRUE(queued);
  // Asks for the runner on each pass, since loading the hub replaces it. The reference taken at
  // the start must not be used from here on.
  for (int f = 0; f < 120 && Runner()->Mode() != game::SceneMode::Hub; ++f) Backend->Step(kFrame);
  EXPECT_EQ(Runner()->Mode(), game::SceneMode::Hub);
  EXPECT_TRUE(game::RunArchiveStore::List().empty());
}

TEST_F(ScreensRun, ARejectionShowsTheServiceReason) {
  UseStub();
  // The error text in the answer is what the status line has to repeat. A rejection is a verdict
  // too and is stored as such.
  Stub.Script({game_testing::Answer(422, R"({"error":"The recording does not replay."})")});
  Start(false);
  Abandon();
  StepUntilStatusChanges(std::string(ui::ScreensView::UploadingText));
  EXPECT_EQ(View->ArchiveStatus(),
            "Saved locally \u00B7 Global archive: The recording does not replay.");
  EXPECT_EQ(game::RunArchiveStore::ServiceStatus(View->Report()->RunId).Status, "rejected");
}

TEST_F(ScreensRun, AServiceThatIsDownLeavesTheRunQueued) {
  UseStub();
  // The client already has the address, so its attempts find nobody there. With no waits between
  // them they are soon used up.
  Stub.Stop();
  Start(false);
  Abandon();
  StepUntilStatusChanges(std::string(ui::ScreensView::UploadingText));
  const std::string status = View->ArchiveStatus();
  // A result of 0 means that the text starts with "Archive: ". The reason in the middle can vary,
  // so just the two ends are checked.
  EXPECT_EQ(status.rfind("Archive: ", 0), 0u) << status;
  EXPECT_NE(status.find(" \u00B7 Return to hub is available."), std::string::npos) << status;
  // Unlike a verdict, a failed connection leaves the run on the pending list for a later try.
  EXPECT_EQ(game::RunArchiveStore::Pending().size(), 1u);
}

}  // namespace

// The service marker of a shop or rest room: shown once the room is cleared
// and its service beat has shown; the shop's turns used once its screen was
// opened in that floor and room, so the next room is ready again.
TEST(ScreensMarker, TheShopMarkerIsUsedOnlyInTheRoomItsScreenWasOpenedIn) {
  using ui::MarkerState;
  // The marker's state follows from the values passed in, so a bare run state will do and no scene
  // is needed.
  sim::RunState run(nullptr, nullptr);
  run.Current.Reward = sim::RoomReward::Shop;
  run.Phase = sim::RoomPhase::Cleared;
  run.Floor = 2;
  run.Room = 3;
  sim::RunPlayer member;
  // Pairs of floor and room. The run stands at floor 2, room 3, so the first matches it and the
  // second is an earlier room on the same floor.
  const std::optional<std::pair<int, int>> here = std::make_pair(2, 3);
  const std::optional<std::pair<int, int>> earlier = std::make_pair(2, 1);
  // Captures the run and the member by reference, so the changes below take effect on the next
  // call.
  const auto state = [&](bool beat, const std::optional<std::pair<int, int>>& used) {
    return ui::ScreensView::ServiceMarkerState(run, &member, beat, used);
  };
  EXPECT_EQ(state(true, std::nullopt), MarkerState::Ready);
  EXPECT_EQ(state(true, here), MarkerState::Used);
  EXPECT_EQ(state(true, earlier), MarkerState::Ready);
  EXPECT_EQ(state(false, here), MarkerState::Hidden);
  // The mark still says room 3, so in room 4 the shop is ready again without anyone clearing the
  // mark.
  run.Room = 4;
  EXPECT_EQ(state(true, here), MarkerState::Ready);
  run.Phase = sim::RoomPhase::Fighting;
  EXPECT_EQ(state(true, std::nullopt), MarkerState::Hidden);
  run.Phase = sim::RoomPhase::Cleared;
  // The end of the run hides the marker even in a cleared room. It is set back below for the cases
  // that follow.
  run.Over = true;
  EXPECT_EQ(state(true, std::nullopt), MarkerState::Hidden);
  run.Over = false;

  // A rest room is used once the member rested; the shop mark means nothing.
  run.Current.Reward = sim::RoomReward::Rest;
  // Back in room 3, so that the shop mark would match if a rest room looked at it.
  run.Room = 3;
  EXPECT_EQ(state(true, here), MarkerState::Ready);
  member.Rested = true;
  EXPECT_EQ(state(true, std::nullopt), MarkerState::Used);
  // Without a member nobody can have rested, so the marker shows as ready.
  EXPECT_EQ(ui::ScreensView::ServiceMarkerState(run, nullptr, true, std::nullopt),
            MarkerState::Ready);
  run.Current.Reward = sim::RoomReward::None;
  // A room without a service has no marker, although it is cleared and the beat has shown.
  run.Room = 1;
  EXPECT_EQ(state(true, here), MarkerState::Hidden);
}

TEST_F(ScreensRun, APracticeRoomShowsNoServiceMarkerEvenOnceTheShopWasOpened) {
  Start(true);
  SimRunner& runner = *Runner();
  Backend->Step(kFrame, 30);
  ASSERT_NE(View->Marker(), nullptr);
  EXPECT_EQ(View->MarkerShown(), ui::MarkerState::Hidden);
  runner.Screens().Apply(game::ScreenInput::Interact, game::Service::Shop);
  Backend->Step(kFrame);
  // The shop's use is noted in practice as well, yet the marker stays hidden and does not turn to
  // used.
  ASSERT_TRUE(View->ShopUsed().has_value());
  EXPECT_EQ(View->MarkerShown(), ui::MarkerState::Hidden);
}
