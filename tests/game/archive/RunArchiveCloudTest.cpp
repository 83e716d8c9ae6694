/*
 * Drives the archive client against a scripted HTTP stub and checks what it sends, how often it
 * tries again, how long it waits and what failure it reports. The client's state is static, so the
 * fixture resets it around each test and installs hooks that record waits instead of sleeping. A
 * call returns an Async that completes only while the scheduler's frames are pumped, which Finish
 * does until the result is there. Tests script the stub first, start the call, finish it, then
 * compare the result with the requests the stub logged.
 */
#include "game/archive/RunArchiveCloud.h"

#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/archive/RunArchiveStore.h"
#include "game/recording/RunRecordingFiles.h"
#include "net/recording/RunReportWire.h"
#include "platform/core/Scheduler.h"
#include "platform/sys/Files.h"
#include "platform/sys/RandomId.h"
#include "sim/Simulation.h"
#include "tests/game/archive/CloudHooks.h"
#include "tests/game/archive/StubService.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using game::RunArchiveCloud;
using game_testing::Answer;
using game_testing::Received;
using game_testing::Scripted;
using game_testing::StubService;

// Thirty-two lowercase hex digits, a form the client accepts as a run identity;
// AnUploadChecksItsRunFirst turns the first into a capital and expects a refusal.
const std::string Id(32, 'a');

class RunArchiveCloudTest : public ::testing::Test {
 protected:
  // The reset comes before Use, so the hooks go into a clean client. The data folder is emptied
  // and created before the environment variable points at it, so recordings left by an earlier
  // process with the same id are not found.
  void SetUp() override {
    RunArchiveCloud::ResetForTests();
    Use(Stub.Address());
    Folder = fs::temp_directory_path() / ("velmora-cloud-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Data.emplace("VELMORA_DATA_DIR", Folder.c_str());
  }
  // The client and the scheduler are reset while Waits and Stub still exist, since the hooks hold
  // a reference to Waits. The environment is put back before the folder it named is removed.
  void TearDown() override {
    RunArchiveCloud::ResetForTests();
    platform::Scheduler::Reset();
    Data.reset();
    fs::remove_all(Folder);
  }
  // The service at address, a sign-in that answers a token at once, and a
  // clock that only notes each wait.
  void Use(const std::string& address) {
    // Every set of hooks appends to the same Waits, so a test that changes the address midway
    // keeps the waits noted so far unless it clears them.
    RunArchiveCloud::SetHooksForTests(game_testing::CloudHooks(address, "token-7", Waits));
  }
  // Plays the game's main loop for one operation: each pass begins a frame and runs its work, then
  // yields a millisecond to the stub's side. A failed assertion here returns from Finish alone,
  // and the calling test goes on.
  template <typename T>
  static void Finish(const platform::Async<T>& operation) {
    // The steady clock bounds the loop at 20 seconds, so an operation that never completes fails
    // the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline) {
      platform::Scheduler::BeginFrame();
      platform::Scheduler::RunFrameWork();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(operation.IsDone());
  }

  StubService Stub;
  std::vector<int> Waits;
  fs::path Folder;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> Data;
};

TEST_F(RunArchiveCloudTest, TransientAnswersAreTriedThreeTimesWithTheirWaits) {
  const std::string unavailable503 =
      "The global archive is unavailable (503). Local reports are available; try again later.";
  struct Case {
    std::string RetryAfter;
    std::vector<int> Waits;
  };
  // Three attempts have two waits between them. Without a usable Retry-After they are 1 and 2
  // seconds; "0" and "1.5" count as unusable. A whole number of seconds replaces both waits, so
  // "5" gives 5 and 5, while "120" is held to 30 and 30.
  for (const Case& c : std::vector<Case>{
           {"", {1, 2}}, {"120", {30, 30}}, {"0", {1, 2}}, {"1.5", {1, 2}}, {"5", {5, 5}}}) {
    SCOPED_TRACE("Retry-After " + c.RetryAfter);
    Waits.clear();
    // One scripted answer has to serve all three attempts, so the stub goes on giving its last
    // answer.
    Stub.Script({Answer(503, "busy", c.RetryAfter)});
    // The stub's log grows across the cases, so each case counts only the requests added since
    // this point.
    const std::size_t before = Stub.Requests().size();
    const auto status = RunArchiveCloud::Status(Id);
    // No frame has been pumped yet: the client must be busy from the call itself, not from its
    // first request.
    EXPECT_TRUE(RunArchiveCloud::IsBusy());
    Finish(status);
    ASSERT_TRUE(status.IsFailed());
    EXPECT_EQ(status.Failure().Code, RunArchiveCloud::InvalidOperation);
    EXPECT_EQ(status.Failure().Message, unavailable503);
    EXPECT_EQ(Waits, c.Waits);
    EXPECT_EQ(Stub.Requests().size() - before, 3u);
    EXPECT_FALSE(RunArchiveCloud::IsBusy());
    EXPECT_FALSE(RunArchiveCloud::Available());
    EXPECT_EQ(RunArchiveCloud::Message(), unavailable503);
    EXPECT_EQ(RunArchiveCloud::LastError(), unavailable503);
  }
  const Received asked = Stub.Requests().back();
  EXPECT_EQ(asked.Method, "GET");
  EXPECT_EQ(asked.Path, "/runs/" + Id + "/status");
  EXPECT_EQ(asked.Authorization, "Bearer token-7");
  // A transient answer followed by a good one succeeds on the second attempt.
  Waits.clear();
  // 429 is transient as 503 is. The second attempt succeeds after the single 1 second wait, and
  // that success also clears the error left by the cases above.
  Stub.Script({Answer(429, "slow"), Answer(200, R"({"status":"verified","rank":4})")});
  const auto status = RunArchiveCloud::Status(Id);
  Finish(status);
  ASSERT_TRUE(status.IsSucceeded()) << status.Failure().Message;
  EXPECT_EQ(status.Value(), (net::RunServiceStatus{"verified", "", 4}));
  EXPECT_EQ(Waits, std::vector<int>{1});
  EXPECT_TRUE(RunArchiveCloud::Available());
  EXPECT_EQ(RunArchiveCloud::Message(), "Global archive is available.");
  EXPECT_FALSE(RunArchiveCloud::LastError().has_value());
}

TEST_F(RunArchiveCloudTest, ARefusedConnectionIsCodeZero) {
  // A stub that has started and stopped leaves an address where nothing listens, so the connection
  // is refused. No HTTP status exists then, and the message shows 0 in its place.
  StubService closed;
  const std::string address = closed.Address();
  closed.Stop();
  Use(address);
  const auto board = RunArchiveCloud::Board();
  Finish(board);
  ASSERT_TRUE(board.IsFailed());
  EXPECT_EQ(board.Failure().Message,
            "The global archive is unavailable (0). Local reports are available; try again later.");
  EXPECT_EQ(Waits, (std::vector<int>{1, 2}));
}

TEST_F(RunArchiveCloudTest, AClaimBeforeTheUploadWaitsFiveFifteenAndFortyFiveSeconds) {
  // For a claim, 404 means the host's upload may still be coming, so it has a schedule of its own:
  // four attempts with 5 + 15 + 45 = 65 seconds between them, noted here and not slept. When they
  // run out, the failure carries the service's own error text.
  Stub.Script({Answer(404, R"({"error":"The host has not uploaded yet."})")});
  const auto claim = RunArchiveCloud::Claim(Id, 2, "frost-adept");
  Finish(claim);
  ASSERT_TRUE(claim.IsFailed());
  EXPECT_EQ(claim.Failure().Code, RunArchiveCloud::NotYetUploaded);
  EXPECT_EQ(claim.Failure().Message, "The host has not uploaded yet.");
  EXPECT_EQ(Waits, (std::vector<int>{5, 15, 45}));
  const std::vector<Received> asked = Stub.Requests();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].Method, "POST");
  EXPECT_EQ(asked[0].Path, "/runs/" + Id + "/claims");
  EXPECT_EQ(asked[0].ContentType, "application/json");
  EXPECT_EQ(asked[0].Body, R"({"actorId":2,"title":"frost-adept"})");
  // The upload arrives meanwhile: the next attempt succeeds.
  Waits.clear();
  Stub.Script({Answer(404, R"({"error":"Not yet."})"), Answer(200, R"({"status":"pending"})")});
  // The empty title is accepted, and the claim stops waiting at the first good answer: one 5
  // second wait, not the full schedule.
  const auto later = RunArchiveCloud::Claim(Id, 2, "");
  Finish(later);
  ASSERT_TRUE(later.IsSucceeded()) << later.Failure().Message;
  EXPECT_EQ(later.Value().Status, "pending");
  EXPECT_EQ(Waits, std::vector<int>{5});
}

TEST_F(RunArchiveCloudTest, AnswersThatCannotPassFailAtOnce) {
  struct Case {
    Scripted Answer;
    std::string_view Code;
    std::string Message;
  };
  // A JSON body with an error text supplies the message, and the status decides the code: 400 is
  // Rejected, 409 is InvalidOperation. A 400 without such a body gets the general message with its
  // number. A 200 whose body is not whole JSON is a failure too.
  const std::vector<Case> cases{
      {Answer(400, "<html>bad gateway</html>", "", "text/html"), RunArchiveCloud::InvalidOperation,
       "The global archive is unavailable (400). Local reports are available; try again later."},
      {Answer(400, R"({"error":"The recording is corrupt."})"), RunArchiveCloud::Rejected,
       "The recording is corrupt."},
      {Answer(409, R"({"error":"Busy with this run."})"), RunArchiveCloud::InvalidOperation,
       "Busy with this run."},
      {Answer(200, "<html>ok</html>"), RunArchiveCloud::InvalidOperation,
       "The run service returned an invalid response."},
      {Answer(200, "{\"status\":"), RunArchiveCloud::InvalidOperation,
       "The run service returned an invalid response."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    Stub.Script({c.Answer});
    const std::size_t before = Stub.Requests().size();
    const auto status = RunArchiveCloud::Status(Id);
    Finish(status);
    ASSERT_TRUE(status.IsFailed());
    EXPECT_EQ(status.Failure().Code, c.Code);
    EXPECT_EQ(status.Failure().Message, c.Message);
    EXPECT_EQ(Stub.Requests().size() - before, 1u);
  }
  // Checked once after the loop, as Waits is not cleared between cases: none of the five may have
  // waited.
  EXPECT_TRUE(Waits.empty());
}

TEST_F(RunArchiveCloudTest, TheBoardAndAchievementsAreRead) {
  // The answers are used in order, one for each call below: the board, the achievements, and
  // achievements whose expected key is absent.
  Stub.Script({Answer(200, R"({"entries":[{"rank":1,"id":")" + Id +
                               R"(","party":[{"name":"Ash","kind":"guest"}]}]})"),
               Answer(200, R"({"achievements":[{"id":"flame-adept"},{"id":null}]})"),
               Answer(200, R"({"other":[]})")});
  const auto board = RunArchiveCloud::Board();
  Finish(board);
  ASSERT_TRUE(board.IsSucceeded()) << board.Failure().Message;
  ASSERT_EQ(board.Value().size(), 1u);
  EXPECT_EQ(board.Value()[0].Id, Id);
  EXPECT_EQ(board.Value()[0].Party.at(0).Kind, "guest");
  const auto earned = RunArchiveCloud::Achievements();
  Finish(earned);
  ASSERT_TRUE(earned.IsSucceeded()) << earned.Failure().Message;
  // An entry whose id is null stays in the list as an empty string, so the list keeps the length
  // the service sent.
  EXPECT_EQ(earned.Value(), (std::vector<std::string>{"flame-adept", ""}));
  const auto missing = RunArchiveCloud::Achievements();
  Finish(missing);
  ASSERT_TRUE(missing.IsFailed());
  EXPECT_EQ(missing.Failure().Message, "The run service returned an invalid response.");
  EXPECT_EQ(Stub.Requests().back().Path, "/me/achievements");
}

TEST_F(RunArchiveCloudTest, OnlySafeAddressesCarryTheToken) {
  for (const char* address : {"https://runs.example.org", "HTTPS://x:8443/api",
                              "http://127.0.0.1:9000", "http://localhost/", "http://[::1]:80"})
    EXPECT_TRUE(RunArchiveCloud::SafeAddress(address)) << address;
  for (const char* address :
       {"http://runs.example.org", "http://127.0.0.1.evil.org/", "http://user@127.0.0.1/",
        "ftp://127.0.0.1", "http://10.0.0.1", "http://", "runs.example.org"})
    EXPECT_FALSE(RunArchiveCloud::SafeAddress(address)) << address;
  Use("http://runs.example.org");
  EXPECT_FALSE(RunArchiveCloud::AllowsBuild());
  const auto status = RunArchiveCloud::Status(Id);
  Finish(status);
  ASSERT_TRUE(status.IsFailed());
  EXPECT_TRUE(Stub.Requests().empty());
  // The refusal belongs to the address, not to the client: with the stub's address back,
  // publishing is allowed again without a reset.
  Use(Stub.Address());
  EXPECT_TRUE(RunArchiveCloud::AllowsBuild());
  // Endpoint() is the configured address less its last character, so paths that begin with a slash
  // can be appended to it.
  EXPECT_EQ(RunArchiveCloud::Endpoint(), Stub.Address().substr(0, Stub.Address().size() - 1));
}

// The least a report needs to pass the client's checks on the report itself. It makes no recording
// file, which an upload also needs.
net::RunReport Publishable(const std::string& id) {
  net::RunReport report;
  report.RunId = id;
  report.Complete = true;
  report.RankedEligible = true;
  return report;
}

TEST_F(RunArchiveCloudTest, AnUploadWaitsForItsRecordingsWriter) {
  const std::string id = platform::NewRandomId();
  // The recording must lie where the store looks for this id, because Upload is given only the
  // report and finds the file through it.
  const fs::path path = game::RunArchiveStore::RecordingPath(id);
  fs::create_directories(path.parent_path());
  sim::Simulation simulation(nullptr, 4);
  simulation.StartRun(4, game_testing::ClassesFor(1));
  game::RunRecordingStart start =
      game::RunRecordingFiles::NewRunStart(simulation.World(), 4, game_testing::ClassesFor(1));
  start.RunId = id;
  const auto recorder = game::RunRecordingFiles::BeginAt(simulation, start, path);
  Stub.Script({Answer(200, R"({"status":"pending"})")});
  const auto upload = RunArchiveCloud::Upload(Publishable(id), "storm-adept");
  // The upload is started while the recorder is still open. Sixty ticks with pumped frames give it
  // every chance to send too early. Within a tick the recorder takes the commands before the
  // simulation steps and the resulting world after it.
  for (int tick = 0; tick < 60; ++tick) {
    recorder->Step({});
    simulation.Step({});
    recorder->Stepped(simulation.World());
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
  }
  EXPECT_FALSE(upload.IsDone());
  EXPECT_TRUE(Stub.Requests().empty());
  // Closing the recorder finishes the file, and this is what lets the waiting upload go on.
  recorder->Close(simulation.World());
  Finish(upload);
  ASSERT_TRUE(upload.IsSucceeded()) << upload.Failure().Message;
  EXPECT_EQ(upload.Value().Status, "pending");
  const std::vector<Received> asked = Stub.Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Path, "/runs/" + id);
  // The boundary differs from one upload to the next, so only its shape is checked: "vqx" and 32
  // hex digits.
  EXPECT_THAT(asked[0].ContentType,
              ::testing::MatchesRegex("multipart/form-data; boundary=vqx[0-9a-f]{32}"));
  // The stub gives each part as file name, bar, content. The title is a plain field without a file
  // name, so its text starts with the bar.
  EXPECT_EQ(asked[0].Parts.at("title"), "|storm-adept");
  EXPECT_EQ(asked[0].Parts.at("recording"), "run.vqxrun|" + platform::Files::ReadAll(path));
  EXPECT_EQ(asked[0].Parts.at("report"),
            "report.json|" + net::RunReportWire::Serialize(Publishable(id)));
}

TEST_F(RunArchiveCloudTest, AnUploadChecksItsRunFirst) {
  net::RunReport partial = Publishable(Id);
  // Complete is still true here, but coverage that starts at tick 30 misses the run's opening, and
  // that alone rules the report out.
  partial.CoverageStartTick = 30;
  net::RunReport foreign = Publishable(Id);
  foreign.Schema = 2;
  struct Case {
    net::RunReport Report;
    std::string Message;
  };
  // Each report fails a different check, and all end as Rejected. The last one is well formed and
  // fails only because no recording was written for it.
  const std::vector<Case> cases{
      {partial,
       "This run is kept locally. Global ranking requires a complete run from a release build."},
      {foreign, "This report format is not supported."},
      {Publishable("A" + Id.substr(1)), "This report has no run recording identity."},
      {Publishable(Id), "This run's recording is no longer on this device."},
  };
  for (const Case& c : cases) {
    const auto upload = RunArchiveCloud::Upload(c.Report, "");
    Finish(upload);
    ASSERT_TRUE(upload.IsFailed());
    EXPECT_EQ(upload.Failure().Code, RunArchiveCloud::Rejected);
    EXPECT_EQ(upload.Failure().Message, c.Message);
  }
  // A recording without its end frame is no complete run.
  fs::create_directories(game::RunArchiveStore::RecordingsFolder());
  platform::Files::ReplaceAtomically(game::RunArchiveStore::RecordingPath(Id), "VQXRUN cut");
  const auto cut = RunArchiveCloud::Upload(Publishable(Id), "");
  Finish(cut);
  EXPECT_EQ(cut.Failure().Message, "This run's recording could not be completed.");
  // Covers the four cases and the cut recording: all five uploads end on the device, before a
  // request is made.
  EXPECT_TRUE(Stub.Requests().empty());
}

}  // namespace
