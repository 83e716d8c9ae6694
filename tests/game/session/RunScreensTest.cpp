// The runner's frame logic around the run screens: the cancel key, the tree
// key in the hub, whom a fallen player watches, the practice run's way home,
// the restarts and the hub's companions.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/overlays/UiSounds.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/session/GameScenes.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/sys/Log.h"
#include "sim/Simulation.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::RunScreen;
using game::SimRunner;
using sim::ClassId;

// One frame in seconds, used both for platform steps and for frames run directly on a runner.
constexpr double kFrame = 1.0 / 60.0;

// Keys pressed for the coming frame; the runner takes them.
class KeyInput final : public game::LocalInput {
 public:
  // Only the held buttons come from the test. The aim goes back unchanged, and the remaining
  // fields are left empty.
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, Held, std::nullopt, {});
  }
  sim::PlayerCommand ReadCommand(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                                 bool blockCombat, bool neutral) override {
    // Counts the neutral reads and leaves the work to the base class, so a test can tell a frame
    // whose input was dropped from one that was read live.
    if (neutral) ++NeutralReads;
    return LocalInput::ReadCommand(playerId, camera, currentAim, blockCombat, neutral);
  }
  // Not taken by reading, unlike the three keys below: it stays set until the test puts None back,
  // and a further frame would see another press.
  sim::Buttons PressedThisFrame() const override { return Pressed; }
  // The exchange returns the flag and clears it in one go, so a key set once acts once. A flag
  // still true after a step means that nobody asked for it.
  bool TakeTree() override { return std::exchange(Tree, false); }
  bool TakeInteract() override { return std::exchange(Interact, false); }
  bool TakeCancel() override { return std::exchange(Cancel, false); }

  bool Tree = false;
  bool Interact = false;
  bool Cancel = false;
  sim::Buttons Pressed = sim::Buttons::None;
  sim::Buttons Held = sim::Buttons::None;
  int NeutralReads = 0;
};

class RunScreensTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Set before the platform is made, so errors logged while the hub starts are collected too.
    _previousSink = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level == platform::LogLevel::Error) Errors.push_back(entry.Message);
    });
    Backend = std::make_unique<platform::Platform>();
    // The factory runs when a scene is built, which makes Builds a count of scene builds. It hands
    // out the same KeyInput each time, so the keys a test sets still reach the runner after a
    // scene change.
    game::GameScenes::Register(game_testing::OpenHub(), [this] {
      ++Builds;
      return Keys;
    });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    // Added after the hub has started, so Cues holds only what is played from here on.
    _cues = game::UiSounds::AddPlayed([this](game::UiCue cue) { Cues.push_back(cue); });
  }
  void TearDown() override {
    game::UiSounds::RemovePlayed(_cues);
    // The platform goes while the test's sink is still in place. The sink captures this fixture,
    // so it is replaced before the fixture ends.
    Backend.reset();
    platform::Log::SetSink(_previousSink);
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }

  // The class is claimed before the run starts, and one frame is stepped so that the loaded scene
  // stands. A runner reference taken before this call belongs to the scene just left and must not
  // be used again.
  SimRunner& StartRun(ClassId cls = ClassId::Pyromancer) {
    game::RunLaunch::Claim(cls);
    game::RunLaunch::StartRun();
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 1);
    return Runner();
  }
  // Looked up afresh each time, since a scene load brings a new runner. Finding two would mean
  // that the old scene was still standing.
  static SimRunner& Runner() {
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }
  // Steps until the floor intro lets go.
  void PastTheIntro(SimRunner& runner) {
    // Two thousand frames are about 33 seconds, a bound that turns an intro without an end into a
    // failed check.
    for (int f = 0; f < 2000 && runner.FloorIntroHeld(); ++f) Backend->Step(kFrame, 1);
    ASSERT_FALSE(runner.FloorIntroHeld());
  }
  void Abandon(SimRunner& runner) {
    // The action is queued again each frame until the run is over, for at most a second, so it
    // does not matter in which frame it takes hold.
    for (int f = 0; f < 60 && !runner.Run()->Over; ++f) {
      runner.Queue(sim::PlayerAction::Abandon());
      Backend->Step(kFrame, 1);
    }
    ASSERT_TRUE(runner.Run()->Over);
  }

  std::shared_ptr<KeyInput> Keys = std::make_shared<KeyInput>();
  std::unique_ptr<platform::Platform> Backend;
  std::vector<std::string> Errors;
  std::vector<game::UiCue> Cues;
  int Builds = 0;

 private:
  platform::Log::Sink _previousSink;
  int _cues = 0;
};

// Players 1 to 4 of a four-seat run, the listed ones alive.
class FourSeats {
 public:
  FourSeats() : _sim(sim::RoomShape::Empty(), 7) {
    const std::vector<ClassId> classes(4, ClassId::Pyromancer);
    _sim.StartRun(7, classes);
  }
  // Full health or zero is written straight into the world and no step is run, so nothing in the
  // simulation reacts. There is only one world: a later call also changes what an earlier
  // reference shows.
  const sim::SimWorld& Living(std::initializer_list<int> alive) {
    for (const auto& player : _sim.World().Players) {
      const bool lives = std::find(alive.begin(), alive.end(), player->Id) != alive.end();
      player->Health = lives ? player->MaxHealth : sim::SimScalar::Zero;
    }
    return _sim.World();
  }

 private:
  sim::Simulation _sim;
};

TEST(WatchAfter, PicksTheNextLivingPlayerAndWrapsAndCyclesAllWhenNobodyLives) {
  FourSeats seats;
  // The search starts after the given player: from 3 the next living one is 4. With 4 down as well
  // it wraps round to 1, and when only 3 lives it comes back to 3.
  EXPECT_EQ(SimRunner::WatchAfter(seats.Living({1, 2, 4}), 3), 4);
  EXPECT_EQ(SimRunner::WatchAfter(seats.Living({1, 2}), 3), 1);
  EXPECT_EQ(SimRunner::WatchAfter(seats.Living({3}), 3), 3);
  const sim::SimWorld& none = seats.Living({});
  // Zero is nobody's id, so the first pick is player 1. With nobody alive the search still moves
  // on, through 4 and back to 1, and does not stick.
  int watched = 0;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) order.push_back(watched = SimRunner::WatchAfter(none, watched));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1}));
  sim::Simulation empty(sim::RoomShape::Empty(), 1);
  // A world without players returns the id it was given, here 0.
  EXPECT_EQ(SimRunner::WatchAfter(empty.World(), 0), 0);
}

TEST(OwedPick, NothingIsOwedWhileSpectatingAfterTheRunOrBeforeThePayBeat) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 3);
  const std::vector<ClassId> one{ClassId::Cryomancer};
  sim::RunState& run = simulation.StartRun(3, one);
  sim::RunPlayer* member = run.For(1);
  ASSERT_NE(member, nullptr);
  // Level 2's card owed.
  member->Level = 2;
  member->PendingCards = 1;
  // The one case in which a card is owed. Each line below changes a single condition, and that
  // alone must turn the answer to None.
  EXPECT_EQ(game::ScreenFlow::OwedPick(&run, member, true, false), sim::PickKind::Card);
  EXPECT_EQ(game::ScreenFlow::OwedPick(&run, member, false, false), sim::PickKind::None);
  EXPECT_EQ(game::ScreenFlow::OwedPick(&run, member, true, true), sim::PickKind::None);
  EXPECT_EQ(game::ScreenFlow::OwedPick(&run, nullptr, true, false), sim::PickKind::None);
  run.Over = true;
  EXPECT_EQ(game::ScreenFlow::OwedPick(&run, member, true, false), sim::PickKind::None);
}

TEST_F(RunScreensTest, AFallenPlayerWatchesTheLivingAndAPrimaryPressMovesOn) {
  SimRunner& runner = StartRun();
  PastTheIntro(runner);
  sim::SimWorld& world = runner.Loop()->World();
  EXPECT_FALSE(runner.Fallen());
  EXPECT_FALSE(runner.Observing());
  // Frames held by the intro may have been read as neutral as well, so later counts are compared
  // with this base and not with zero.
  const int heldByTheIntro = Keys->NeutralReads;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(Keys->NeutralReads, heldByTheIntro) << "a living player's input is read live";
  // Health is written directly, and the checks below follow without a frame: falling is worked out
  // from the world when asked.
  world.FindPlayer(1)->Health = sim::SimScalar::Zero;
  EXPECT_TRUE(runner.Fallen());
  EXPECT_TRUE(runner.Observing());
  EXPECT_EQ(runner.Watching(), 2);
  // Watching, the input is read once a frame as neutral, dropping its latches.
  Backend->Step(kFrame, 1);
  EXPECT_EQ(Keys->NeutralReads, heldByTheIntro + 1);
  Keys->Pressed = sim::Buttons::Primary;
  Backend->Step(kFrame, 1);
  Keys->Pressed = sim::Buttons::None;
  // The press moves the watch from 2 to 3, the next living player.
  EXPECT_EQ(runner.Watching(), 3);
  // A watched player who falls hands the camera to the first living one.
  world.FindPlayer(3)->Health = sim::SimScalar::Zero;
  // Player 4 is the next after 3, but losing the watched player starts again from the lowest
  // living id, which is 2 while 1 is down.
  EXPECT_EQ(runner.Watching(), 2);
  // A press while a screen is open watches nobody new.
  runner.Screens().Apply(game::ScreenInput::Bench, game::Service::None);
  Keys->Pressed = sim::Buttons::Primary;
  Backend->Step(kFrame, 1);
  Keys->Pressed = sim::Buttons::None;
  EXPECT_EQ(runner.Watching(), 2);
  // With everybody down the local player is no longer fallen.
  for (const auto& player : world.Players) player->Health = sim::SimScalar::Zero;
  EXPECT_FALSE(runner.Fallen());
}

TEST_F(RunScreensTest, AnOpenRunScreenHoldsEveryButtonButDash) {
  SimRunner& runner = StartRun();
  PastTheIntro(runner);
  const sim::Buttons all =
      sim::Buttons::Primary | sim::Buttons::SlotQ | sim::Buttons::Ultimate | sim::Buttons::Dash;
  // Left set for the whole test, so a change in the result comes from the runner's filter and not
  // from the input.
  Keys->Pressed = Keys->Held = all;
  EXPECT_EQ(runner.LocalPresses(), all);
  EXPECT_EQ(runner.ReadCommands()->front().Held, all);
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  ASSERT_EQ(runner.Screens().Current(), RunScreen::Tree);
  EXPECT_EQ(runner.LocalPresses(), sim::Buttons::Dash);
  EXPECT_EQ(runner.ReadCommands()->front().Held, sim::Buttons::Dash);
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  ASSERT_EQ(runner.Screens().Current(), RunScreen::None);
  // The buttons were masked and not cleared: with the tree closed, the same held buttons come
  // through in full again.
  EXPECT_EQ(runner.ReadCommands()->front().Held, all);
}

TEST_F(RunScreensTest, TheCancelKeyClosesScreensAndOnTheSummaryOpensThePauseMenu) {
  SimRunner& runner = StartRun();
  PastTheIntro(runner);
  game::PauseMenu& menu = runner.Overlays().Menu();
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  EXPECT_TRUE(runner.ScreenOpen());
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(runner.Screens().Current(), RunScreen::None);
  // One press does one thing: it closed the tree and must not open the menu as well.
  EXPECT_FALSE(menu.IsOpen());

  // With no screen open the cancel key opens the menu, and again goes back.
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(menu.Page(), game::MenuPage::Main);
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  EXPECT_FALSE(menu.IsOpen());
  // This is the whole list since the hub started. Opening and closing the tree and opening the
  // menu played no cue; only going back out of the menu did.
  EXPECT_EQ(Cues, std::vector<game::UiCue>{game::UiCue::Back});

  // A panel that claims the key keeps it from the screens and the menu.
  runner.Screens().Apply(game::ScreenInput::Bench, game::Service::None);
  int claims = 0;
  // Claims each press it is asked about and counts the asking, so one press must give exactly one
  // claim.
  runner.ClaimCancel = [&claims] { return ++claims > 0; };
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(runner.Screens().Current(), RunScreen::Bench);
  // Removed because it refers to a local counter and would go on taking the cancel presses tested
  // below.
  runner.ClaimCancel = {};
  runner.Screens().Apply(game::ScreenInput::Bench, game::Service::None);

  // The summary waits for the run-end presentation.
  bool ready = false;
  runner.RunEndPresentationReady = [&ready] { return ready; };
  Abandon(runner);
  Backend->Step(kFrame, 2);
  // The run is over, but the summary stays away while the presentation reports that it is not
  // ready.
  EXPECT_EQ(runner.Screens().Current(), RunScreen::None);
  ready = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(runner.Screens().Current(), RunScreen::Summary);
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  // The summary is not closed by the cancel key as the other screens are; it stays up with the
  // menu opened over it.
  EXPECT_EQ(runner.Screens().Current(), RunScreen::Summary);
  EXPECT_EQ(menu.Page(), game::MenuPage::Main);

  runner.ReturnToHub();
  // The screen closes within the call, while the scene itself changes only with the next frame.
  EXPECT_EQ(runner.Screens().Current(), RunScreen::None);
  Backend->Step(kFrame, 1);
  EXPECT_EQ(platform::Scenes::ActiveName(), SimRunner::HubSceneName);
}

TEST_F(RunScreensTest, AnOpenHubPanelTakesTheCancelKeyFirst) {
  SimRunner& hub = Runner();
  // Both panels are marked open, and a single press has to close them together without reaching
  // the pause menu.
  hub.Overlays().CompanionsPanel = true;
  hub.Overlays().HubPanel = true;
  Keys->Cancel = true;
  Backend->Step(kFrame, 1);
  EXPECT_FALSE(hub.Overlays().Any());
  EXPECT_FALSE(hub.Overlays().Menu().IsOpen());
}

TEST_F(RunScreensTest, TheHubTreeKeyNeedsAClass) {
  SimRunner& hub = Runner();
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(hub.Screens().Current(), RunScreen::None);
  // Any class will do here; -1 further down takes it away again.
  hub.Loop()->World().FindPlayer(hub.PlayerId())->HubClass = 1;
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(hub.Screens().Current(), RunScreen::Tree);
  hub.Loop()->World().FindPlayer(hub.PlayerId())->HubClass = -1;
  // No key is pressed in this frame: the tree closes by itself once the class is gone.
  Backend->Step(kFrame, 1);
  EXPECT_EQ(hub.Screens().Current(), RunScreen::None);
}

TEST_F(RunScreensTest, AFinishedPracticeRunLoadsTheHubExactlyOnce) {
  game::RunLaunch::Claim(ClassId::Stormcaller);
  game::RunLaunch::StartPractice();
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(kFrame, 1);
  SimRunner& practice = Runner();
  ASSERT_NE(practice.Run()->Practice, nullptr);
  PastTheIntro(practice);
  const int before = Builds;
  for (int f = 0; f < 60 && !practice.Run()->Over; ++f) {
    practice.Queue(sim::PlayerAction::Abandon());
    // The frame that ends it runs on: more frames of the same scene would
    // each ask for the hub.
    practice.RunFrame(static_cast<float>(kFrame));
    // Both frames run directly on the runner, so the platform has no chance to change the scene
    // between them and the second sees a run that is already over.
    practice.RunFrame(static_cast<float>(kFrame));
  }
  ASSERT_TRUE(practice.Run()->Over);
  // A practice run ends without the summary and goes straight to the hub.
  EXPECT_EQ(practice.Screens().Current(), RunScreen::None);
  Backend->Step(kFrame, 10);
  EXPECT_EQ(platform::Scenes::ActiveName(), SimRunner::HubSceneName);
  // Ten frames later the count has grown by one, so repeated requests for the hub led to a single
  // build.
  EXPECT_EQ(Builds, before + 1);
}

TEST_F(RunScreensTest, PracticePropsInReachArePromptedAndTheInteractKeyUsesThem) {
  game::RunLaunch::Claim(ClassId::Pyromancer);
  game::RunLaunch::StartPractice();
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(kFrame, 1);
  SimRunner& practice = Runner();
  PastTheIntro(practice);
  // Past the room's first tick, whose start closes service screens.
  Backend->Step(kFrame, 4);
  sim::SimWorld& world = practice.Loop()->World();
  const game::PracticeInteract::Geometry& props =
      game::PracticeInteract::GeometryFor(practice.Run()->Layout);
  // Places the player by writing the position, then runs a frame so that the prompt is worked out
  // from there.
  const auto standAt = [&](int prop) {
    world.FindPlayer(practice.PlayerId())->Position = props.Position(prop);
    Backend->Step(kFrame, 1);
  };
  constexpr int kLever = 4, kSpawner = 5, kRack = 6;
  standAt(kSpawner);
  EXPECT_EQ(practice.PracticePrompt().Prop, game::PracticeProp::Spawner);
  EXPECT_EQ(practice.Prompt(), game::Service::Spawner);
  Keys->Interact = true;
  Backend->Step(kFrame, 1);
  // Still true would mean that the runner never asked for the key.
  EXPECT_FALSE(Keys->Interact);
  EXPECT_EQ(practice.Prompt(), game::Service::Spawner);
  EXPECT_EQ(practice.Screens().Current(), RunScreen::Spawner);
  // The tree key shows the bench in practice.
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(practice.Screens().Current(), RunScreen::Bench);
  Keys->Tree = true;
  Backend->Step(kFrame, 1);
  EXPECT_EQ(practice.Screens().Current(), RunScreen::None);

  standAt(kRack);
  EXPECT_EQ(practice.Prompt(), game::Service::Rack);
  standAt(kLever);
  EXPECT_EQ(practice.PracticePrompt().Prop, game::PracticeProp::Lever);
  // The lever is prompted as a prop but offers no service, so the interact key opens no screen and
  // flips NoCooldowns in the run.
  EXPECT_EQ(practice.Prompt(), game::Service::None);
  const bool before = practice.Run()->Practice->NoCooldowns;
  Keys->Interact = true;
  Backend->Step(kFrame, 4);
  EXPECT_NE(practice.Run()->Practice->NoCooldowns, before);
  EXPECT_EQ(practice.Screens().Current(), RunScreen::None);
}

TEST_F(RunScreensTest, ASoloRunRestartsOnANewSeedOrTheSameOne) {
  SimRunner& first = StartRun(ClassId::Cryomancer);
  // Half a second of play lifts the tick well above zero; otherwise a lower tick after the restart
  // would prove nothing.
  Backend->Step(kFrame, 30);
  // Seed and tick are copied because the first runner goes with its scene when the run restarts.
  const std::int32_t seed = first.Run()->RunSeed;
  const int tick = first.Loop()->World().Tick;
  first.SameSeed();
  Backend->Step(kFrame, 1);
  SimRunner& again = Runner();
  EXPECT_LT(again.Loop()->World().Tick, tick);  // a fresh scene
  EXPECT_EQ(platform::Scenes::ActiveName(), SimRunner::RunSceneName);
  EXPECT_EQ(again.Run()->RunSeed, seed);
  EXPECT_EQ(again.Run()->Players.front()->Class, ClassId::Cryomancer);
  Backend->Step(kFrame, 30);
  again.NewRun();
  Backend->Step(kFrame, 1);
  SimRunner& next = Runner();
  EXPECT_LT(next.Loop()->World().Tick, tick);
  EXPECT_EQ(next.Run()->Players.front()->Class, ClassId::Cryomancer);
  // The new seed is checked against the one the launch recorded. It is not required to differ from
  // the old seed.
  EXPECT_EQ(next.Run()->RunSeed, game::RunLaunch::LastSeed());
  EXPECT_GE(next.Run()->RunSeed, 0);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(RunScreensTest, CompanionsAreChosenInTheHubOnly) {
  SimRunner& hub = Runner();
  EXPECT_TRUE(hub.CanConfigureBots());
  EXPECT_TRUE(hub.SelectBot(3, static_cast<int>(ClassId::Stormcaller),
                            static_cast<int>(sim::BotTheme::Support)));
  const sim::BotChoice chosen = hub.BotChoiceFor(3);
  EXPECT_EQ(chosen.Loadout.Class, ClassId::Stormcaller);
  EXPECT_EQ(chosen.Loadout.Theme, sim::BotTheme::Support);
  EXPECT_EQ(chosen.Generation, game::RunLaunch::LocalBotChoices().For(3).Generation);
  // There is no seat 5 to fill, so the choice is refused; seat 1 is the local player's own and
  // holds no companion.
  EXPECT_FALSE(hub.SelectBot(5, 0, 0));
  EXPECT_FALSE(hub.BotChoiceFor(1).Present());
  EXPECT_EQ(hub.BotNameForSeat(2),
            game::PlayerNames::PartyBotName(game::PlayerNames::SoloBotNameSeed(), 2));

  SimRunner& run = StartRun();
  EXPECT_FALSE(run.CanConfigureBots());
  EXPECT_FALSE(run.SelectBot(2, 0, 0));
  EXPECT_FALSE(run.BotChoiceFor(3).Present());
  // Players counts from 0, so index 2 is seat 3. The class chosen in the hub came along, although
  // the run itself reports no choice for that seat and accepts none.
  EXPECT_EQ(run.Run()->Players[2]->Class, ClassId::Stormcaller);
}

TEST_F(RunScreensTest, TheServiceFootprintIsACircleAboutTheServicePointWithoutABox) {
  const SimRunner& hub = Runner();
  EXPECT_EQ(hub.ServicePoint(), sim::Vec2::Zero);
  // Without a service box the footprint falls back to a circle of radius 0.5 about the service
  // point, which is the origin in this hub.
  EXPECT_EQ(hub.ServiceFootprint(), game::Footprint::Circle(sim::Vec2::Zero, 0.5f));
  EXPECT_EQ(hub.Prompt(), game::Service::None);
  EXPECT_EQ(hub.PracticePrompt(), game::PracticePrompt::None);
}

}  // namespace
