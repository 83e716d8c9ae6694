// The runner's host-authority mode over the loopback party: the host's hub
// scene binds its world to the party's host session and steps it, a guest
// who is admitted gets a body beside the spawn, and the guest shows the
// host's hub without stepping it.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/hub/Interactables.h"
#include "game/party/RunLaunch.h"
#include "game/session/AuthorityGameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/recording/RunReport.h"
#include "net/transport/LoopbackParty.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/input/Key.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/game/session/TwoSeatHostRun.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;

using game_testing::StillInput;

class SimRunnerAuthorityTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    game_testing::OpenHostAndGuest(Loopback, Host, Guest);
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    // The start-up resets the hand-over; the party's hub comes after it.
    game::RunLaunch::SetAuthorityNetwork(Host);
    platform::Scenes::Load(SimRunner::HubSceneName);
    Backend->Step(1.0 / 60.0, 1);
  }
  void TearDown() override {
    GuestLoop.reset();
    Backend.reset();
    game::RunLaunch::Reset();
    Guest.reset();
    Host.reset();
    TempFolderTest::TearDown();
  }

  static SimRunner& Runner() {
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }

  // The host abandons its run; true once the action was taken.
  bool Abandon(SimRunner& run) {
    for (int f = 0; f < 120; ++f) {
      const bool queued = run.Queue(sim::PlayerAction::Abandon());
      Frame();
      if (queued) return true;
    }
    return false;
  }

  // One frame of 1/60 s on both machines.
  void Frame() {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    const double now = platform::Time::RealTime();
    Guest->Pump(now, 8);
    if (GuestLoop != nullptr && GuestLoop->RequiresGuestRebind()) GuestLoop.reset();
    if (GuestLoop == nullptr && Guest->World() != nullptr)
      GuestLoop = game::AuthorityGameLoop::Guest(Guest.get());
    if (GuestLoop != nullptr) GuestLoop->Advance(1.0f / 60.0f, now);
  }

  net::LoopbackParty Loopback{2, {}, 8192};
  std::shared_ptr<net::AuthorityGameNetwork> Host;
  std::unique_ptr<net::AuthorityGameNetwork> Guest;
  std::unique_ptr<game::AuthorityGameLoop> GuestLoop;
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(SimRunnerAuthorityTest, TheHostsHubSeatsAnAdmittedGuestAndTheGuestShowsIt) {
  SimRunner& runner = Runner();
  ASSERT_TRUE(runner.UsesAuthority());
  EXPECT_TRUE(runner.AuthorityHost());
  EXPECT_EQ(runner.AuthorityStateAgeMs(1.0), -1.0);
  ASSERT_NE(runner.Loop(), nullptr);
  EXPECT_EQ(&runner.Loop()->World(), Host->HostSession()->World());
  EXPECT_EQ(runner.Loop()->World().Players.size(), 1u);
  for (int f = 0; f < 240 && (GuestLoop == nullptr || GuestLoop->Loop().World().Players.size() < 2);
       ++f)
    Frame();
  const sim::SimWorld& hub = runner.Loop()->World();
  ASSERT_EQ(hub.Players.size(), 2u);
  const sim::PlayerState* guest = hub.FindPlayer(2);
  ASSERT_NE(guest, nullptr);
  // One metre along x from the hub's spawn (1, -4).
  EXPECT_EQ(guest->Position, sim::Vec2(sim::SimScalar(2), sim::SimScalar(-4)));
  ASSERT_NE(GuestLoop, nullptr);
  EXPECT_EQ(GuestLoop->Loop().World().Players.size(), 2u);
  EXPECT_FALSE(GuestLoop->Loop().OwnsSimulation());
  EXPECT_GT(hub.Tick, 0);
}

// The frames until the host's world shows a ping, or -1.
int FramesUntilPinged(const std::function<void()>& frame, const game::GameLoop& loop, int limit) {
  for (int f = 0; f < limit; ++f) {
    frame();
    for (const sim::SimEvent& e : loop.FrameEvents())
      if (e.Type == sim::SimEventType::Pinged) return f;
  }
  return -1;
}

TEST_F(SimRunnerAuthorityTest, TheHostsPingReachesItsWorldAndItsPauseSuspendsItsSeat) {
  SimRunner& runner = Runner();
  ASSERT_TRUE(runner.AuthorityHost());
  // The host predicts nothing, so it has no correction to report.
  EXPECT_FALSE(runner.AuthorityWorstCorrection().has_value());
  // Once the hub's first frames have bound the host's actions to its context.
  for (int f = 0; f < 10; ++f) Frame();
  const sim::PlayerAction ping = sim::PlayerAction::Ping(sim::Callout::Rally, sim::Vec2::Zero);
  ASSERT_TRUE(runner.QueuePing(ping));
  EXPECT_GE(FramesUntilPinged([this] { Frame(); }, *runner.Loop(), 30), 0);
  // Only pings go through the ping queue.
  EXPECT_FALSE(runner.QueuePing(sim::PlayerAction::Abandon()));
  // In the background the host's seat is suspended and nothing is pinged.
  runner.SetApplicationPaused(true);
  EXPECT_TRUE(Host->HostSuspended());
  EXPECT_FALSE(runner.QueuePing(ping));
  Frame();
  runner.SetApplicationPaused(false);
  EXPECT_FALSE(Host->HostSuspended());
  ASSERT_TRUE(runner.QueuePing(ping));
  EXPECT_GE(FramesUntilPinged([this] { Frame(); }, *runner.Loop(), 30), 0);
}

TEST_F(SimRunnerAuthorityTest, TheHostStartsTheCountedDownRunAndComesBackWhenItEnds) {
  for (int f = 0; f < 240 && Runner().Loop()->World().Players.size() < 2; ++f) Frame();
  SimRunner& hub = Runner();
  ASSERT_EQ(hub.Loop()->World().Players.size(), 2u);
  const sim::SimWorld& world = hub.Loop()->World();
  EXPECT_FALSE(hub.TryStartAuthorityRun());  // no countdown
  world.Hub()->CountdownEndTick = world.Tick;
  EXPECT_FALSE(hub.TryStartAuthorityRun());  // the host holds no class
  world.FindPlayer(hub.PlayerId())->HubClass = 1;
  ASSERT_TRUE(hub.TryStartAuthorityRun());
  EXPECT_FALSE(hub.TryStartAuthorityRun());  // leaving
  for (int f = 0; f < 120; ++f) Frame();
  SimRunner& run = Runner();
  ASSERT_EQ(run.Mode(), game::SceneMode::Run);
  ASSERT_TRUE(run.AuthorityHost());
  const sim::RunState* state = run.Run();
  ASSERT_NE(state, nullptr);
  // The two empty seats are the expedition's bots.
  ASSERT_EQ(state->Players.size(), 4u);
  EXPECT_TRUE(state->IsBot(3));
  EXPECT_TRUE(state->IsBot(4));
  EXPECT_FALSE(state->IsBot(2));
  EXPECT_EQ(run.BotSeatForActor(4), 4);
  EXPECT_EQ(run.BotSeatForActor(2), 0);
  EXPECT_EQ(static_cast<int>(state->Players.front()->Class), 1);
  EXPECT_TRUE(run.RunRecordingId().has_value());
  ASSERT_NE(GuestLoop, nullptr);
  ASSERT_NE(GuestLoop->Loop().World().Run, nullptr);
  EXPECT_EQ(GuestLoop->Loop().World().Run->Players.size(), 4u);
  // The host abandons; the run's end takes it back to the party's hub.
  ASSERT_TRUE(Abandon(run));
  for (int f = 0; f < 240 && Runner().Mode() != game::SceneMode::Hub; ++f) Frame();
  EXPECT_EQ(Runner().Mode(), game::SceneMode::Hub);
  EXPECT_TRUE(Runner().AuthorityHost());
  // The guest gets its body in the hub once it has dismissed the report.
  for (int f = 0; f < 240 && Guest->ReceivedReportPhase() == 0; ++f) Frame();
  ASSERT_GT(Guest->ReceivedReportPhase(), 0);
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_EQ(Runner().Loop()->World().Players.size(), 1u);
  ASSERT_TRUE(Guest->DismissReport(Guest->ReceivedReportPhase()));
  for (int f = 0; f < 120; ++f) Frame();
  EXPECT_EQ(Runner().Loop()->World().Players.size(), 2u);
}

TEST_F(SimRunnerAuthorityTest, TheHostsHubWaitsWhileAJoiningSeatHasNoActor) {
  // The hub steps alone for a while, so a countdown can be done at its tick.
  for (int f = 0; f < 10; ++f) {
    Loopback.Advance(16);
    Backend->Step(1.0 / 60.0, 1);
  }
  // Only the networks run, so the guest is seated before the hub's next
  // tick gives it a body.
  net::AuthoritySeatView seat;
  for (int f = 0; f < 240 && !(Host->HostSession()->Seats().TryGetSeat(2, seat) && seat.Bound);
       ++f) {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Host->Pump(platform::Time::RealTime(), 8);
    Guest->Pump(platform::Time::RealTime(), 8);
  }
  ASSERT_TRUE(seat.Bound);
  ASSERT_EQ(seat.ActorId, 0);
  ASSERT_TRUE(Host->CanParticipateInHub(2));
  SimRunner& hub = Runner();
  const sim::SimWorld& world = hub.Loop()->World();
  ASSERT_EQ(world.Players.size(), 1u);
  ASSERT_GT(world.Tick, 0);
  world.FindPlayer(hub.PlayerId())->HubClass = 1;
  world.Hub()->CountdownEndTick = world.Tick;
  EXPECT_FALSE(hub.TryStartAuthorityRun());
  EXPECT_EQ(game::RunLaunch::Claimed(), std::nullopt) << "nothing claimed while waiting";
  for (int f = 0; f < 60 && world.Players.size() < 2; ++f) Frame();
  ASSERT_TRUE(Host->HostSession()->Seats().TryGetSeat(2, seat));
  ASSERT_GT(seat.ActorId, 0);
  ASSERT_EQ(world.Players.size(), 2u);
  world.Hub()->CountdownEndTick = world.Tick;
  ASSERT_TRUE(hub.TryStartAuthorityRun());
  for (int f = 0; f < 10; ++f) Frame();
  EXPECT_EQ(Runner().Mode(), game::SceneMode::Run);
  EXPECT_EQ(Runner().Run()->Players.size(), 4u);
}

TEST_F(SimRunnerAuthorityTest, AServiceScreenClosesWhenTheHostsRoomChanges) {
  for (int f = 0; f < 240 && Runner().Loop()->World().Players.size() < 2; ++f) Frame();
  SimRunner& hub = Runner();
  hub.Loop()->World().Hub()->CountdownEndTick = hub.Loop()->World().Tick;
  hub.Loop()->World().FindPlayer(hub.PlayerId())->HubClass = 1;
  ASSERT_TRUE(hub.TryStartAuthorityRun());
  for (int f = 0; f < 120; ++f) Frame();
  SimRunner& run = Runner();
  ASSERT_EQ(run.Mode(), game::SceneMode::Run);
  // The floor's title card closes service screens of its own.
  for (int f = 0; f < 600 && run.FloorIntroHeld(); ++f) Frame();
  ASSERT_FALSE(run.FloorIntroHeld());
  const struct {
    game::Service Service;
    game::RunScreen Screen;
  } cases[] = {{game::Service::Shop, game::RunScreen::Shop},
               {game::Service::Rack, game::RunScreen::Rack},
               {game::Service::Spawner, game::RunScreen::Spawner}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Screen));
    ASSERT_EQ(run.Screens().Apply(game::ScreenInput::Interact, c.Service), c.Screen);
    Frame();
    EXPECT_EQ(run.Screens().Current(), c.Screen) << "kept while the room stays";
    Host->HostSession()->NotifyContextChanged();
    Frame();
    EXPECT_EQ(run.Screens().Current(), game::RunScreen::None);
  }
}

TEST_F(SimRunnerAuthorityTest, TheHostsSummaryShowsTheSealedReportOverTheHubUntilDismissed) {
  for (int f = 0; f < 240 && Runner().Loop()->World().Players.size() < 2; ++f) Frame();
  game::RunLaunch::Claim(sim::ClassId::Cryomancer);
  game::RunLaunch::StartRun();
  platform::Scenes::Load(SimRunner::RunSceneName);
  for (int f = 0; f < 60; ++f) Frame();
  SimRunner& run = Runner();
  ASSERT_EQ(run.Mode(), game::SceneMode::Run);
  ASSERT_TRUE(run.RunRecordingId().has_value());
  const std::string id = *run.RunRecordingId();
  EXPECT_FALSE(run.AuthoritySummaryVisible());
  EXPECT_FALSE(run.AuthorityReport().has_value());
  EXPECT_EQ(run.AuthoritySummaryActor(), run.PlayerId());
  ASSERT_TRUE(Abandon(run));
  for (int f = 0; f < 240 && Runner().Mode() != game::SceneMode::Hub; ++f) Frame();
  SimRunner& hub = Runner();
  ASSERT_EQ(hub.Mode(), game::SceneMode::Hub);
  // Sealed before the hub was loaded: its first frame reads the report.
  ASSERT_TRUE(hub.AuthorityReadingReport().has_value());
  EXPECT_EQ(hub.AuthorityReadingReport()->RunId, id);
  // The summary stays over the hub, its input neutral, with the run's report.
  for (int f = 0; f < 10; ++f) Frame();
  EXPECT_TRUE(hub.AuthoritySummaryVisible());
  EXPECT_FALSE(hub.AuthoritySummaryDismissed());
  EXPECT_FALSE(hub.AuthorityReportUnavailable());
  EXPECT_EQ(hub.Screens().Current(), game::RunScreen::Summary);
  EXPECT_EQ(hub.AuthoritySummaryActor(), 1);
  const std::optional<net::RunReport> report = hub.AuthorityReadingReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->RunId, id);
  EXPECT_EQ(report->Players.size(), 4u);
  // Not this hub scene's run.
  EXPECT_FALSE(hub.AuthorityReport().has_value());
  hub.ReturnToHub();
  EXPECT_TRUE(hub.AuthoritySummaryDismissed());
  EXPECT_FALSE(hub.AuthoritySummaryVisible());
  EXPECT_EQ(hub.Screens().Current(), game::RunScreen::None);
  for (int f = 0; f < 10; ++f) Frame();
  EXPECT_EQ(&Runner(), &hub);  // already in the hub: nothing loads
}

TEST_F(SimRunnerAuthorityTest, APracticeRunThatEndsLeavesThroughThePracticeFlowWithNoSummary) {
  for (int f = 0; f < 240 && Runner().Loop()->World().Players.size() < 2; ++f) Frame();
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartPractice();
  platform::Scenes::Load(SimRunner::RunSceneName);
  for (int f = 0; f < 60; ++f) Frame();
  SimRunner& run = Runner();
  ASSERT_NE(run.Run(), nullptr);
  ASSERT_NE(run.Run()->Practice, nullptr);
  EXPECT_FALSE(run.RunRecordingId().has_value());
  ASSERT_TRUE(Abandon(run));
  for (int f = 0; f < 120 && Runner().Mode() != game::SceneMode::Hub; ++f) {
    EXPECT_FALSE(Runner().AuthoritySummaryVisible());
    Frame();
  }
  EXPECT_EQ(Runner().Mode(), game::SceneMode::Hub);
  EXPECT_FALSE(Runner().AuthoritySummaryVisible());
  EXPECT_EQ(Guest->ReceivedReportPhase(), 0);
}

// The guest's side: the runner shows the host's hub and sends its input
// for the host's ticks; the host is driven by hand.
class SimRunnerAuthorityGuest : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::RunLaunch::Reset();
    HostLoop.reset();
    World.reset();
    Guest.reset();
    Host.reset();
    TempFolderTest::TearDown();
  }

  // The two networks over the loopback, and the platform in a hub with no
  // party yet.
  void Begin(std::int32_t session, std::uint8_t claimTag,
             std::function<std::shared_ptr<game::LocalInput>(platform::GameObject&)> input) {
    Loopback.Connect(1);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Host = net::AuthorityGameNetwork::Host(&Loopback.End(0), session, "0.9.0", {});
    std::vector<std::uint8_t> claim(32, 0);
    claim[0] = claimTag;
    claim[31] = 0x5a;
    Guest = std::shared_ptr<net::AuthorityGameNetwork>(
        net::AuthorityGameNetwork::Guest(&Loopback.End(1), 0, "0.9.0", claim, {}));
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::Register(game_testing::OpenHub(), std::move(input));
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
  }

  // Once the guest is admitted, the host plays a run of seed 1 with it as
  // player 2.
  void AdmitToARun() {
    for (int f = 0; f < 300 && Guest->Admission()->Welcome().Status !=
                                   net::AuthorityGameWelcomeStatus::Accepted;
         ++f) {
      Loopback.Advance(16);
      Loopback.End(0).Poll();
      Loopback.End(1).Poll();
      Backend->Step(1.0 / 60.0, 1);
      Host->Pump(platform::Time::RealTime(), 8);
      Guest->Pump(platform::Time::RealTime(), 8);
    }
    HostLoop = game_testing::StartTwoSeatHostRun(*Host, World);
    ASSERT_NE(HostLoop, nullptr);
  }

  // One frame of 1/60 s: the host's network and run, then the guest's
  // frame, which pumps the guest's network once its scene is loaded.
  void Frame() {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    const double now = platform::Time::RealTime();
    Host->Pump(now, 8);
    HostLoop->Advance(1.0f / 60.0f, now);
    Host->Pump(now, 8);
    if (!_loaded) Guest->Pump(now, 8);
    Backend->Step(1.0 / 60.0, 1);
  }

  // The guest's run scene once its floor intro is over; its buttons in the
  // commands the host steps gather in Taken from then on.
  SimRunner* PlayTheRunScene() {
    Host->HostSession()->BotCommandsObserved = [this](const sim::SimWorld&,
                                                      std::span<const sim::PlayerCommand> commands,
                                                      std::span<const sim::PlayerCommand>) {
      for (const sim::PlayerCommand& command : commands)
        if (command.PlayerId == 2) Taken = Taken | command.Held;
    };
    for (int f = 0; f < 300 && !_loaded; ++f) {
      Frame();
      if (Guest->World() != nullptr && Guest->Ready()) {
        game::RunLaunch::SetAuthorityNetwork(Guest);
        platform::Scenes::Load(SimRunner::RunSceneName);
        _loaded = true;
      }
    }
    if (!_loaded) return nullptr;
    Frame();
    SimRunner* runner = platform::Objects::FindAll<SimRunner>(true).front();
    for (int f = 0; f < 900 && runner->FloorIntroHeld(); ++f) Frame();
    for (int f = 0; f < 30; ++f) Frame();
    Taken = sim::Buttons::None;
    return runner;
  }

  net::LoopbackParty Loopback{2, {}, 8192};
  std::unique_ptr<net::AuthorityGameNetwork> Host;
  std::shared_ptr<net::AuthorityGameNetwork> Guest;
  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<sim::Simulation> World;
  std::unique_ptr<game::AuthorityGameLoop> HostLoop;
  sim::Buttons Taken = sim::Buttons::None;

 private:
  bool _loaded = false;
};

// Buttons pressed and held for the frames the test asks, and the tree key.
class PressingInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, Held, std::nullopt, {});
  }
  sim::Buttons PressedThisFrame() const override { return Pressed; }
  bool TakeTree() override { return std::exchange(Tree, false); }

  sim::Buttons Held = sim::Buttons::None;
  sim::Buttons Pressed = sim::Buttons::None;
  bool Tree = false;
};

TEST_F(SimRunnerAuthorityGuest, WithAScreenOpenOnlyTheGuestsDashReachesTheHost) {
  auto input = std::make_shared<PressingInput>();
  Begin(35, 6, [input](platform::GameObject&) { return input; });
  ASSERT_NO_FATAL_FAILURE(AdmitToARun());
  SimRunner* played = PlayTheRunScene();
  ASSERT_NE(played, nullptr);
  SimRunner& runner = *played;
  ASSERT_EQ(runner.Mode(), game::SceneMode::Run);
  ASSERT_EQ(runner.PlayerId(), 2);
  ASSERT_FALSE(runner.FloorIntroHeld());
  ASSERT_GT(runner.AuthorityInputSequence(), 0);

  // A tap of the ultimate, the dash and a spell over two frames, so a tick's
  // read falls inside it, then quiet frames.
  const sim::Buttons tap = sim::Buttons::Ultimate | sim::Buttons::Dash | sim::Buttons::SlotQ;
  const auto press = [&](int quietFrames) {
    Taken = sim::Buttons::None;
    input->Pressed = input->Held = tap;
    Frame();
    Frame();
    input->Pressed = input->Held = sim::Buttons::None;
    for (int f = 0; f < quietFrames; ++f) Frame();
  };
  input->Tree = true;
  Frame();
  ASSERT_TRUE(runner.ScreenOpen());
  press(30);
  EXPECT_EQ(Taken, sim::Buttons::Dash);
  ASSERT_TRUE(runner.ScreenOpen());
  ASSERT_NE(runner.Screens().Apply(game::ScreenInput::Cancel, runner.Prompt()),
            game::RunScreen::Tree);
  Taken = sim::Buttons::None;
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(Taken, sim::Buttons::None) << "what was pressed behind the screen stays there";
  press(30);
  EXPECT_EQ(Taken, tap) << "with the screen closed the same tap arrives whole";
}

TEST_F(SimRunnerAuthorityGuest, AnUltimateTappedBehindAScreenDoesNotFireOnceItCloses) {
  Begin(37, 8, &game::PlayerInputSource::AddTo);
  ASSERT_NO_FATAL_FAILURE(AdmitToARun());
  game::test::KeyMouseScript keys(*Backend);
  SimRunner* played = PlayTheRunScene();
  ASSERT_NE(played, nullptr);
  SimRunner& runner = *played;
  ASSERT_FALSE(runner.FloorIntroHeld());
  keys.Tap(platform::Key::R);
  for (int f = 0; f < 20; ++f) Frame();
  ASSERT_EQ(Taken & sim::Buttons::Ultimate, sim::Buttons::Ultimate) << "R reaches the host";
  // A tick's input is read in about every other frame; the tap lands in
  // frames of both kinds.
  Taken = sim::Buttons::None;
  for (int offset = 0; offset < 4; ++offset) {
    SCOPED_TRACE(offset);
    keys.Tap(platform::Key::Tab);
    Frame();
    ASSERT_TRUE(runner.ScreenOpen());
    for (int f = 0; f < offset; ++f) Frame();
    keys.Tap(platform::Key::R);
    Frame();
    keys.Tap(platform::Key::Escape);
    Frame();
    ASSERT_FALSE(runner.ScreenOpen());
    for (int f = 0; f < 20; ++f) Frame();
  }
  EXPECT_EQ(Taken & sim::Buttons::Ultimate, sim::Buttons::None);
}

TEST_F(SimRunnerAuthorityGuest, AGuestSceneShowsTheHostsHubAndSendsItsInputs) {
  net::LoopbackParty loopback(2, {}, 8192);
  loopback.Connect(1);
  loopback.End(0).Poll();
  loopback.End(1).Poll();
  auto host = net::AuthorityGameNetwork::Host(&loopback.End(0), 31, "0.9.0", {});
  std::vector<std::uint8_t> claim(32, 0);
  claim[0] = 9;
  claim[31] = 0x5a;
  std::shared_ptr<net::AuthorityGameNetwork> guest(
      net::AuthorityGameNetwork::Guest(&loopback.End(1), 0, "0.9.0", claim, {}));
  sim::Simulation world(nullptr, 1);
  world.World().StartHub(sim::Vec2(0, 8), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
  world.World().AddHubPlayer(1, sim::Vec2(1, -4));
  net::AuthoritySeatView seat;
  ASSERT_TRUE(host->HostSession()->Seats().TryGetSeat(1, seat));
  const std::vector<net::AuthoritySeatActor> actors{{1, seat.OccupantGeneration, 1}};
  auto hostLoop = game::AuthorityGameLoop::Host(host.get(), &world, actors);
  std::int32_t hostSequence = 0;
  hostLoop->ReadLocalInput = [&](std::int32_t actor, std::int32_t tick) {
    net::AuthorityInput input;
    input.Sequence = ++hostSequence;
    input.Tick = tick;
    input.Command.PlayerId = actor;
    return input;
  };

  auto backend = std::make_unique<platform::Platform>();
  game::GameScenes::Register(game_testing::OpenHub(),
                             [] { return std::make_shared<StillInput>(); });
  game::GameScenes::AddStartUpHooks({});
  backend->Start(SimRunner::HubSceneName);
  bool loaded = false;
  std::int64_t missingAtLoad = -1;
  int loadedFrames = 0;
  for (int f = 0; f < 900; ++f) {
    if (loaded && ++loadedFrames == 120) missingAtLoad = host->HostSession()->MissingInputs();
    loopback.Advance(16);
    loopback.End(0).Poll();
    loopback.End(1).Poll();
    const double now = platform::Time::RealTime();
    host->Pump(now, 8);
    hostLoop->Advance(1.0f / 60.0f, now);
    host->Pump(now, 8);
    if (!loaded) guest->Pump(now, 8);
    if (!loaded && guest->World() != nullptr && guest->Ready()) {
      game::RunLaunch::SetAuthorityNetwork(guest);
      platform::Scenes::Load(SimRunner::HubSceneName);
      loaded = true;
    }
    backend->Step(1.0 / 60.0, 1);
  }
  ASSERT_TRUE(loaded);
  std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
  ASSERT_EQ(runners.size(), 1u);
  SimRunner& runner = *runners.front();
  EXPECT_TRUE(runner.UsesAuthority());
  EXPECT_FALSE(runner.AuthorityHost());
  EXPECT_EQ(runner.PlayerId(), 2);
  EXPECT_FALSE(runner.Loop()->OwnsSimulation());
  EXPECT_EQ(runner.Loop()->World().Players.size(), 2u);
  EXPECT_GT(runner.AuthorityInputSequence(), 100);
  EXPECT_GT(runner.AuthorityLastInputTarget(), 0);
  EXPECT_GE(runner.AuthorityStateAgeMs(platform::Time::RealTime()), 0.0);
  // Its caster is predicted from the inputs it sent.
  sim::Vec2 planned;
  EXPECT_TRUE(runner.TryGetAuthorityInputPosition(platform::Time::RealTime(), planned));
  EXPECT_GT(runner.AuthorityMatchedForecasts(), 0);
  // The host stepped the guest's own inputs rather than filling them in.
  ASSERT_GE(missingAtLoad, 0);
  EXPECT_LT(host->HostSession()->MissingInputs() - missingAtLoad, 20)
      << "of about " << (loadedFrames - 120) / 2 << " ticks";
  EXPECT_EQ(host->HostSession()->RejectedInputs(), 0);
  backend.reset();
  game::RunLaunch::Reset();
  hostLoop.reset();
}

TEST_F(SimRunnerAuthorityGuest, AGuestShowingTheHubWhileTheHostPlaysARunSendsNothing) {
  Begin(33, 4, [](platform::GameObject&) { return std::make_shared<StillInput>(); });
  ASSERT_NO_FATAL_FAILURE(AdmitToARun());
  const auto pump = [&](bool guestToo) {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    Host->Pump(platform::Time::RealTime(), 8);
    if (guestToo) Guest->Pump(platform::Time::RealTime(), 8);
  };
  bool loaded = false;
  for (int f = 0; f < 300; ++f) {
    pump(!loaded);
    HostLoop->Advance(1.0f / 60.0f, platform::Time::RealTime());
    Host->Pump(platform::Time::RealTime(), 8);
    if (!loaded && Guest->World() != nullptr && Guest->Ready()) {
      // The host's phase is a run; this guest still shows the hub.
      game::RunLaunch::SetAuthorityNetwork(Guest);
      platform::Scenes::Load(SimRunner::HubSceneName);
      loaded = true;
    }
  }
  ASSERT_TRUE(loaded);
  SimRunner& runner = *platform::Objects::FindAll<SimRunner>(true).front();
  EXPECT_TRUE(runner.UsesAuthority());
  EXPECT_EQ(runner.Mode(), game::SceneMode::Hub);
  EXPECT_EQ(runner.AuthorityInputSequence(), 0);
  EXPECT_GT(Host->HostSession()->MissingInputs(), 0) << "the host filled the guest's ticks in";
}

}  // namespace
