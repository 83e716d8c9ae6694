/*
 * Drives the run archive's upload queue against a scripted local HTTP service, a settable store
 * clock and a temporary data folder, and checks what is sent, what stays queued and which status a
 * run ends with. A test queues runs with Save, gives the stub its answers, starts a drain or
 * refresh and pumps the scheduler in Finish until the operation ends. Requests pile up in the stub
 * for a whole test, so their number and order reveal retries and duplicates. The hooks and the
 * scheduler are process-wide, so the fixture sets them up before a test and clears them after it.
 */
#include "game/archive/RunArchiveUploads.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/archive/RunArchiveCloud.h"
#include "game/profile/AchievementSync.h"
#include "game/recording/RunRecordingFiles.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "sim/Simulation.h"
#include "tests/game/archive/CloudHooks.h"
#include "tests/game/archive/StubService.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using game::RunArchiveCloud;
using game::RunArchiveStore;
using game::RunArchiveUpload;
using game::RunArchiveUploads;
using game_testing::Answer;
using Result = RunArchiveUploads::DrainResult;

// The store clock counts units of 100 ns: 864,000,000,000 of them make 86,400 seconds. One second
// is therefore 10,000,000 units, the step that Save adds.
constexpr std::int64_t Day = 864'000'000'000;

// Pads the number to 32 hex digits, so IdOf(10) is thirty zeros followed by 0a. The buffer has a
// 33rd byte for the terminator.
std::string IdOf(int n) {
  char text[33];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

net::RunReport ReportOf(int n) {
  net::RunReport report;
  report.RunId = IdOf(n);
  report.Complete = true;
  report.RankedEligible = true;
  return report;
}

// A complete recording of a short run where the archive keeps run n's.
void Record(int n) {
  const fs::path path = RunArchiveStore::RecordingPath(IdOf(n));
  fs::create_directories(path.parent_path());
  sim::Simulation simulation(nullptr, 4);
  simulation.StartRun(4, game_testing::ClassesFor(1));
  game::RunRecordingStart start =
      game::RunRecordingFiles::NewRunStart(simulation.World(), 4, game_testing::ClassesFor(1));
  // The id must match the one in the path and in the report that Save queues, or the recording
  // would belong to a different run.
  start.RunId = IdOf(n);
  const auto recorder = game::RunRecordingFiles::BeginAt(simulation, start, path);
  for (int tick = 0; tick < 30; ++tick) {
    // The recorder gets the tick's input before the simulation advances and the resulting world
    // after it. Both are fed the same empty input, for 30 ticks.
    recorder->Step({});
    simulation.Step({});
    recorder->Stepped(simulation.World());
  }
  recorder->Close(simulation.World());
  // Waits until the recording is finished, so a later drain finds a whole file. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  ASSERT_TRUE(game::RunRecordingFiles::WaitForRecording(path).get());
}

// Holds the service, folder, clock and counters of one test. The stub is the first member, so it
// is already listening when SetUp asks for its address, and it is destroyed last.
class RunArchiveUploadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunArchiveCloud::ResetForTests();
    const std::string address = Stub.Address();
    RunArchiveCloud::SetHooksForTests(game_testing::CloudHooks(address, "token", Waits));
    // Counts the refreshes instead of fetching anything. The returned operation has already
    // succeeded, so it needs no frames of its own.
    game::AchievementSync::SetFetchOverride([this] {
      ++Refreshes;
      return platform::Async<game::AchievementSync::Fetched>::Succeeded({});
    });
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Leftovers under the same name are removed first.
    Folder = fs::temp_directory_path() / ("velmora-uploads-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Data.emplace("VELMORA_DATA_DIR", Folder.c_str());
    RunArchiveStore::SetClockForTests([this] { return Now; });
  }
  void TearDown() override {
    RunArchiveCloud::ResetForTests();
    // The fetch override and the store clock capture this fixture, so both must be replaced before
    // it is destroyed.
    game::AchievementSync::SetFetchOverride({});
    RunArchiveStore::SetClockForTests({});
    platform::Scheduler::Reset();
    // The environment variable gets its earlier value back before the folder it points to is
    // deleted.
    Data.reset();
    fs::remove_all(Folder);
  }
  template <typename T>
  static void Finish(const platform::Async<T>& operation) {
    // The limit is real time, not game time, so a stuck operation fails after 20 seconds instead
    // of hanging. The 1 ms sleep leaves the stub's thread time to answer. A failed ASSERT here
    // does not end the calling test, which is why callers check the operation again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline) {
      platform::Scheduler::BeginFrame();
      platform::Scheduler::RunFrameWork();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(operation.IsDone());
  }
  // A second window of the game on this data folder: a child process that
  // drains the queue once `go` is written to and exits with what it sent.
  pid_t OtherWindow(int go) {
    // The child gets a copy of the fixture but not the stub's server thread, so its requests go
    // over loopback to the parent's stub. It blocks in read until the parent writes a byte, which
    // lets the parent choose who drains first. It leaves through _exit, so no fixture teardown
    // runs there and the shared folder survives. Exit codes: the number of uploads, 100 when the
    // read fails, 101 when the drain fails or runs out of time.
    const pid_t child = ::fork();
    if (child != 0) return child;
    char byte = 0;
    if (::read(go, &byte, 1) != 1) ::_exit(100);
    const auto drain = RunArchiveUploads::Drain();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!drain.IsDone() && std::chrono::steady_clock::now() < deadline) {
      platform::Scheduler::BeginFrame();
      platform::Scheduler::RunFrameWork();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::_exit(drain.IsSucceeded() ? drain.Value().Uploaded : 101);
  }
  // Reaps the child and returns its exit code. A child killed by a signal gives -1, which cannot
  // be mistaken for an upload count.
  static int Sent(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  // Moves the clock on by one second after saving, so no two runs share a queue time and the order
  // of sending is well defined.
  void Save(int n, RunArchiveUpload upload) {
    RunArchiveStore::Save(ReportOf(n), upload, upload == RunArchiveUpload::Claim ? 2 : 0, "", {});
    Now += 10'000'000;
  }

  game_testing::StubService Stub;
  std::vector<int> Waits;
  int Refreshes = 0;
  std::int64_t Now = 638'000'000'000'000'000;
  fs::path Folder;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> Data;
};

// A host's run goes to the run's own path and needs its recording; a claim goes to the claims path
// and is sent here without one, so only run 1 is recorded.
TEST_F(RunArchiveUploadsTest, ADrainSendsEachQueuedRunOnceAndASecondDrainYields) {
  Record(1);
  Save(1, RunArchiveUpload::Host);
  Save(2, RunArchiveUpload::Claim);
  Stub.Script(
      {Answer(200, R"({"status":"pending"})"), Answer(200, R"({"status":"verified","rank":2})")});
  std::vector<std::string> progress;
  const auto drain =
      RunArchiveUploads::Drain({}, [&](const std::string& text) { progress.push_back(text); });
  // Started while the first drain still waits for its answer. It has to succeed at once, before a
  // single frame is pumped, with nothing counted.
  const auto second = RunArchiveUploads::Drain();
  ASSERT_TRUE(second.IsSucceeded());
  EXPECT_EQ(second.Value(), (Result{0, 0, 0}));
  Finish(drain);
  ASSERT_TRUE(drain.IsSucceeded()) << drain.Failure().Message;
  // The three counts are runs sent, runs rejected and runs tried but left queued. The cancelled
  // drain below reports zeros although one run is pending, so the last count is not the length of
  // the queue.
  EXPECT_EQ(drain.Value(), (Result{2, 0, 0}));
  EXPECT_EQ(progress, (std::vector<std::string>{"Uploading saved run…", "Uploading saved run…"}));
  const auto asked = Stub.Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Path, "/runs/" + IdOf(1));
  EXPECT_EQ(asked[1].Path, "/runs/" + IdOf(2) + "/claims");
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)),
            (game::RunArchiveServiceState{"pending", "", 0}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)),
            (game::RunArchiveServiceState{"verified", "", 2}));
  EXPECT_EQ(Refreshes, 1);  // the verified claim
  // A cancel that answers true at once changes nothing.
  Save(3, RunArchiveUpload::Claim);
  const auto cancelled = RunArchiveUploads::Drain([] { return true; });
  Finish(cancelled);
  EXPECT_EQ(cancelled.Value(), (Result{0, 0, 0}));
  EXPECT_EQ(RunArchiveStore::Pending().size(), 1u);
  EXPECT_EQ(Stub.Requests().size(), 2u);
}

// Two windows of the game on one data folder: while one process sends the
// queue, the other's drain leaves it to that one, so every run is sent once;
// the queue is free again once that drain has ended.
TEST_F(RunArchiveUploadsTest, WhileAnotherProcessSendsTheQueueADrainLeavesItToIt) {
  for (int n = 1; n <= 3; ++n) Save(n, RunArchiveUpload::Claim);
  game_testing::Scripted slow = Answer(200, R"({"status":"pending"})");
  // Three answers of 200 ms each, sent one after the other, keep the parent's drain busy for at
  // least 600 ms, long enough for the child to start its own.
  slow.DelayMs = 200;
  Stub.Script({slow});
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // The fork comes before the parent's drain, so the child does not inherit a running drain in its
  // memory and has to notice the other process.
  const pid_t other = OtherWindow(go[0]);
  ASSERT_GT(other, 0);
  const auto drain = RunArchiveUploads::Drain();
  // Written only after the parent's drain has begun, so the parent already holds the queue when
  // the child wakes.
  ASSERT_EQ(::write(go[1], "1", 1), 1);
  Finish(drain);
  // Exit code 0 means that the child's drain succeeded and uploaded nothing; a failed drain would
  // give 101.
  EXPECT_EQ(Sent(other), 0);
  ASSERT_TRUE(drain.IsSucceeded()) << drain.Failure().Message;
  EXPECT_EQ(drain.Value(), (Result{3, 0, 0}));
  std::vector<std::string> paths;
  for (const auto& asked : Stub.Requests()) paths.push_back(asked.Path);
  // Both processes talk to this one stub, so a run sent twice would show up here as an extra path.
  // The order is oldest first.
  EXPECT_THAT(paths,
              ::testing::ElementsAre("/runs/" + IdOf(1) + "/claims", "/runs/" + IdOf(2) + "/claims",
                                     "/runs/" + IdOf(3) + "/claims"));
  // The queue is no longer held here: the other window sends a run queued now.
  Save(4, RunArchiveUpload::Claim);
  const pid_t after = OtherWindow(go[0]);
  ASSERT_GT(after, 0);
  ASSERT_EQ(::write(go[1], "1", 1), 1);
  EXPECT_EQ(Sent(after), 1);
  // The child did the sending in its own memory, so the parent can see the empty queue only
  // through the shared data folder.
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  ::close(go[0]);
  ::close(go[1]);
}

TEST_F(RunArchiveUploadsTest, RunsQueuedMoreThanSevenDaysAgoExpireWhenTheirAttemptFails) {
  Record(1);
  Save(1, RunArchiveUpload::Host);
  Save(2, RunArchiveUpload::Claim);
  // When the drain starts, runs 1 and 2 are a little over eight days old and run 3 is one second
  // old.
  Now += 8 * Day;
  Save(3, RunArchiveUpload::Claim);  // young: it stays queued
  Stub.Script({Answer(503, "down")});
  const auto drain = RunArchiveUploads::Drain();
  Finish(drain);
  ASSERT_TRUE(drain.IsSucceeded()) << drain.Failure().Message;
  // The outage fails all three runs. The two old ones are rejected and leave the queue, the young
  // one stays.
  EXPECT_EQ(drain.Value(), (Result{0, 2, 1}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)),
            (game::RunArchiveServiceState{
                "rejected", "The run service did not accept this run within seven days.", 0}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)),
            (game::RunArchiveServiceState{"rejected",
                                          "The host's run never reached the run service.", 0}));
  EXPECT_EQ(RunArchiveStore::Pending().size(), 1u);
  // Three attempts for each of three runs, with waits of 1 and 2 between them. One run's failure
  // does not stop the drain from trying the next.
  EXPECT_EQ(Stub.Requests().size(), 9u);
  EXPECT_EQ(Waits, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(RunArchiveUploadsTest, AnEarlyClaimStaysQueuedAndARejectionIsStored) {
  Save(1, RunArchiveUpload::Claim);
  Save(2, RunArchiveUpload::Claim);
  // A 404 on a claim is retried: run 1 uses four answers, with waits of 5, 15 and 45 between them,
  // and stays queued. The fifth answer is for run 2, and a 403 rejects it without another wait.
  Stub.Script(
      {Answer(404, R"({"error":"Not uploaded."})"), Answer(404, R"({"error":"Not uploaded."})"),
       Answer(404, R"({"error":"Not uploaded."})"), Answer(404, R"({"error":"Not uploaded."})"),
       Answer(403, R"({"error":"Seat already claimed."})")});
  const auto drain = RunArchiveUploads::Drain();
  Finish(drain);
  ASSERT_TRUE(drain.IsSucceeded()) << drain.Failure().Message;
  EXPECT_EQ(drain.Value(), (Result{0, 1, 1}));
  EXPECT_EQ(Waits, (std::vector<int>{5, 15, 45}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)).Status, "pending");
  // The stored message is the error text from the service's answer.
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)),
            (game::RunArchiveServiceState{"rejected", "Seat already claimed.", 0}));
}

TEST_F(RunArchiveUploadsTest, ARefreshAsksAboutRunsStillVerifyingAndStopsAtAnOutage) {
  for (int n = 1; n <= 3; ++n) {
    Save(n, RunArchiveUpload::Claim);
    // A pending status together with MarkUploaded takes the run out of the queue and leaves it as
    // one whose result is still awaited.
    RunArchiveStore::MarkStatus(IdOf(n), "pending", "", 0);
    RunArchiveStore::MarkUploaded(IdOf(n));
  }
  Save(4, RunArchiveUpload::Claim);  // still queued: not asked
  // Newest first: run 3 fails to connect, so 2 and 1 wait.
  Stub.Script({Answer(503, "down")});
  auto refresh = RunArchiveUploads::RefreshVerifying();
  Finish(refresh);
  ASSERT_TRUE(refresh.IsSucceeded()) << refresh.Failure().Message;
  EXPECT_FALSE(refresh.Value());
  // All three requests are attempts for run 3; the refresh gives up before it asks about run 2.
  EXPECT_EQ(Stub.Requests().size(), 3u);
  EXPECT_EQ(Stub.Requests().back().Path, "/runs/" + IdOf(3) + "/status");

  // Replaces the 503 script. Run 3 is verified, run 2 stays pending, and run 1 is rejected on its
  // first 404, with no retries as a claim would get.
  Stub.Script({Answer(200, R"({"status":"verified","rank":4})"),
               Answer(200, R"({"status":"pending"})"), Answer(404, R"({"error":"No such run."})")});
  refresh = RunArchiveUploads::RefreshVerifying();
  Finish(refresh);
  ASSERT_TRUE(refresh.IsSucceeded()) << refresh.Failure().Message;
  EXPECT_TRUE(refresh.Value());
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(3)),
            (game::RunArchiveServiceState{"verified", "", 4}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)).Status, "pending");
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)),
            (game::RunArchiveServiceState{"rejected", "No such run.", 0}));
  EXPECT_EQ(Refreshes, 1);
  const auto asked = Stub.Requests();
  // Three requests from the failed refresh plus one for each run now, so the new ones start at
  // index 3.
  ASSERT_EQ(asked.size(), 6u);
  EXPECT_EQ(asked[3].Path, "/runs/" + IdOf(3) + "/status");
  EXPECT_EQ(asked[5].Path, "/runs/" + IdOf(1) + "/status");
}

TEST_F(RunArchiveUploadsTest, ADevelopmentBuildWithoutTheOptionSendsNothing) {
  if (game::RunRecordingFiles::ThisBuild != net::RunBuildKind::Development)
    GTEST_SKIP() << "a release build always publishes";
  // The empty argument list stands in for the command line, so the option that permits uploads is
  // absent.
  RunArchiveCloud::SetHooksForTests(RunArchiveCloud::Hooks{
      .SignIn = {}, .Wait = {}, .Arguments = [] { return std::vector<std::string>{}; }});
  Save(1, RunArchiveUpload::Claim);
  EXPECT_FALSE(RunArchiveUploads::Allowed());
  // The step must still finish when uploads are not allowed, leaving the run queued.
  const auto step = RunArchiveUploads::Step(true);
  Finish(step);
  EXPECT_EQ(RunArchiveStore::Pending().size(), 1u);
  EXPECT_TRUE(Stub.Requests().empty());
}

// The game's own schedule: a first pass ten seconds after boot refreshes the
// achievements, and each later pass, ten minutes after the one before ends,
// sends what was queued meanwhile.
TEST_F(RunArchiveUploadsTest, ThePassesComeTenSecondsAfterBootAndEveryIntervalAfter) {
  platform::Time::Reset();
  // Advances game time by the given seconds and runs one frame of work. Passing 0.0 does work
  // without moving the schedule.
  const auto frame = [](double seconds) {
    platform::Time::BeginFrame(seconds);
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
  };
  RunArchiveUploads::Boot();
  frame(0.0);
  // Half a second short of the first delay; the following frame of one second steps over it.
  frame(RunArchiveUploads::FirstDelayMs / 1000.0 - 0.5);
  EXPECT_EQ(Refreshes, 0);
  EXPECT_FALSE(RunArchiveUploads::Passing());
  frame(1.0);
  // passEnds pumps frames of zero length, so real waiting uses up none of the interval before the
  // next pass.
  EXPECT_EQ(Refreshes, 1);
  // A pass is running until its last service call has ended, however long that takes.
  const auto passEnds = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (RunArchiveUploads::Passing() && std::chrono::steady_clock::now() < deadline) {
      frame(0.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(RunArchiveUploads::Passing());
  };
  passEnds();
  Record(1);
  Save(1, RunArchiveUpload::Host);
  Stub.Script({Answer(200, R"({"status":"pending"})")});
  // One second short of the interval, so nothing may be sent yet. The next two seconds carry the
  // clock past it.
  frame(RunArchiveUploads::IntervalMs / 1000.0 - 1.0);
  EXPECT_TRUE(Stub.Requests().empty());
  frame(2.0);
  EXPECT_TRUE(RunArchiveUploads::Passing());  // its upload is in flight
  passEnds();
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  const auto asked = Stub.Requests();
  ASSERT_FALSE(asked.empty());
  // Only the first request is checked, which leaves the pass free to make more calls after the
  // upload.
  EXPECT_EQ(asked[0].Path, "/runs/" + IdOf(1));
  EXPECT_EQ(Refreshes, 1);  // only the first pass refreshes
  // Puts the process-wide clock back for the tests that follow.
  platform::Time::Reset();
}

}  // namespace
