// The archive client and upload queue against the real archive service on
// loopback (the velmora_archive fixture, found through VELMORA_SERVICES_DIR),
// through the calls the end of a run makes: save, upload or claim, store the
// answer; the queue publishes what stayed behind. Skipped without the fixture.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/archive/RunArchiveUploads.h"
#include "game/recording/RunRecordingFiles.h"
#include "net/recording/RunReportRecorder.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/assets/Assets.h"
#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/sys/Files.h"
#include "platform/sys/HttpClient.h"
#include "platform/sys/Json.h"
#include "platform/sys/RandomId.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/FindEffect.h"
#include "tools/common/SeatDriver.h"

namespace {

namespace fs = std::filesystem;
using game::RunArchiveCloud;
using game::RunArchiveStore;
using game::RunArchiveUpload;
using game::RunArchiveUploads;

template <typename T>
void Finish(const platform::Async<T>& operation,
            platform::online::AuthenticationService* also = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline) {
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    if (also != nullptr) also->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(operation.IsDone());
}

// The status of the guest's join to a session the host makes, over plain HTTP.
int JoinHostsSession(const std::string& address, const std::string& host,
                     const std::string& guest) {
  platform::HttpClient client;
  const auto send = [&client, &address](const std::string& path, const std::string& token,
                                        const std::string& body) {
    platform::HttpResponse answer;
    client.Send({"POST",
                 address + path,
                 {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}},
                 body,
                 10000},
                [&answer](platform::HttpResponse&& response) { answer = std::move(response); });
    while (client.InFlight() > 0) client.Poll(5);
    return answer;
  };
  const auto made =
      send("/v1/sessions", host, R"({"max_players":2,"is_private":true,"properties":{}})");
  const auto session = platform::ParseJson(made.Body);
  if (made.Status != 200 || !session || !session->contains("code")) return made.Status;
  return send("/v1/sessions/join", guest,
              R"({"code":")" + (*session)["code"].get<std::string>() + R"("})")
      .Status;
}

// A two-seat run as the game plays it: the recording starts right after the
// run's world is built, every tick is stepped through the recorder and the
// report recorder, and the host abandons it after ticks.
net::RunReport PlayAndAbandon(std::int32_t seed, int ticks) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  const std::string runId = platform::NewRandomId();
  fs::create_directories(RunArchiveStore::RecordingsFolder());
  const auto recording = game::RunRecordingFiles::StartRun(
      simulation, seed, classes, RunArchiveStore::RecordingPath(runId), runId);
  const std::shared_future<bool> named =
      game::RunRecordingFiles::WaitForRecording(RunArchiveStore::RecordingPath(runId));
  const sim::SimWorld& world = simulation.World();
  net::RunReportRecorder report(&world, VELMORA_VERSION, runId, nullptr,
                                [&world](int id) { return headless::FindEffect(world, id); });
  headless::SeatDriver driver(2);
  for (int tick = 0; !world.Run->Over && tick < ticks + 300; ++tick) {
    std::vector<sim::PlayerCommand> commands = driver.Commands(world);
    if (tick == ticks)
      commands[0].Actions = std::vector<sim::PlayerAction>{
          sim::PlayerAction(sim::ActionKind::Abandon, 0, sim::AbilityId::None)};
    recording.Recorder->Step(commands);
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
    recording.Recorder->Stepped(world);
    report.Read(events);
  }
  EXPECT_TRUE(world.Run->Over);
  recording.Recorder->Close(world);
  EXPECT_TRUE(named.get());
  net::RunReport finished = report.Report();
  finished.RankedEligible = true;  // the end of the run says so for a ranked run
  return finished;
}

class RunArchiveServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* services = std::getenv("VELMORA_SERVICES_DIR");
    if (services == nullptr || *services == 0) GTEST_SKIP() << "needs the archive fixture";
    const auto ports =
        platform::ParseJson(platform::Files::ReadAll(fs::path(services) / "ports.json"));
    ASSERT_TRUE(ports.has_value());
    Address = "http://127.0.0.1:" + std::to_string((*ports)["http"].get<int>());
    Folder =
        fs::path(services) / "work" /
        ("game-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Data.emplace("VELMORA_DATA_DIR", Folder.c_str());
    RunArchiveCloud::ResetForTests();
    Use(Address);
    // Recordings carry the build's content fingerprint, as the game's do.
    platform::Assets::Reset();
    game::RegisterRecordingTexts();
  }
  void TearDown() override {
    platform::Assets::Reset();
    RunArchiveCloud::ResetForTests();
    platform::Scheduler::Reset();
    Data.reset();
  }
  // Signed in as the profile's player; waits between attempts pass at once.
  void Use(const std::string& runService) {
    const std::vector<std::string> arguments{"-velmora-party-service", Address,
                                             "-velmora-run-service", runService};
    net::ServicesAuthentication::SetArguments(arguments);
    RunArchiveCloud::SetHooksForTests(RunArchiveCloud::Hooks{
        .SignIn = {},
        .Wait = [](int) { return platform::Async<platform::Unit>::Succeeded({}); },
        .Arguments = [arguments] { return arguments; }});
  }
  // What the end of a host's run does: save, upload, store the answer.
  static void Publish(const net::RunReport& report) {
    RunArchiveStore::Save(report, RunArchiveUpload::Host, 0, "", {});
    const auto upload = RunArchiveCloud::Upload(report, "");
    Finish(upload);
    if (!upload.IsSucceeded()) return;  // stays queued
    RunArchiveStore::MarkStatus(report.RunId, upload.Value().Status, upload.Value().Reason,
                                upload.Value().Rank);
    RunArchiveStore::MarkUploaded(report.RunId);
  }
  // Refreshes until the service has settled the run.
  static void Settle(const std::string& runId) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RunArchiveStore::ServiceStatus(runId).Status == "pending" &&
           std::chrono::steady_clock::now() < until) {
      const auto refresh = RunArchiveUploads::RefreshVerifying();
      Finish(refresh);
      ASSERT_TRUE(refresh.IsSucceeded()) << refresh.Failure().Message;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  std::string Address;
  fs::path Folder;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> Data;
};

TEST_F(RunArchiveServiceTest, AHostsRunIsUploadedVerifiedAndRankedAndAGuestClaimsItsSeat) {
  const net::RunReport report = PlayAndAbandon(41, 900);
  ASSERT_TRUE(RunArchiveCloud::CanPublish(report));
  Publish(report);
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  EXPECT_EQ(RunArchiveStore::ServiceStatus(report.RunId).Status, "pending");
  Settle(report.RunId);
  const game::RunArchiveServiceState settled = RunArchiveStore::ServiceStatus(report.RunId);
  EXPECT_EQ(settled.Status, "verified") << settled.Reason;
  EXPECT_GE(settled.Rank, 1);

  // A guest, signed in as a player of its own, claims seat 2 of that run.
  platform::online::AuthenticationService guest;
  platform::online::InitializationOptions options;
  options.Profile = "guest";
  options.ServiceAddress = Address;
  ASSERT_TRUE(guest.Initialize(options).IsSucceeded());
  const auto signedIn = guest.SignInAnonymously();
  Finish(signedIn, &guest);
  ASSERT_TRUE(signedIn.IsSucceeded()) << signedIn.Failure().Message;
  ASSERT_NE(guest.PlayerId(), net::ServicesAuthentication::Authentication().PlayerId());
  const std::string token = guest.AccessToken();
  // The recording names no one in seat 2: the guest's claim stands because a session of the
  // host's seated it, as a party's does.
  ASSERT_EQ(
      JoinHostsSession(Address, net::ServicesAuthentication::Authentication().AccessToken(), token),
      200);
  RunArchiveCloud::SetHooksForTests(RunArchiveCloud::Hooks{
      .SignIn = [token] { return platform::Async<std::string>::Succeeded(token); },
      .Wait = [](int) { return platform::Async<platform::Unit>::Succeeded({}); },
      .Arguments = net::ServicesAuthentication::Arguments});
  const auto claim = RunArchiveCloud::Claim(report.RunId, 2, "");
  Finish(claim);
  ASSERT_TRUE(claim.IsSucceeded()) << claim.Failure().Message;
  EXPECT_EQ(claim.Value().Status, "verified");
}

TEST_F(RunArchiveServiceTest, AnUnofficialBuildsRunComesBackRejected) {
  EXPECT_THAT(game::RunRecordingFiles::ContentFingerprint(),
              ::testing::MatchesRegex("[0-9a-f]{64}"));
  platform::Assets::RegisterText(game::RunRecordingFiles::ReplayContentAsset, std::string(64, 'e'));
  const net::RunReport report = PlayAndAbandon(42, 300);
  Publish(report);
  Settle(report.RunId);
  const game::RunArchiveServiceState settled = RunArchiveStore::ServiceStatus(report.RunId);
  EXPECT_EQ(settled.Status, "rejected");
  EXPECT_EQ(settled.Reason, "FingerprintMismatch");
  EXPECT_EQ(net::RunServiceWire::StatusText(settled.Status, settled.Reason, settled.Rank),
            "Not verified (unofficial build)");
}

TEST_F(RunArchiveServiceTest, ARunThatFoundTheServiceDownIsPublishedByTheQueueLater) {
  const net::RunReport report = PlayAndAbandon(43, 600);
  // No service where the address points (as when it is stopped): the run stays queued.
  Use("http://127.0.0.1:1");
  Publish(report);
  ASSERT_EQ(RunArchiveStore::Pending().size(), 1u);
  EXPECT_EQ(RunArchiveCloud::LastError(),
            "The global archive is unavailable (0). Local reports are available; try again later.");
  Use(Address);
  const auto drain = RunArchiveUploads::Drain();
  Finish(drain);
  ASSERT_TRUE(drain.IsSucceeded()) << drain.Failure().Message;
  EXPECT_EQ(drain.Value(), (RunArchiveUploads::DrainResult{1, 0, 0}));
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  Settle(report.RunId);
  EXPECT_EQ(RunArchiveStore::ServiceStatus(report.RunId).Status, "verified");
}

}  // namespace
