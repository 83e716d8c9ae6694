// A hub runner joining a lockstep host's hub over the loopback party: the
// host is a bare session, loop and wire on end 0; the runner's party is a
// relay transport over end 1 whose wire has no authority lane, so the hub
// listens through it and follows its join until it plays.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hub/HubData.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerLook.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerLooks.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "net/lockstep/JoinClient.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/RelayTransport.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/sys/Log.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/SpawnPlacement.h"
#include "tests/game/session/HubHost.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/PlainWire.h"
#include "tools/common/SeatDriver.h"

namespace {

using game::SimRunner;
using game_testing::Clock;
using game_testing::HubHost;
using net::lockstep::JoinAdmission;
using net::lockstep::JoinClient;
using net::lockstep::JoinState;

// The host's wire and the guest's GameVersion are both set from this, so the two sides agree on
// the version unless a test refuses the join by hand.
constexpr const char* Version = "1.2.0";

// Walks east and west by turns, so the hub's hash moves.
class PacingInput final : public game::LocalInput {
 public:
  // The direction comes from a count of reads, not from time or position, so each run of a test
  // walks the same path for the same number of reads.
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    ++_reads;
    // The count goes up before it is used: reads 1 to 19 give 19 / 20 = 0, which is even, so east;
    // reads 20 to 39 give 1, so west; read 40 turns east again.
    return sim::PlayerCommand(playerId, sim::Vec2((_reads / 20) % 2 == 0 ? 1 : -1, 0), currentAim,
                              sim::Buttons::None, std::nullopt, {});
  }

 private:
  int _reads = 0;
};

// The party host mid-run: its one seat played by a seat bot, listeners let
// in to watch and seated at the next room's start.
struct RunHost {
  // The constructor's callback captures `this`, so a RunHost has to stay where it was built.
  explicit RunHost(net::LoopbackEnd& end)
      : Session(HubHost::HostSession(end.LocalId())),
        Loop(Session, std::make_shared<net::lockstep::TickBarrier>(3)),
        Wire(&Loop, Session, &end, Clock),
        World(nullptr, 1) {
    Session->Heard(1, 0.0f);
    Wire.SetVersion(Version);
    // One class makes a run of one seat, the host's own.
    const std::vector<sim::ClassId> classes{sim::ClassId::Cryomancer};
    World.StartRun(1, classes);
    // When the session reports an arrival, the loop's record supplies the class the newcomer
    // chose, and the world gets its player from that.
    Session->Arrived.push_back([this](std::int32_t id) {
      net::lockstep::NetLoop::ArrivalRecord record;
      Loop.TryGetArrival(id, record);
      World.Arrive(id, record.Class);
    });
  }

  // Answers the listeners first, then tries up to two ticks. A tick goes in a fixed order: file
  // the own command, take the hash if one is due, read the tick's commands, step, then seat
  // arrivals.
  void Frame() {
    Wire.Pump();
    // Copied first, so the loop below does not walk the wire's own list while Admit works on that
    // wire.
    const std::vector<std::int32_t> listening(Wire.Listening().begin(), Wire.Listening().end());
    for (const std::int32_t t : listening) {
      // One final answer for each ask. A new listener's entry reads 0, so its first ask (1) is
      // taken up; NotYet leaves the 0 and the next frame tries again, while any other answer
      // stores 1 and the listener is passed over until it asks a second time.
      if (Answered[t] == Wire.TimesAsked(t)) continue;
      const JoinAdmission answer = Wire.Admit(t, Loop.EarliestArrivalTick(), World.World(), {});
      if (answer != JoinAdmission::NotYet) Answered[t] = Wire.TimesAsked(t);
    }
    for (int step = 0; step < 2; ++step) {
      // Commands are filed ahead of the tick being played: with a delay of 3, tick 10 files the
      // command for tick 13.
      const std::int32_t target = Loop.Tick() + Loop.InputDelayTicks();
      // When the loop cannot read its tick it stays there and the target stays too, so this keeps
      // a second command from being filed for the same tick on the next try.
      if (Filed < target) {
        sim::PlayerCommand mine;
        mine.PlayerId = 1;
        // The driver may answer for more seats than the host plays. Only seat 1's command is sent;
        // a joined guest sends its own. If the driver has none for seat 1, a default command goes
        // out in its place.
        for (const sim::PlayerCommand& c : Bots.Commands(World.World()))
          if (c.PlayerId == 1) mine = c;
        Wire.SubmitLocal(mine);
        Filed = target;
      }
      std::int32_t tick = 0;
      std::uint64_t hash = 0;
      // Taken before the step, so the hash describes the world as the tick begins. The guest's
      // BeforeStep hook in the mid-run test hashes at the same point, which makes the two
      // comparable.
      if (Loop.TakeHashDue(World.World(), tick, hash)) {
        Hashes[tick] = hash;
        Wire.SendHash(tick, hash);
      }
      // No commands to step with: the rest of the frame is given up and the same tick is tried
      // again on the next one.
      if (!Loop.TryRead(Read)) break;
      const auto events = World.Step(Read);
      // Needs the events of the step just made and the world as that step left it, so it cannot
      // move above the step.
      Wire.ArriveAfterStep(World.World(), events);
    }
  }

  // The order of these members matters: Loop is built from Session, and Wire from both, and
  // members are constructed in the order they are declared.
  std::shared_ptr<net::lockstep::Session> Session;
  net::lockstep::NetLoop Loop;
  net::lockstep::RunWire Wire;
  sim::Simulation World;
  headless::SeatDriver Bots{4};
  // The latest tick a command was filed for; -1 means none yet, so that even a target of 0 would
  // be filed.
  std::int32_t Filed = -1;
  // By listener, the number of its asks that have had a final answer.
  std::map<std::int32_t, int> Answered;
  // Kept between frames as a buffer: TryRead fills it and Step plays it.
  std::vector<sim::PlayerCommand> Read;
  std::map<int, std::uint64_t> Hashes;
};

// Puts a hub host on end 0 and the runner's party on end 1, and moves both by hand, a frame at a
// time. What the runner decides about its join is read from the log lines gathered in Logged and
// from RunLaunch's static state, which TearDown has to clear for the next test.
class SimRunnerJoinTest : public platform::test::TempFolderTest {
 protected:
  // Starts no scene. Each test calls Backend->Start itself, so it can first set the host's refusal
  // or the count of failed joins.
  void SetUp() override {
    TempFolderTest::SetUp();
    // The sink captures this fixture, so TearDown puts the previous one back before the fixture
    // goes.
    _previousSink = platform::Log::SetSink(
        [this](const platform::LogEntry& entry) { Logged.push_back(entry.Message); });
    game::GameVersion::OverrideForTesting(Version);
    Hub = game_testing::OpenHub();
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::Register(Hub, [] { return std::make_shared<PacingInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Party.emplace(2);
    Party->Connect(1);
    // The guest's roster hears the host arrive.
    JoinTheParty();
    Party->End(0).Poll();
    Party->End(1).Poll();
    Host.emplace(Party->End(0), *Hub, Version);
  }
  // The backend goes first, while the relay, the host and the party its scene uses still exist.
  // RunLaunch then drops the transport before Relay is let go.
  void TearDown() override {
    game::GameScenes::SetSceneDressing({});
    Backend.reset();
    game::RunLaunch::Reset();
    game::RunLaunch::ClearActiveTransport();
    Relay.reset();
    Host.reset();
    game::GameVersion::OverrideForTesting({});
    platform::Log::SetSink(_previousSink);
    TempFolderTest::TearDown();
  }

  // The guest's party over end 1; its hub listens through it.
  void JoinTheParty() {
    // The wire is fetched in a statement of its own because `backend` is null once moved from, and
    // the order in which a call's arguments are evaluated is not fixed.
    auto backend = std::make_unique<test_support::PlainBackend>(Party->End(1));
    net::IPartyWire* wire = backend->Wire();
    Relay = std::make_shared<net::RelayTransport>(std::move(backend), wire);
    game::RunLaunch::SetActiveTransport(Relay, std::nullopt);
  }

  void Frame() {
    Party->Advance(16);
    Party->End(0).Poll();
    Party->End(1).Poll();
    Host->Frame();
    Backend->Step(1.0 / 60.0, 1);
  }

  // Frames until `line` is logged; false after two seconds of frames.
  bool FramesUntilLogged(const std::string& line) {
    for (int f = 0; f < 120; ++f) {
      Frame();
      // Count looks at the whole log since SetUp, so a line that is already there ends the wait
      // after one frame. Messages that repeat need a part that differs, such as the attempt
      // number.
      if (Count(line) > 0) return true;
    }
    return false;
  }

  // Looked up anew on each call, as a scene load brings in another runner. A reference taken
  // before a load should not be used after it.
  static SimRunner& Runner() {
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }

  int Count(const std::string& line) const {
    int n = 0;
    // Whole lines are compared, not parts of them; each match adds 1.
    for (const std::string& l : Logged) n += l == line;
    return n;
  }

  std::shared_ptr<const game::HubData> Hub;
  // The party and the host outlive the backend: the scene's join lets go
  // of the transport when the backend goes.
  std::optional<net::LoopbackParty> Party;
  // Optional, so a test can drop it and put another kind of host on end 0.
  std::optional<HubHost> Host;
  std::shared_ptr<net::RelayTransport> Relay;
  std::unique_ptr<platform::Platform> Backend;
  std::vector<std::string> Logged;

 private:
  platform::Log::Sink _previousSink;
};

TEST_F(SimRunnerJoinTest, AHubGuestListensThroughItsPartyAndStepsTheHostsHub) {
  // Starts from two failures, so the 0 expected below can only come from the reset.
  game::RunLaunch::SetFailedJoins(2);
  Backend->Start(SimRunner::HubSceneName);
  SimRunner& runner = Runner();
  EXPECT_EQ(runner.Net(), nullptr);
  // Join() is null until the hub begins to listen, so it is checked before its state is.
  for (int f = 0;
       f < 200 && (runner.Join() == nullptr || runner.Join()->State() != JoinState::Live); ++f)
    Frame();
  ASSERT_NE(runner.Join(), nullptr);
  ASSERT_EQ(runner.Join()->State(), JoinState::Live) << runner.Join()->Failure().value_or("");
  EXPECT_EQ(game::RunLaunch::FailedJoins(), 0) << "going live resets the failed joins";
  EXPECT_EQ(runner.PlayerId(), 2);
  ASSERT_NE(runner.Net(), nullptr);
  EXPECT_EQ(runner.Driver(), game::SceneDriver::Solo) << "the scene started solo";
  // Both machines step the same hub, two players in it.
  std::map<int, std::uint64_t> guest;
  for (int f = 0; f < 240; ++f) {
    Frame();
    const sim::SimWorld& world = runner.Loop()->World();
    // The world may stay on one tick for several frames; the entry is then written again for the
    // same tick.
    guest[world.Tick] = net::WorldHash::Of(world);
  }
  EXPECT_EQ(runner.Loop()->World().Players.size(), 2u);
  EXPECT_EQ(Host->World.World().Players.size(), 2u);
  int compared = 0;
  for (const auto& [tick, hash] : guest)
    if (Host->Hashes.contains(tick)) {
      EXPECT_EQ(Host->Hashes[tick], hash) << "tick " << tick;
      ++compared;
    }
  // Guards against a loop that passes because no ticks were shared. A tick takes about two frames,
  // so 240 frames give some 120 ticks, and 100 leaves room for the ones not matched.
  EXPECT_GE(compared, 100);
  EXPECT_FALSE(runner.SessionOver());
  for (const std::string& line : Logged) EXPECT_EQ(line.find("[Desync]"), std::string::npos);
}

TEST_F(SimRunnerJoinTest, AMembersRosterNameAndLookFollowThePlayerItPlays) {
  using game::CosmeticSlot;
  using game::PlayerLook;
  Backend->Start(SimRunner::HubSceneName);
  SimRunner& runner = Runner();
  for (int f = 0;
       f < 200 && (runner.Join() == nullptr || runner.Join()->State() != JoinState::Live); ++f)
    Frame();
  ASSERT_NE(runner.Join(), nullptr);
  ASSERT_EQ(runner.Join()->State(), JoinState::Live);
  ASSERT_EQ(runner.PlayerId(), 2);
  // Until the host's roster speaks, its player has only the fallback.
  EXPECT_EQ(game::PlayerNames::For(1), "P1");
  EXPECT_EQ(game::PlayerLooks::For(1), PlayerLook::Default());

  // A roster for the host's end, made here because the fixture's host brings only session, loop
  // and wire. Until it speaks, the guest knows player 1 by the fallbacks checked above.
  game::Party hostRoster(&Party->End(0), 5);
  hostRoster.SetLocalName("Rime Owl");
  PlayerLook look("frost-master");
  // Only one class gets a hat, so the lookups below can tell a chosen item from one that was never
  // set.
  look.Set(sim::ClassId::Stormcaller, CosmeticSlot::Hat, "storm-master-hat");
  hostRoster.SetLocalLook(&look);
  hostRoster.EnteredHub();
  for (int f = 0; f < 10; ++f) Frame();

  std::int64_t transportId = -1;
  EXPECT_TRUE(game::PlayerNames::TryMember(1, transportId));
  EXPECT_EQ(transportId, Party->End(0).LocalId());
  EXPECT_EQ(game::PlayerNames::For(1), "Rime Owl");
  EXPECT_EQ(game::PlayerLooks::For(1), look);
  EXPECT_EQ(game::PlayerLooks::ItemFor(1, sim::ClassId::Stormcaller, CosmeticSlot::Hat),
            "storm-master-hat");
  EXPECT_EQ(game::PlayerLooks::ItemFor(1, sim::ClassId::Pyromancer, CosmeticSlot::Hat), "");
  EXPECT_EQ(game::PlayerLooks::TitleFor(1), "frost-master");
  // The local player keeps its own profile look; nobody plays 7.
  EXPECT_FALSE(game::PlayerNames::TryMember(7, transportId));
  // The variable still held the host's id from the lookup above, so the failed lookup itself has
  // written the -1.
  EXPECT_EQ(transportId, -1);
  EXPECT_EQ(game::PlayerLooks::For(2), PlayerLook::Local());
  EXPECT_EQ(game::PlayerLooks::For(7), PlayerLook::Default());
  EXPECT_EQ(game::PlayerNames::For(7), "P7");
  // A companion avoids every member's roster name.
  EXPECT_NE(game::PlayerNames::PartyBotName(3, 2), "Rime Owl");
}

}  // namespace

TEST_F(SimRunnerJoinTest, TheFirstTwoFailedJoinsReconnectAndTheThirdGivesUp) {
  Host->Refusal = JoinAdmission::HasAPlayer;
  // Each attempt in this test runs over the same relay, so the transport id in the text stays the
  // same throughout.
  const std::string why = "the host already has a player on this machine's transport " +
                          std::to_string(Relay->LocalId()) +
                          ", and one transport id belongs to one player forever; a reconnect "
                          "comes back under a fresh one";
  Backend->Start(SimRunner::HubSceneName);
  // The number logged is that of the coming attempt: the first failure logs 2 with one failed join
  // counted, the second logs 3 with two counted, and the third leaves the loop for the message
  // about going home.
  for (int attempt = 2; attempt <= 3; ++attempt) {
    ASSERT_TRUE(FramesUntilLogged("[Join] " + why +
                                  ". Reconnecting under a fresh transport id (attempt " +
                                  std::to_string(attempt) + " of 3)."))
        << attempt;
    EXPECT_TRUE(Runner().Rejoining());
    EXPECT_EQ(game::RunLaunch::FailedJoins(), attempt - 1);
    // What a reconnect ends in: the hub loaded anew, listening again.
    platform::Scenes::Load(SimRunner::HubSceneName);
    Backend->Step(1.0 / 60.0, 1);
  }
  ASSERT_TRUE(FramesUntilLogged("[Join] stopped asking to be let into the host's hub: " + why +
                                ". That was attempt 3 of 3. Going home."));
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(),
            "Couldn't join the party after 3 attempts. Check the code and try again.");
  EXPECT_EQ(game::RunLaunch::CurrentParty(), nullptr) << "going home leaves the party";
  // The hub it lands in has no party to listen through, so no join is made.
  Backend->Step(1.0 / 60.0, 2);
  EXPECT_EQ(Runner().Join(), nullptr);
}

// One answer from the host, and the state the runner should be in a few frames after it.
struct RefusalCase {
  JoinAdmission Answer;
  // The complete log line; it is matched by equality.
  const char* Warning;
  // No value means the runner leaves no message for the home screen.
  std::optional<std::string> HomeMessage;
  // Leaving the party sets this to 0. The version refusal goes straight to 3, the full number of
  // attempts, after a single answer, where a refusal worth a reconnect adds 1 at a time.
  std::int32_t FailedJoins;
  bool WaitsForHub;
  bool ListensAgain;
};

class SimRunnerRefusalTest : public SimRunnerJoinTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SimRunnerRefusalTest, ARefusalThatNoReconnectCanChangeIsLoggedAndFollowedOnce) {
  const RefusalCase& c = GetParam();
  Host->Refusal = c.Answer;
  Backend->Start(SimRunner::HubSceneName);
  ASSERT_TRUE(FramesUntilLogged(c.Warning));
  // Gives a second warning the time to show up before the count is checked.
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(Count(c.Warning), 1);
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), c.HomeMessage);
  EXPECT_EQ(game::RunLaunch::FailedJoins(), c.FailedJoins);
  EXPECT_EQ(game::RunLaunch::WaitingForHub(), c.WaitsForHub);
  // Fetched only now, as following the refusal may have loaded another scene.
  const SimRunner& runner = Runner();
  EXPECT_EQ(runner.Join() != nullptr, c.ListensAgain);
  // An EXPECT does not stop the test, so the pointer is dereferenced only where a join is due.
  if (c.ListensAgain) {
    EXPECT_EQ(runner.Join()->State(), JoinState::Listening);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SimRunnerRefusalTest,
    ::testing::Values(
        // Going home with the join's text; leaving the party resets the count.
        RefusalCase{JoinAdmission::PartyFull, "[Join] Party is full: going home", "Party is full",
                    0, false, false},
        // Waiting, quietly listening, for the party's next hub.
        RefusalCase{JoinAdmission::RunEnding,
                    "[Join] Run is ending \xE2\x80\x94 join from the hub: waiting for the "
                    "party's next hub",
                    "Run is ending \xE2\x80\x94 join from the hub", 0, true, true},
        // Staying in the own hub and asking no more.
        RefusalCase{JoinAdmission::VersionMismatch,
                    "[Join] stopped asking to be let into the host's hub: the host runs another "
                    "version of Velmora. A reconnect could not change that. This machine stays "
                    "in its own hub, and in the party's next run.",
                    std::nullopt, 3, false, false}));

// Goes through three refusals in turn: a call after the set-up, a join that is not yet restored,
// and a restored join of the wrong kind.
TEST_F(SimRunnerJoinTest, SetJoinTakesOnlyARestoredJoinOfTheScenesKindBeforeTheSetUp) {
  // Without a transport the hub scene starts no join of its own, and end 1 is left to the clients
  // built below.
  game::RunLaunch::ClearActiveTransport();
  Backend->Start(SimRunner::HubSceneName);
  try {
    Runner().SetJoin(nullptr);
    ADD_FAILURE() << "set-up has run";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()),
              "SetJoin must be called before the set-up runs: the set-up has already built this "
              "runner's own world, so the joined one would be stored and never stepped.");
  }
  // A hub's join, restored from the host's envelope over end 1.
  auto join = std::make_shared<std::unique_ptr<JoinClient>>(
      std::make_unique<JoinClient>(&Party->End(1), Party->End(0).LocalId(), Hub->ToShape(),
                                   Hub->PlayerSpawn(), 3, Version, std::nullopt, true));
  std::vector<std::string> thrown;
  std::string param;
  // The dressing runs while the scene is built, before the runner's set-up, which is when SetJoin
  // may be called. The client sits behind a shared pointer because a std::function has to be
  // copyable and a unique_ptr is not; it also lets the test put in a second client later.
  game::GameScenes::SetSceneDressing([&, join](platform::GameObject& object) {
    try {
      // The client is given up to the call even when it is refused, so the next load needs a new
      // one.
      object.GetComponent<SimRunner>()->SetJoin(std::move(*join));
    } catch (const sim::ArgumentException& e) {
      thrown.push_back(e.what());
      param = e.ParamName();
    } catch (const sim::InvalidOperationException& e) {
      thrown.push_back(e.what());
    }
  });
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(1.0 / 60.0, 1);
  ASSERT_EQ(thrown.size(), 1u);
  // This join is a hub's in a Run scene as well, yet the message is about its state: the state is
  // checked before the kind.
  EXPECT_EQ(thrown[0],
            "this join is Listening, not Restored: there is no world, session or loop to step yet");
  EXPECT_EQ(param, "join");
  *join = std::make_unique<JoinClient>(&Party->End(1), Party->End(0).LocalId(), Hub->ToShape(),
                                       Hub->PlayerSpawn(), 3, Version, std::nullopt, true);
  // The client is moved on by the polls and the host alone, with no backend step, so no scene
  // takes part until the join is restored. A failure ends the loop too, and the assertion after it
  // prints the reason.
  for (int f = 0; f < 60 && (*join)->State() == JoinState::Listening; ++f) {
    Party->Advance(16);
    Party->End(0).Poll();
    Party->End(1).Poll();
    Host->Frame();
  }
  ASSERT_EQ((*join)->State(), JoinState::Restored) << (*join)->Failure().value_or("");
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(1.0 / 60.0, 1);
  ASSERT_EQ(thrown.size(), 2u);
  EXPECT_EQ(thrown[1],
            "SetJoin was handed a hub's join in Run mode; a hub takes a hub's join and a run "
            "takes a join into a run in progress");
  // Cleared while the locals the dressing refers to are still alive.
  game::GameScenes::SetSceneDressing({});
}

TEST_F(SimRunnerJoinTest, AGuestFindingThePartyMidRunWatchesItAndIsSeatedAtTheNextRoom) {
  // Frees end 0, so that only the run's host answers there.
  Host.reset();
  RunHost host(Party->End(0));
  net::RelayTransport::SetSignedInPlayerId(std::string("joiner"));
  const auto frame = [&] {
    Party->Advance(16);
    Party->End(0).Poll();
    Party->End(1).Poll();
    host.Frame();
    Backend->Step(1.0 / 60.0, 1);
  };
  // The host plays alone for up to 600 ticks, two a frame, so there is a stretch of run for the
  // guest to make up.
  for (int f = 0; f < 300; ++f) host.Frame();
  const int firstRoom = host.World.World().Run->Room;
  Backend->Start(SimRunner::HubSceneName);
  // The preferred class, once the profile is loaded, for the hub that asks.
  game::Preferences::SetClass(sim::ClassId::Stormcaller);
  platform::Scenes::Load(SimRunner::HubSceneName);
  Backend->Step(1.0 / 60.0, 1);
  const std::string watching =
      "[Join] the party is mid-run; watching until the next room (held "
      "seat 0)";
  for (int f = 0; f < 120 && Count(watching) == 0; ++f) frame();
  ASSERT_EQ(Count(watching), 1);
  // One more frame before the runner is looked up, since the run scene's runner takes over from
  // the hub's.
  frame();
  SimRunner& runner = Runner();
  ASSERT_EQ(runner.Mode(), game::SceneMode::Run);
  ASSERT_NE(runner.Net(), nullptr);
  EXPECT_TRUE(runner.Spectating());
  EXPECT_TRUE(runner.Observing());
  // A watcher has no player, which is shown as 0; it becomes 2 once the guest is seated.
  EXPECT_EQ(runner.PlayerId(), 0);
  EXPECT_EQ(runner.RunRecordingId(), std::nullopt);
  bool caughtUpFrames = false;
  std::map<int, std::uint64_t> guest;
  // Hashed from inside the loop because a watcher that is catching up may step many ticks in one
  // frame, and a look after each frame would miss most of them. Only ticks on the hash interval
  // are kept, the ones the host can have recorded.
  runner.Loop()->BeforeStep.Add([&](sim::SimWorld& world) {
    if (world.Tick % net::lockstep::NetLoop::HashEveryTicks == 0)
      guest[world.Tick] = net::WorldHash::Of(world);
  });
  // A limit of 14400 frames, 240 seconds of play; the loop ends as soon as the guest is seated.
  for (int f = 0; f < 60 * 240 && runner.Spectating(); ++f) {
    frame();
    // Remembered once seen, as the catching up is over long before the loop is.
    caughtUpFrames = caughtUpFrames || runner.ObserverCatchingUp();
  }
  EXPECT_TRUE(caughtUpFrames) << "the watcher made up the run with presentation held back";
  ASSERT_FALSE(runner.Spectating());
  ASSERT_EQ(runner.Join()->State(), JoinState::Live) << runner.Join()->Failure().value_or("");
  EXPECT_EQ(runner.PlayerId(), 2);
  EXPECT_EQ(game::RunLaunch::FailedJoins(), 0);
  const sim::SimWorld& world = runner.Loop()->World();
  ASSERT_EQ(world.Players.size(), 2u);
  ASSERT_NE(world.Run->For(2), nullptr);
  EXPECT_EQ(world.Run->For(2)->Class, sim::ClassId::Stormcaller);
  EXPECT_GT(world.Run->Room, firstRoom);
  EXPECT_EQ(runner.Screens().Current(), game::RunScreen::Tree) << "a newcomer sees its tree";
  // Plays on after the seating, so the hashes compared cover the guest as a player and not just as
  // a watcher.
  for (int f = 0; f < 600; ++f) frame();
  int compared = 0;
  for (const auto& [tick, hash] : guest)
    if (host.Hashes.contains(tick)) {
      EXPECT_EQ(host.Hashes[tick], hash) << "tick " << tick;
      ++compared;
    }
  // A lower bar than in the hub test, since hashes come only once per interval.
  EXPECT_GE(compared, 10);
  EXPECT_FALSE(runner.SessionOver());
  for (const std::string& line : Logged) EXPECT_EQ(line.find("[Desync]"), std::string::npos);
  // The id is static and would otherwise carry over into later tests.
  net::RelayTransport::SetSignedInPlayerId(std::nullopt);
}
