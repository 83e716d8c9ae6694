/*
 * Runs the presence component inside a headless platform and checks what it samples and what it
 * sends to a played Discord client. The fixture sets the process-wide settings (platform kind,
 * application id, pipe factory) before the start-up hooks run, since the presence is made and
 * connects from those. Tests then load scenes, step frames and read the sent commands from the far
 * end of a socket pair. Because the settings are static, they are put back after every test.
 */
#include "game/presence/DiscordPresence.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "sim/Simulation.h"
#include "sim/core/ids/RoomSpec.h"
#include "tests/game/presence/DiscordStandIn.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::DiscordPresence;
using game::PresenceScene;
using game::PresenceState;
using game::SimRunner;
using presence_testing::Ms;
using presence_testing::Opcode;
using presence_testing::StandInPipes;

// One frame at 60 per second, so the 61 frames stepped below come to about 1.017 s, just past a
// full second of game time.
constexpr double kFrame = 1.0 / 60.0;

using game_testing::StillInput;

// The activity inside a set-activity command, or "" when it is no such command.
std::string ActivityOf(const std::string& command) {
  // The process id follows this head and differs on each run, so only the text up to it can be
  // compared.
  const std::string_view head = R"({"cmd":"SET_ACTIVITY","args":{"pid":)";
  const auto at = command.find(",\"activity\":");
  // Searching from the back finds the command's own closing text even if the activity held the
  // same characters.
  const auto end = command.rfind("},\"nonce\":");
  if (command.rfind(head, 0) != 0 || at == std::string::npos || end == std::string::npos) return {};
  // 12 is the length of ,"activity": with its comma, quotes and colon.
  const std::size_t from = at + 12;
  return command.substr(from, end - from);
}

// The digits of the activity's start time, or "" when it has none. std::stoll throws on "", so a
// missing start also fails the tests that compare two starts.
std::string StartOf(const std::string& activity) {
  const auto at = activity.find(R"("timestamps":{"start":)");
  if (at == std::string::npos) return {};
  // 22 is the length of the searched text; the number runs from there to the brace that closes the
  // timestamps block.
  const std::size_t from = at + 22;
  return activity.substr(from, activity.find('}', from) - from);
}

class DiscordPresenceTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
  }
  // The platform goes first, while the settings its objects were made with still stand. The rest
  // is static state that would otherwise carry over into the next test.
  void TearDown() override {
    Backend.reset();
    DiscordPresence::SetPipeFactoryForTests({});
    DiscordPresence::Configure({});
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // A Windows desktop with graphics, as the presence needs.
  void Desktop(std::string id, const StandInPipes& pipes, double minSendSeconds = 15) {
    Backend->SetPlatformKind(platform::PlatformKind::Windows);
    platform::Application::SetBatchMode(false);
    DiscordPresence::Configure({.ApplicationId = std::move(id), .MinSendSeconds = minSendSeconds});
    DiscordPresence::SetPipeFactoryForTests(pipes.Factory());
  }

  // Both sets of hooks are added before Start, so the hub comes up with the presence already part
  // of the start-up; no test that calls this needs to call Boot.
  void StartGame() {
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    DiscordPresence::AddStartUpHooks();
    Backend->Start(SimRunner::HubSceneName);
  }

  // Steps at least one frame before looking up the runner. The scene must hold a SimRunner, as the
  // result is dereferenced unchecked.
  SimRunner& Load(std::string_view scene, int frames = 1) {
    platform::Scenes::Load(scene);
    Backend->Step(kFrame, frames);
    return *platform::Objects::FindFirst<SimRunner>();
  }

  static std::vector<DiscordPresence*> Presences() {
    return platform::Objects::FindAll<DiscordPresence>(true);
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(DiscordPresenceTest, BootMakesThePresenceOnlyOnAWindowsDesktopWithAUsableId) {
  struct Case {
    const char* Name;
    platform::PlatformKind Kind;
    bool Batch;
    const char* Id;
    bool Enabled;
    bool Made;
  };
  // Each row after the first changes one condition of the working desktop, so a failing row points
  // at the check that broke.
  const Case cases[] = {
      {"a Windows desktop", platform::PlatformKind::Windows, false, "1234567890", true, true},
      {"Linux", platform::PlatformKind::Linux, false, "1234567890", true, false},
      {"macOS", platform::PlatformKind::MacOS, false, "1234567890", true, false},
      {"Android", platform::PlatformKind::Android, false, "1234567890", true, false},
      {"no graphics", platform::PlatformKind::Windows, true, "1234567890", true, false},
      {"no id", platform::PlatformKind::Windows, false, "", true, false},
      {"an id of zeros", platform::PlatformKind::Windows, false, "000", true, false},
      {"an id with a letter", platform::PlatformKind::Windows, false, "12x4", true, false},
      {"switched off", platform::PlatformKind::Windows, false, "1234567890", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Destroys the old platform before building the next; assigning straight over it would have
    // two alive at once.
    Backend.reset();
    Backend = std::make_unique<platform::Platform>();
    // No pipe index equals -1, so each attempt to open a pipe gets null and no link comes up.
    StandInPipes pipes(-1);
    Desktop(c.Id, pipes);
    // Desktop has just set Windows, graphics and an enabled presence, so the row's own values must
    // come after it.
    Backend->SetPlatformKind(c.Kind);
    platform::Application::SetBatchMode(c.Batch);
    DiscordPresence::Configure({.ApplicationId = c.Id, .Enabled = c.Enabled});
    Backend->Start();
    DiscordPresence::Boot();
    // The second call must find the presence already there: the count below stays 1, not 2.
    DiscordPresence::Boot();
    const auto made = Presences();
    ASSERT_EQ(made.size(), c.Made ? 1u : 0u);
    if (!c.Made) continue;
    EXPECT_EQ(made[0]->GameObject().Name(), "DiscordPresence");
    EXPECT_TRUE(made[0]->GameObject().OutlivesLoads());
    ASSERT_NE(made[0]->Client(), nullptr);
    EXPECT_TRUE(made[0]->Client()->Enabled());
  }
}

TEST_F(DiscordPresenceTest, SamplesTheHubARunAndThePracticeRoomFromTheRunner) {
  EXPECT_EQ(DiscordPresence::Sample(), PresenceState{}) << "no runner reads as the hub, alone";
  StartGame();
  Backend->Step(kFrame, 2);
  EXPECT_EQ(DiscordPresence::Sample(), PresenceState{});

  // Bots take the solo player's empty seats; they make no party.
  game::RunLaunch::Claim(sim::ClassId::Cryomancer);
  game::RunLaunch::StartRun();
  SimRunner& run = Load(SimRunner::RunSceneName, 3);
  ASSERT_NE(run.Run(), nullptr);
  // Four players in the world, yet the sample below says a party of 1, so the size can't come from
  // counting them.
  ASSERT_EQ(run.Loop()->World().Players.size(), 4u);
  EXPECT_EQ(DiscordPresence::Sample(), (PresenceState{.Scene = PresenceScene::Run,
                                                      .ClassName = "Cryomancer",
                                                      .Floor = 1,
                                                      .Room = 1,
                                                      .PartySize = 1}));

  game::RunLaunch::Claim(sim::ClassId::Stormcaller);
  game::RunLaunch::StartPractice();
  Load(SimRunner::RunSceneName);
  // The fields not named keep their defaults, so this also checks that the claimed class, the
  // floor and the room are left out in practice.
  EXPECT_EQ(DiscordPresence::Sample(), PresenceState{.Scene = PresenceScene::Practice});
}

TEST_F(DiscordPresenceTest, TheLiveGameReachesTheClientAndQuittingClearsIt) {
  StandInPipes pipes;
  Desktop("1234567890", pipes, 0.05);
  StartGame();
  auto discord = pipes.Accept();
  ASSERT_NE(discord, nullptr);
  // The handshake is the first frame on the link; the test reads it before it answers READY and
  // looks for an activity.
  const auto hello = discord->Next();
  ASSERT_TRUE(hello.has_value());
  EXPECT_EQ(hello->Json, R"({"v":1,"client_id":"1234567890"})");
  ASSERT_TRUE(discord->Ready());

  Backend->Step(kFrame, 1);
  const auto hub = discord->Next();
  ASSERT_TRUE(hub.has_value());
  const std::string inHub = ActivityOf(hub->Json);
  // Only the front is compared, since the start time depends on when the test runs.
  EXPECT_EQ(inHub.rfind(R"({"details":"In the Hub","state":"Solo","timestamps":{"start":)", 0), 0u)
      << hub->Json;
  EXPECT_EQ(inHub.find("\"party\""), std::string::npos);
  // Nothing changes in the next second of the hub, so nothing is sent.
  Backend->Step(kFrame, 61);
  // Both the second of frames and this 150 ms wait exceed the 0.05 s send gap, so an update merely
  // held back would show up here.
  EXPECT_FALSE(discord->Next(Ms(150)).has_value());

  game::RunLaunch::Claim(sim::ClassId::Stormcaller);
  game::RunLaunch::StartRun();
  SimRunner& runner = Load(SimRunner::RunSceneName, 61);
  const auto first = discord->Next();
  ASSERT_TRUE(first.has_value());
  const std::string room = ActivityOf(first->Json);
  EXPECT_EQ(
      room.rfind("{\"details\":\"Stormcaller, Floor 1 \xC2\xB7 Room 1\",\"state\":\"Solo\"", 0), 0u)
      << first->Json;
  // Not a strict comparison, as a quick test can enter the run at the same start value the hub
  // had.
  EXPECT_GE(std::stoll(StartOf(room)), std::stoll(StartOf(inHub)));

  // A later room of the run keeps the run's start.
  runner.Loop()->Sim()->StageRoom(2, 3, sim::RoomSpec{}, true);
  Backend->Step(kFrame, 61);
  const auto later = discord->Next();
  ASSERT_TRUE(later.has_value());
  const std::string laterRoom = ActivityOf(later->Json);
  EXPECT_EQ(laterRoom,
            "{\"details\":\"Stormcaller, Floor 2 \xC2\xB7 Room 3\",\"state\":\"Solo\","
            "\"timestamps\":{\"start\":" +
                StartOf(room) +
                "},\"assets\":{\"large_image\":\"velmora\",\"large_text\":\"Velmora\"}}");

  // A party of three carries the process's party id and the size of four.
  DiscordPresence& presence = *Presences().front();
  // Handed over directly, because this solo game can't sample a party of three. No frame is
  // stepped before the read, so no new sample comes between.
  presence.Push({.Scene = PresenceScene::Run,
                 .ClassName = "Stormcaller",
                 .Floor = 2,
                 .Room = 3,
                 .PartySize = 3});
  const auto party = discord->Next();
  ASSERT_TRUE(party.has_value());
  const std::string inParty = ActivityOf(party->Json);
  const auto block = inParty.find(R"("party":{"id":"velmora-)");
  ASSERT_NE(block, std::string::npos) << inParty;
  // 23 is the length of the text found above and 32 that of the id after "velmora-", so the 15
  // characters compared here match only if the id has exactly that length.
  EXPECT_EQ(inParty.substr(block + 23 + 32, 15), R"(","size":[3,4]})");
  EXPECT_NE(inParty.find(R"("state":"Party of 3")"), std::string::npos);

  Backend->Quit();
  // Next hands out queued frames even after the link has ended, so the clearing command is read
  // however fast the quit closes the pipe.
  const auto clear = discord->Next();
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(ActivityOf(clear->Json), "null");
  EXPECT_TRUE(discord->WaitEnded().has_value());
  EXPECT_TRUE(Presences().empty());
}

}  // namespace
