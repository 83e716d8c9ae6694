// The runner's lockstep driver over the loopback party: a run scene on the
// session host stepping seed 1 with a bare peer that plays the other seat,
// both hashing the same worlds; a hub host answering listeners; a member
// whose host drops going home with the host's message.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/SimRunner.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/LoopbackParty.h"
#include "net/wire/PartyVersion.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/sys/Log.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/LockstepPeer.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/SeatDriver.h"

namespace {

using game::SimRunner;
using net::lockstep::JoinAdmission;

// Used for the runner's party, the bare peer and the listener that should be let in, so "0.1.0"
// below is a different version to the host.
constexpr const char* Version = "1.2.0";

// The local player's commands come from a seat bot over the runner's world;
// its choices are queued the way the panels queue them.
class BotInput final : public game::LocalInput {
 public:
  // Starts from a command with no action that keeps the current aim, and returns it unchanged
  // unless exactly one runner exists and already has a loop. Otherwise the bots work out commands
  // from the runner's own world, and the one whose PlayerId matches replaces the idle command. If
  // no command matches, the idle one stands.
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    sim::PlayerCommand mine(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
    const std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    if (runners.size() != 1 || runners.front()->Loop() == nullptr) return mine;
    for (const sim::PlayerCommand& c : _bots.Commands(runners.front()->Loop()->World()))
      if (c.PlayerId == playerId) mine = c;
    // The bot's choices are the player's clicks on the panels.
    if (mine.Actions.has_value())
      for (const sim::PlayerAction& action : *mine.Actions) runners.front()->Queue(action);
    // The actions have already gone through the runner's queue, so they are cleared here. Left in
    // place, each choice would reach the runner twice, once queued and once inside the command.
    mine.Actions.reset();
    return mine;
  }

 private:
  headless::SeatDriver _bots{4};
};

// Builds one machine's view of the party. Player 1 is the host, so the second constructor argument
// is true only when `local` is 1. Seats are added from 1 upwards before the transport ids are
// mapped, and callers list those ids in seat order: the first entry is player 1's.
std::shared_ptr<net::lockstep::Session> MakeSession(std::int32_t local, int players,
                                                    const std::vector<std::int32_t>& transports) {
  auto session = std::make_shared<net::lockstep::Session>(local, local == 1);
  for (int p = 1; p <= players; ++p) session->Add(p);
  session->MapTransportIds(transports);
  return session;
}

// Each test starts in a running hub scene and then loads the scene it needs through LoadParty.
// Logged gathers log lines and GaveUp gathers the messages of the runner's give-up callback, so
// tests can check both how often something was said and its exact words.
class SimRunnerLockstepTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The sink is swapped before the platform exists so that start-up lines are captured too. The
    // lambda holds `this`, so the previous sink is kept and must be put back before the fixture
    // goes.
    _previousSink = platform::Log::SetSink(
        [this](const platform::LogEntry& entry) { Logged.push_back(entry.Message); });
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<BotInput>(); });
    game::GameScenes::AddStartUpHooks({});
    // Scenes have to be registered before this call, because it starts the platform in the hub
    // scene by name.
    Backend->Start(SimRunner::HubSceneName);
  }
  void TearDown() override {
    game::GameScenes::SetSceneDressing({});
    // The platform goes while the capturing sink and Party are both still alive, since tearing
    // down the scene may still log and still touches the transport. Only then is the old sink
    // restored.
    Backend.reset();
    platform::Log::SetSink(_previousSink);
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }

  // Loads `scene` with the party handed to its runner before its set-up.
  SimRunner& LoadParty(std::string_view scene, std::shared_ptr<net::lockstep::Session> session,
                       std::vector<sim::ClassId> classes, net::IPartyTransport* transport) {
    // SetParty is refused once a runner's set-up has run, so it can't be called on the runner
    // after loading. The dressing hook reaches the new runner early enough. The lambda copies the
    // session, classes and transport pointer, but it appends to this fixture's GaveUp.
    game::GameScenes::SetSceneDressing([=, this](platform::GameObject& runner) {
      runner.GetComponent<SimRunner>()->SetParty(
          session, classes, transport, [] {},
          [this](const std::string& why) { GaveUp.push_back(why); }, Version);
    });
    platform::Scenes::Load(scene);
    // The hook stays in place through this first frame and is cleared straight after it, so a
    // later scene load does not hand the same party to another runner.
    Backend->Step(1.0 / 60.0, 1);
    game::GameScenes::SetSceneDressing({});
    return Runner();
  }

  static SimRunner& Runner() {
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }

  // Matches whole lines only, so the expected text must be complete. Tests whose lines have a
  // varying part search for a prefix or a fragment instead.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Logged) n += l == line;
    return n;
  }

  // Outlives the runner: the scene's run wire lets go of its transport when
  // the backend goes in TearDown.
  std::optional<net::LoopbackParty> Party;
  std::unique_ptr<platform::Platform> Backend;
  std::vector<std::string> Logged;
  std::vector<std::string> GaveUp;

 private:
  platform::Log::Sink _previousSink;
};

using Peer = game_testing::LockstepPeer;

// The runner is player 1 on End(0) and the bare peer is player 2 on End(1). Each steps its own
// world, and the two exchange commands through the loopback, so equal hashes at equal ticks show
// that the worlds stayed the same.
TEST_F(SimRunnerLockstepTest, AHostRunnerAndAPeerStepSeedOnesRunWithEqualHashes) {
  net::LoopbackParty& party = Party.emplace(2);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  const std::vector<std::int32_t> transports{party.End(0).LocalId(), party.End(1).LocalId()};
  // One entry per player, in seat order; the set-up reports an error when the count differs from
  // the session's. The two seats get different class values, 0 and 1.
  const std::vector<sim::ClassId> classes{sim::ClassId{}, static_cast<sim::ClassId>(1)};
  Peer peer(party.End(1), MakeSession(2, 2, transports), 1, classes, Version);
  SimRunner& runner =
      LoadParty(SimRunner::RunSceneName, MakeSession(1, 2, transports), classes, &party.End(0));
  ASSERT_NE(runner.Net(), nullptr);
  ASSERT_NE(runner.Wire(), nullptr);
  EXPECT_EQ(runner.PlayerId(), 1);
  EXPECT_EQ(runner.RunRecordingId(), std::nullopt) << "lockstep runs record nothing";
  ASSERT_EQ(runner.Loop()->World().Players.size(), 2u);
  // Keyed by tick because the two machines need not reach a tick in the same frame, so the hashes
  // can only be paired up afterwards.
  std::map<int, std::uint64_t> host;
  runner.Loop()->BeforeStep.Add([&](sim::SimWorld& world) {
    if (world.Tick % net::lockstep::NetLoop::HashEveryTicks == 0)
      host[world.Tick] = net::WorldHash::Of(world);
  });
  // At most 14400 frames, which is four minutes at 60 a second. The loop ends early once the run
  // is gone or over, or once room 2 is reached with both players present and tick 1800 has passed.
  // The checks after the loop tell a good ending from a bad one.
  for (int frame = 0; frame < 60 * 240; ++frame) {
    party.Advance(16);
    party.End(0).Poll();
    party.End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    peer.Frame();
    const sim::RunState* run = runner.Run();
    if (run == nullptr || run->Over ||
        (run->Room >= 2 && run->Players.size() == 2 && runner.Loop()->World().Tick >= 1800))
      break;
  }
  ASSERT_NE(runner.Run(), nullptr);
  EXPECT_GE(runner.Run()->Room, 2) << "tick " << runner.Loop()->World().Tick;
  EXPECT_FALSE(runner.SessionOver());
  int compared = 0;
  for (const auto& [tick, hash] : peer.Hashes) {
    if (!host.contains(tick)) continue;
    EXPECT_EQ(host[tick], hash) << "tick " << tick;
    ++compared;
  }
  // Ticks hashed on one side only are skipped above, so without this floor the test would pass
  // even if the two sides had no tick in common.
  EXPECT_GE(compared, 59);
  for (const std::string& line : Logged) EXPECT_EQ(line.find("[Desync]"), std::string::npos);
}

// End(0) hosts alone, End(1) asks with the right version, End(2) with another one, and End(3) asks
// and then disconnects before the runner can answer.
TEST_F(SimRunnerLockstepTest, AHubHostAnswersListenersAndSendsNoRefusalToAGoneOne) {
  net::LoopbackParty& party = Party.emplace(4);
  for (int i = 1; i < 4; ++i) party.Connect(i);
  for (int i = 0; i < 4; ++i) party.End(i).Poll();
  SimRunner& runner = LoadParty(SimRunner::HubSceneName,
                                MakeSession(1, 1, {party.End(0).LocalId()}), {}, &party.End(0));
  ASSERT_NE(runner.Wire(), nullptr);
  const auto say = [&](int end, const char* version) {
    const std::vector<std::uint8_t> frame = net::PartyVersion::ListeningFrame(version);
    party.End(end).Send(frame, static_cast<int>(frame.size()));
  };
  // End(3) is left out of the polling, as it only sends one ask and then goes.
  const auto frame = [&] {
    party.Advance(16);
    for (int i = 0; i < 3; ++i) party.End(i).Poll();
    Backend->Step(1.0 / 60.0, 1);
  };
  const std::int32_t listener = party.End(1).LocalId();
  const std::int32_t stranger = party.End(2).LocalId();
  say(1, Version);
  say(2, "0.1.0");
  // Asked every frame while the answer is NotYet; let in once heard long
  // enough.
  for (int f = 0; f < 30 && runner.PlayerIdOf(listener) == 0; ++f) frame();
  // PlayerIdOf gives 0 while a transport has no seat, which is what the loop above waits on. The
  // session began with player 1 alone, so the newcomer becomes player 2.
  EXPECT_EQ(runner.PlayerIdOf(listener), 2);
  // The line ends in a tick number that isn't fixed, so it is matched by its start: rfind with
  // position 0 succeeds only for a prefix.
  int letIn = 0;
  for (const std::string& line : Logged)
    letIn += line.rfind("[Join] let transport " + std::to_string(listener) +
                            " in as player 2, live " + "on tick ",
                        0) == 0;
  EXPECT_EQ(letIn, 1);
  // Another version is refused once per ask.
  const std::string refused = "[Join] transport " + std::to_string(stranger) +
                              " was not let in: VersionMismatch. It runs another version of "
                              "Velmora.";
  for (int f = 0; f < 10; ++f) frame();
  // The count covers the whole log, including the frames spent waiting for the other listener. Ten
  // more frames without a new ask must not add a second refusal.
  EXPECT_EQ(Count(refused), 1);
  say(2, "0.1.0");
  for (int f = 0; f < 10; ++f) frame();
  EXPECT_EQ(Count(refused), 2);
  // One that went is logged and sent nothing.
  const std::int32_t gone = party.End(3).LocalId();
  say(3, Version);
  // The order matters: the host's end takes the ask in first, then the connection drops, and only
  // after that does the runner step. The runner therefore finds an ask whose sender has already
  // left.
  party.Advance(16);
  party.End(0).Poll();
  party.Disconnect(3);
  for (int f = 0; f < 5; ++f) frame();
  EXPECT_EQ(Count("[Join] transport " + std::to_string(gone) +
                  " was not let in: Gone. The connection went before it could be let in."),
            1);
  EXPECT_EQ(SimRunner::WhyNot(JoinAdmission::PartyFull),
            "The party already holds 4, held seats included.");
  EXPECT_EQ(SimRunner::WhyNot(JoinAdmission::NotAHub), "A hub never gives this answer.");
}

TEST_F(SimRunnerLockstepTest, AFullPartyRefusesAListenerOncePerAsk) {
  // Five ends for a party of four: the host, three seated members and End(4), which has no seat.
  net::LoopbackParty& party = Party.emplace(5);
  for (int i = 1; i < 5; ++i) party.Connect(i);
  for (int i = 0; i < 5; ++i) party.End(i).Poll();
  std::vector<std::int32_t> transports;
  for (int i = 0; i < 4; ++i) transports.push_back(party.End(i).LocalId());
  SimRunner& runner =
      LoadParty(SimRunner::HubSceneName, MakeSession(1, 4, transports), {}, &party.End(0));
  ASSERT_EQ(runner.Loop()->World().Players.size(), 4u);
  const std::vector<std::uint8_t> listening = net::PartyVersion::ListeningFrame(Version);
  const std::string refused = "[Join] transport " + std::to_string(party.End(4).LocalId()) +
                              " was not let in: PartyFull. The party already holds 4, held "
                              "seats included.";
  // Heard for 8 ticks, then refused once; asking again is answered again.
  for (int ask = 1; ask <= 2; ++ask) {
    // One ask is sent per round, followed by 40 frames. The refusal count must equal the round
    // number, 1 and then 2, so it neither repeats within a round nor goes missing in the second.
    party.End(4).Send(listening, static_cast<int>(listening.size()));
    for (int f = 0; f < 40; ++f) {
      party.Advance(16);
      party.End(0).Poll();
      party.End(4).Poll();
      // The members' commands, as if heard, so the hub keeps stepping.
      net::lockstep::NetLoop& loop = *runner.Net();
      // Files an empty command for players 2 to 4, from the current tick through the input delay,
      // both ends included. At tick 10 with a delay of 6 that covers 10 to 16. The next frame's
      // window overlaps this one, so the same ticks are filed again with the same content.
      for (std::int32_t p = 2; p <= 4; ++p)
        for (std::int32_t t = loop.Tick(); t <= loop.Tick() + loop.InputDelayTicks(); ++t) {
          sim::PlayerCommand command;
          command.PlayerId = p;
          loop.Receive(p, t, command, 0.0f);
        }
      Backend->Step(1.0 / 60.0, 1);
    }
    EXPECT_EQ(Count(refused), ask);
  }
}

TEST_F(SimRunnerLockstepTest, TheHostDroppingEndsTheSessionWithTheHostsMessage) {
  net::LoopbackParty& party = Party.emplace(2);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  const std::vector<std::int32_t> transports{party.End(0).LocalId(), party.End(1).LocalId()};
  // The test keeps its own pointer to the session it gives the runner, so it can drop the host
  // directly below.
  std::shared_ptr<net::lockstep::Session> session = MakeSession(2, 2, transports);
  SimRunner& runner = LoadParty(SimRunner::HubSceneName, session, {}, &party.End(1));
  ASSERT_EQ(runner.Loop()->World().Players.size(), 2u);
  EXPECT_EQ(runner.PlayerId(), 2);
  // The drop is made on the session itself, not through the transport. The checks that follow run
  // before any further frame, so the runner must react during this call, including taking player 1
  // out of the world.
  session->Drop(1);
  EXPECT_TRUE(runner.SessionOver());
  EXPECT_TRUE(runner.HostGone());
  EXPECT_EQ(runner.Loop()->World().FindPlayer(1), nullptr);
  // Several frames pass, yet the whole list is compared with a single entry, so the message must
  // be delivered exactly once.
  for (int f = 0; f < 3; ++f) Backend->Step(1.0 / 60.0, 1);
  EXPECT_EQ(GaveUp, std::vector<std::string>{"The host closed the party"});
}

TEST_F(SimRunnerLockstepTest, APartyIsHandedInBeforeTheSetUpAndItsIdsAreChecked) {
  SimRunner& hub = Runner();
  try {
    // The hub's runner was already set up when the platform started, so this call has to throw.
    // Reaching the next line means it did not.
    hub.SetParty(MakeSession(1, 1, {0}), {}, nullptr, {}, {});
    ADD_FAILURE();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_NE(std::string(e.what()).find("SetParty must be called before the set-up runs"),
              std::string::npos);
  }
  // Classes for two in a party of three: the set-up's error is logged.
  LoadParty(SimRunner::RunSceneName, MakeSession(1, 3, {0, 1, 2}), {sim::ClassId{}, sim::ClassId{}},
            nullptr);
  // The set-up's error does not reach the test as an exception, so it is looked for in the log. A
  // fragment is searched for because the logged line may hold more than this text.
  int miscounts = 0;
  for (const std::string& line : Logged)
    miscounts += line.find(
                     "the run started 2 casters for a party of 3; SetParty's classes array "
                     "must carry exactly one entry per session player") != std::string::npos;
  EXPECT_EQ(miscounts, 1);
}

}  // namespace

namespace {

TEST_F(SimRunnerLockstepTest, APartyRunRestartsNeitherOnANewSeedNorTheSameOne) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  SimRunner& runner =
      LoadParty(SimRunner::RunSceneName, MakeSession(1, 2, {0, 1}), classes, nullptr);
  ASSERT_NE(runner.Run(), nullptr);
  // Remembered so that the end of the test can show that neither call launched another run.
  const std::int32_t seed = game::RunLaunch::LastSeed();
  runner.NewRun();
  runner.SameSeed();
  const std::string why =
      " is not available in a party run. Reloading the run scene would take the queued party "
      "with it \u2014 RunLaunch.TakeParty has already been used \u2014 and this machine would "
      "silently carry on alone, on a seed nobody else has. Return to the hub and start the next "
      "run from the rift.";
  EXPECT_EQ(Count("New run" + why), 1);
  EXPECT_EQ(Count("Same seed" + why), 1);
  // Gives a wrongly requested reload frames in which to happen. The same runner address and an
  // unchanged seed afterwards show that the scene was not replaced.
  Backend->Step(1.0 / 60.0, 2);
  EXPECT_EQ(&Runner(), &runner);
  EXPECT_EQ(game::RunLaunch::LastSeed(), seed);
}

}  // namespace

namespace {

// A two-machine lockstep run of seed 1: the runner is player `local` on
// one end, the bare peer the other player on the other.
struct TwoMachines {
  // With `local` 1 the runner belongs on End(0) and the peer is player 2 on End(1); with `local` 2
  // the peer is player 1, the host, on End(0). The caller must load its runner with the matching
  // seat and end.
  TwoMachines(net::LoopbackParty& party, int local) : Party(party) {
    party.Connect(1);
    party.End(0).Poll();
    party.End(1).Poll();
    Transports = {party.End(0).LocalId(), party.End(1).LocalId()};
    PeerOf.emplace(party.End(local == 1 ? 1 : 0), MakeSession(local == 1 ? 2 : 1, 2, Transports), 1,
                   Classes, Version);
  }
  std::vector<std::int32_t> Transports;
  const std::vector<sim::ClassId> Classes{sim::ClassId{}, static_cast<sim::ClassId>(1)};
  // Only a reference: the party belongs to the fixture and has to outlive this struct.
  net::LoopbackParty& Party;
  // Empty until the constructor body has connected the ends and collected the transport ids that
  // the peer's session needs.
  std::optional<Peer> PeerOf;
};

TEST_F(SimRunnerLockstepTest, AClockGapMakesUpOnlyWhatThePeerHasFiledShowingNothing) {
  TwoMachines machines(Party.emplace(2), 1);
  SimRunner& runner = LoadParty(SimRunner::RunSceneName, MakeSession(1, 2, machines.Transports),
                                machines.Classes, &Party->End(0));
  // `dt` is the time the runner sees, while the party's clock moves by 16 whatever it is. With
  // `peer` false the ends are still polled but the peer runs no frame of its own.
  const auto frame = [&](double dt, bool peer) {
    Party->Advance(16);
    Party->End(0).Poll();
    Party->End(1).Poll();
    Backend->Step(dt, 1);
    if (peer) machines.PeerOf->Frame();
  };
  for (int f = 0; f < 90; ++f) frame(1.0 / 60.0, true);
  EXPECT_FALSE(runner.ObserverCatchingUp());
  EXPECT_FALSE(runner.PresentationSuppressed());
  EXPECT_GE(runner.Stretch(), 0.9f);
  EXPECT_LE(runner.Stretch(), 1.05f);
  EXPECT_EQ(runner.InputDelaySeconds(), 0.1f);
  // Taken after 90 ordinary frames, so the checks below measure only what the long frame made up.
  const int before = runner.Loop()->World().Tick;
  // 0.6 s between two frames: back from the background.
  frame(0.6, false);
  EXPECT_TRUE(runner.ObserverCatchingUp());
  EXPECT_TRUE(runner.PresentationSuppressed());
  EXPECT_TRUE(runner.Loop()->FrameEvents().empty());
  EXPECT_FALSE(runner.ForegroundRecovery()) << "fewer than 60 ticks were there to make up";
  EXPECT_GT(runner.Loop()->World().Tick, before);
  // The world may stand one tick past the last one the peer filed, but no further: with Filed at
  // 95, tick 96 is allowed and 97 is not. Going beyond would mean stepping without the peer's
  // command.
  EXPECT_LE(runner.Loop()->World().Tick, machines.PeerOf->Filed + 1);
  frame(1.0 / 60.0, true);
  EXPECT_FALSE(runner.ObserverCatchingUp());
  EXPECT_FALSE(runner.SessionOver());
}

TEST_F(SimRunnerLockstepTest, ARecoveryThatFindsTheHostSilentGivesUpWithTheExpiredText) {
  TwoMachines machines(Party.emplace(2), 2);
  SimRunner& runner = LoadParty(SimRunner::RunSceneName, MakeSession(2, 2, machines.Transports),
                                machines.Classes, &Party->End(1));
  EXPECT_EQ(runner.PlayerId(), 2);
  // `host` false leaves out the peer's frame, which is how the host falls silent while its
  // connection stays up.
  const auto frame = [&](bool host) {
    Party->Advance(16);
    Party->End(0).Poll();
    Party->End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    if (host) machines.PeerOf->Frame();
  };
  for (int f = 0; f < 60; ++f) frame(true);
  // The host falls silent: the guest stalls on it and its report says so.
  for (int f = 0; f < 20; ++f) frame(false);
  EXPECT_TRUE(runner.Loop()->Stalled());
  EXPECT_NE(runner.CoopReport().find("stalled now: "), std::string::npos) << runner.CoopReport();
  // The 21 seconds pass while the app is paused, and recovery is already flagged on resuming,
  // before another frame runs.
  runner.SetApplicationPaused(true);
  Backend->Step(21.0, 1);
  runner.SetApplicationPaused(false);
  EXPECT_TRUE(runner.ForegroundRecovery());
  // The host is still silent in this frame, so the recovery expires and the session ends. The
  // give-up message is checked only after one more frame.
  frame(false);
  EXPECT_TRUE(runner.SessionOver());
  EXPECT_TRUE(runner.RecoveryExpired());
  frame(false);
  EXPECT_EQ(GaveUp, std::vector<std::string>{std::string(SimRunner::RecoveryExpiredText)});
  EXPECT_EQ(GaveUp.front(), "Your connection expired while the app was away. Rejoin the party.");
  // The stall log of the session was written, with its status line.
  int logs = 0;
  // Only regular files with content count, so an empty log would not pass. A missing folder makes
  // the iterator throw, which fails the test as well.
  for (const auto& entry : std::filesystem::directory_iterator(Folder() / "data" / "StallLogs"))
    logs += entry.is_regular_file() && entry.file_size() > 0;
  EXPECT_EQ(logs, 1);
}

}  // namespace
