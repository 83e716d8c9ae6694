/*
 * Checks the on-disk archive of finished runs: what a save keeps, queues, prunes or refuses, and
 * how damaged records and two processes at once are handled. The store is static and finds its
 * folder through an environment variable, so the fixture gives each test a folder, a clock and a
 * log sink, and takes them away afterwards. Tests save numbered reports and then look both at the
 * store's answers and at the files in its two folders, the main one and the one for queued runs
 * moved aside. Some write record files by hand to reach states a save does not produce.
 */
#include "game/archive/RunArchiveStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/recording/RunReportJson.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/SysError.h"
#include "sim/core/Errors.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using game::RunArchiveStore;
using game::RunArchiveUpload;

// Zero-padded lowercase hex, 32 digits and the terminating null in 33 bytes: 11 becomes thirty
// zeros and "0b". At this fixed width the ids sort as their numbers do.
std::string IdOf(int n) {
  char text[33];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

// Two calls with the same arguments give equal reports, which the duplicate test relies on. The
// seed repeats n, so a loaded report can be told from others, and eligible sets both flags that
// ranking needs.
net::RunReport ReportOf(int n, bool eligible = true) {
  net::RunReport report;
  report.RunId = IdOf(n);
  report.Complete = eligible;
  report.RankedEligible = eligible;
  report.Seed = n;
  return report;
}

// A data folder of the test's own, a clock that moves one second per save,
// and the warnings the store logs.
class RunArchiveStoreTest : public ::testing::Test {
 protected:
  // The process id and the test's name in the folder keep tests that run in parallel processes out
  // of each other's archive.
  void SetUp() override {
    _folder = fs::temp_directory_path() /
              ("velmora-archive-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    _data.emplace("VELMORA_DATA_DIR", _folder.c_str());
    // Ticks are 100 nanoseconds, so 10,000,000 of them are one second. The step is added before
    // the value is returned: the first reading is 638000000010000000, the number the record format
    // test expects.
    RunArchiveStore::SetClockForTests([this] { return _now += 10'000'000; });
    // SetSink returns the sink it replaces, which TearDown puts back. Only warnings are kept, so
    // other log levels can't disturb the exact comparisons.
    _previous = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level == platform::LogLevel::Warning) Warnings.push_back(entry.Message);
    });
  }
  // The sink and the clock both capture this, so they are taken out before the fixture goes. The
  // environment is put back before the folder is removed.
  void TearDown() override {
    platform::Log::SetSink(_previous);
    RunArchiveStore::SetClockForTests({});
    _data.reset();
    fs::remove_all(_folder);
  }

  // Saves an eligible run as a guest's claim of seat 2. A claim needs no recording file, so this
  // is the shortest way to a queued run.
  static void SaveClaim(int n) {
    RunArchiveStore::Save(ReportOf(n), RunArchiveUpload::Claim, 2, "flame-adept", {});
  }
  // The report is as eligible as a claimed one; only the upload kind None keeps it out of the
  // queue, and so open to being dropped.
  static void SaveLocal(int n) {
    RunArchiveStore::Save(ReportOf(n), RunArchiveUpload::None, 0, "", {});
  }
  // With an error code the iterator over a missing folder is simply at its end, so the result is
  // empty and nothing is thrown. Directory order is unspecified, hence the sort.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Keeps the order in which Pending() hands out the runs, and any duplicates.
  static std::vector<std::string> PendingIds() {
    std::vector<std::string> ids;
    for (const game::RunArchiveQueued& queued : RunArchiveStore::Pending())
      ids.push_back(queued.Report.RunId);
    return ids;
  }

  std::vector<std::string> Warnings;

 private:
  fs::path _folder;
  // The data folder the process had is put back, never dropped.
  std::optional<platform::test::ScopedEnv> _data;
  std::int64_t _now = 638'000'000'000'000'000;
  platform::Log::Sink _previous;
};

TEST_F(RunArchiveStoreTest, AnEleventhRunDropsTheOldestLocalOneAndMovesAnOlderQueuedOneAside) {
  SaveClaim(1);  // the oldest, queued
  for (int n = 2; n <= 10; ++n) SaveLocal(n);
  EXPECT_EQ(RunArchiveStore::List().size(), 10u);
  // Ten runs are listed at most. This save makes eleven, and run 1, the oldest, has to leave the
  // main folder.
  SaveLocal(11);
  // Run 1 was queued: it moved to "pending" and is still handed to the queue.
  EXPECT_THAT(Names(RunArchiveStore::PendingDirectoryPath()),
              ::testing::ElementsAre(IdOf(1) + ".json"));
  EXPECT_THAT(PendingIds(), ::testing::ElementsAre(IdOf(1)));
  const std::vector<net::RunReport> listed = RunArchiveStore::List();
  ASSERT_EQ(listed.size(), 10u);
  // The list is newest first and holds runs 11 down to 2; the moved run is queued but no longer
  // listed.
  EXPECT_EQ(listed.front().RunId, IdOf(11));
  EXPECT_EQ(listed.back().RunId, IdOf(2));
  SaveLocal(12);
  // Run 2 was not queued: it left the archive.
  EXPECT_FALSE(RunArchiveStore::Load(IdOf(2)).has_value());
  // The status is still found after the move, so a lookup by id covers the folder of moved runs as
  // well.
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)).Status, "pending");
  // Marking the moved run uploaded takes it out of the archive altogether.
  RunArchiveStore::MarkUploaded(IdOf(1));
  EXPECT_TRUE(PendingIds().empty());
  EXPECT_FALSE(RunArchiveStore::Load(IdOf(1)).has_value());
}

TEST_F(RunArchiveStoreTest, TheSameReportTwiceIsOneRecordAndADifferentOneUnderItsIdFails) {
  SaveClaim(1);
  // An equal report under the same id is accepted and changes neither the number of files nor the
  // queue, so a caller may repeat a save.
  SaveClaim(1);
  EXPECT_THAT(Names(RunArchiveStore::DirectoryPath()), ::testing::ElementsAre(IdOf(1) + ".json"));
  EXPECT_EQ(RunArchiveStore::Pending().size(), 1u);
  net::RunReport other = ReportOf(1);
  // One differing field is enough: the id is taken, and the content no longer matches what is
  // stored under it.
  other.Seed = 99;
  try {
    RunArchiveStore::Save(other, RunArchiveUpload::Claim, 2, "", {});
    FAIL() << "saved a different report under a used id";
  } catch (const sim::InvalidOperationException& failure) {
    EXPECT_STREQ(failure.what(), "A different report already uses this run ID.");
  }
}

TEST_F(RunArchiveStoreTest, AFullQueueRefusesAnEligibleRunButKeepsAnIneligibleOne) {
  // Fills the queue to its 256 runs. Far more than ten are queued, so most have been moved aside,
  // and the capacity counts both folders together.
  for (int n = 1; n <= RunArchiveStore::Capacity; ++n) SaveClaim(n);
  EXPECT_EQ(RunArchiveStore::Pending().size(), 256u);
  // Both folders are noted so that the refused save can be shown to leave them alone: it must fail
  // before it prunes or moves anything.
  const auto before = Names(RunArchiveStore::DirectoryPath());
  const auto pendingBefore = Names(RunArchiveStore::PendingDirectoryPath());
  try {
    SaveClaim(1000);
    FAIL() << "queued past the capacity";
  } catch (const platform::SysError& failure) {
    EXPECT_STREQ(failure.what(),
                 "The local upload queue is full. Retry publishing pending runs before queuing "
                 "more reports.");
  }
  EXPECT_EQ(Names(RunArchiveStore::DirectoryPath()), before);
  EXPECT_EQ(Names(RunArchiveStore::PendingDirectoryPath()), pendingBefore);
  // An ineligible run takes no place in the queue, so a full one doesn't stop it. It is stored as
  // local although a claim was asked for.
  RunArchiveStore::Save(ReportOf(1001, false), RunArchiveUpload::Claim, 2, "", {});
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1001)).Status, "local");
}

TEST_F(RunArchiveStoreTest, AHostRunIsQueuedOnlyWithItsRecording) {
  // No recording exists for run 1. The save still succeeds, but the run is kept as local and not
  // queued, as there would be nothing to upload.
  RunArchiveStore::Save(ReportOf(1), RunArchiveUpload::Host, 0, "", {});
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)),
            (game::RunArchiveServiceState{"local", "", 0}));
  platform::Files::CreateFolders(RunArchiveStore::RecordingsFolder());
  // The file's presence is what counts for queuing; its content here is no real recording.
  platform::Files::ReplaceAtomically(RunArchiveStore::RecordingPath(IdOf(2)), "recording");
  RunArchiveStore::Save(ReportOf(2), RunArchiveUpload::Host, 0, "", {"frost-adept"});
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)).Status, "pending");
  const auto queued = RunArchiveStore::Pending();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].Upload, RunArchiveUpload::Host);
  EXPECT_THAT(RunArchiveStore::Earns(IdOf(2)), ::testing::ElementsAre("frost-adept"));
}

TEST_F(RunArchiveStoreTest, ReasonsAreCutAndABlankRejectionHasItsOwnText) {
  SaveClaim(1);
  SaveClaim(2);
  RunArchiveStore::MarkStatus(IdOf(1), "rejected", std::string(1500, 'r'), 3);
  const auto state = RunArchiveStore::ServiceStatus(IdOf(1));
  EXPECT_EQ(state.Reason, std::string(1000, 'r'));
  EXPECT_EQ(state.Rank, 3);
  // Each é is two bytes in UTF-8, so 1001 of them are 2002 bytes. The expected 2000 bytes are 1000
  // whole characters: the limit counts characters, and the cut never splits one. Counted in bytes
  // it would leave only 500.
  std::string accented;
  for (int i = 0; i < 1001; ++i) accented += "\xc3\xa9";  // é
  RunArchiveStore::MarkStatus(IdOf(1), "rejected", accented, 0);
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)).Reason, accented.substr(0, 2000));
  // Spaces and a tab count as no reason at all, so the stored reason is the fixed text.
  RunArchiveStore::MarkRejected(IdOf(2), "  \t");
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)),
            (game::RunArchiveServiceState{"rejected", "This report cannot be published.", 0}));
  EXPECT_EQ(RunArchiveStore::RejectionReason(IdOf(2)), "This report cannot be published.");
  // Run 1 was given the status "rejected" through MarkStatus and is still queued; only
  // MarkRejected takes a run out of the queue.
  EXPECT_THAT(PendingIds(), ::testing::ElementsAre(IdOf(1)));
}

TEST_F(RunArchiveStoreTest, RecordsWithoutAStatusReportOneFromTheirFlags) {
  platform::Files::CreateFolders(RunArchiveStore::DirectoryPath());
  // Writes a record by hand with a report but no Status key; rest is raw JSON that follows the
  // report, so it starts with its own comma.
  const auto write = [&](int n, const std::string& rest) {
    net::RunReport numbered = ReportOf(n);
    platform::Files::ReplaceAtomically(
        RunArchiveStore::DirectoryPath() / (IdOf(n) + ".json"),
        "{\"Report\":" + net::RunReportJson::Write(numbered) + rest + "}");
  };
  // The status follows from the flags: Pending gives "pending", a Rejection text gives "rejected"
  // with that text as reason, and neither gives "local". Run 4 has no file and answers like a
  // local one.
  write(1, ",\"Pending\":true");
  write(2, "");
  write(3, ",\"Rejection\":\"no\"");
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(1)).Status, "pending");
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(2)).Status, "local");
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(3)),
            (game::RunArchiveServiceState{"rejected", "no", 0}));
  EXPECT_EQ(RunArchiveStore::ServiceStatus(IdOf(4)),
            (game::RunArchiveServiceState{"local", "", 0}));
}

TEST_F(RunArchiveStoreTest, OversizedDamagedAndForeignFilesAreAbsentAndStay) {
  platform::Files::CreateFolders(RunArchiveStore::DirectoryPath());
  const fs::path big = RunArchiveStore::DirectoryPath() / (IdOf(1) + ".json");
  {
    std::ofstream out(big, std::ios::binary);
    // One byte over the limit is the smallest size that must be ignored.
    out << std::string(RunArchiveStore::MaximumFileBytes + 1, ' ');
  }
  const fs::path damaged = RunArchiveStore::DirectoryPath() / (IdOf(2) + ".json");
  platform::Files::ReplaceAtomically(damaged, "{\"Report\":");
  net::RunReport foreign = ReportOf(3);
  // The record is whole and marked pending, but its report has another schema, so it may appear
  // neither in the list nor in the queue.
  foreign.Schema = 2;
  const fs::path other = RunArchiveStore::DirectoryPath() / (IdOf(3) + ".json");
  platform::Files::ReplaceAtomically(
      other, "{\"Report\":" + net::RunReportJson::Write(foreign) + ",\"Pending\":true}");

  EXPECT_FALSE(RunArchiveStore::Load(IdOf(1)).has_value());
  // An oversized file is passed over silently, while the damaged one below is warned of by name.
  // The check stands between the two loads to tell them apart.
  EXPECT_TRUE(Warnings.empty());
  EXPECT_FALSE(RunArchiveStore::Load(IdOf(2)).has_value());
  EXPECT_THAT(Warnings,
              ::testing::ElementsAre("Could not read saved run report: " + IdOf(2) + ".json"));
  EXPECT_TRUE(RunArchiveStore::List().empty());
  EXPECT_TRUE(RunArchiveStore::Pending().empty());
  EXPECT_TRUE(fs::exists(big));
  EXPECT_TRUE(fs::exists(damaged));
  EXPECT_TRUE(fs::exists(other));
  // A later save of the same run takes the place of the damaged file.
  SaveClaim(2);
  EXPECT_EQ(RunArchiveStore::Load(IdOf(2))->Seed, 2);
}

// A save reads each stored record once (a damaged one is warned of once),
// and answers what the service status then says of its run, including for a
// record that cannot be read back.
TEST_F(RunArchiveStoreTest, ASaveReadsWhatIsStoredOnceAndAnswersItsRunsStatus) {
  platform::Files::CreateFolders(RunArchiveStore::PendingDirectoryPath());
  platform::Files::ReplaceAtomically(RunArchiveStore::DirectoryPath() / (IdOf(90) + ".json"),
                                     "{\"Report\":");
  platform::Files::ReplaceAtomically(RunArchiveStore::PendingDirectoryPath() / (IdOf(91) + ".json"),
                                     "[");
  SaveClaim(1);
  // The order matters to ElementsAre: the folder of moved runs is read first, so 91 comes before
  // 90. A second read within the save would repeat a name and fail here.
  EXPECT_THAT(Warnings,
              ::testing::ElementsAre("Could not read saved run report: " + IdOf(91) + ".json",
                                     "Could not read saved run report: " + IdOf(90) + ".json"));
  Warnings.clear();

  net::RunReport unreadable = ReportOf(3);
  unreadable.Players.resize(1);
  // JSON has no number for infinity, so the record is written but its report can't be read back.
  // Save must then answer as a later lookup will, not as it meant to store.
  unreadable.Players[0].Damage = std::numeric_limits<float>::infinity();
  net::RunReport foreign = ReportOf(4);
  foreign.Schema = net::RunReport::CurrentSchema + 1;
  struct Case {
    const char* What;
    net::RunReport Report;
    RunArchiveUpload Upload;
  };
  // The cases share one store and run in order: "queued again" is a repeat only because the case
  // before it saved the same run.
  const std::vector<Case> cases = {
      {"queued", ReportOf(2), RunArchiveUpload::Claim},
      {"queued again", ReportOf(2), RunArchiveUpload::Claim},
      {"local", ReportOf(5, false), RunArchiveUpload::Claim},
      {"a float written as null", unreadable, RunArchiveUpload::Claim},
      {"another schema", foreign, RunArchiveUpload::None},
  };
  for (const Case& c : cases) {
    const game::RunArchiveServiceState saved = RunArchiveStore::Save(c.Report, c.Upload, 2, "", {});
    EXPECT_EQ(saved, RunArchiveStore::ServiceStatus(c.Report.RunId)) << c.What;
  }
  // The loop only compares two answers with each other; this pins one of them to a fixed value.
  EXPECT_EQ(RunArchiveStore::Save(ReportOf(2), RunArchiveUpload::Claim, 2, "", {}).Status,
            "pending");
  // A record marked since answers its mark when saved again.
  RunArchiveStore::MarkStatus(IdOf(1), "ranked", "fast", 7);
  EXPECT_EQ(RunArchiveStore::Save(ReportOf(1), RunArchiveUpload::Claim, 2, "", {}),
            (game::RunArchiveServiceState{"ranked", "fast", 7}));
}

TEST_F(RunArchiveStoreTest, AFailedWriteLeavesNoTemporaryAndAnIdMustNameAFile) {
  // A folder where the record would go makes the final rename fail.
  fs::create_directories(RunArchiveStore::DirectoryPath() / (IdOf(1) + ".json") / "inside");
  EXPECT_THROW(SaveClaim(1), platform::SysError);
  // The record is first written under a temporary name and then renamed, so a failed rename must
  // also remove that temporary.
  for (const std::string& name : Names(RunArchiveStore::DirectoryPath()))
    EXPECT_THAT(name, ::testing::Not(::testing::EndsWith(".tmp")));
  // The id becomes a file name, so an empty one, a path separator, a space and 97 characters are
  // refused. 96 is the longest allowed, and the letters need not be hex digits.
  for (const std::string& bad : std::vector<std::string>{"", "../x", "a b", std::string(97, 'a')}) {
    net::RunReport report = ReportOf(2);
    report.RunId = bad;
    try {
      RunArchiveStore::Save(report, RunArchiveUpload::None, 0, "", {});
      FAIL() << "saved under '" << bad << "'";
    } catch (const sim::ArgumentException& failure) {
      EXPECT_STREQ(failure.what(), "Invalid local run identity.");
    }
  }
  EXPECT_TRUE(RunArchiveStore::ValidLocalId(std::string(96, 'Z')));
}

TEST_F(RunArchiveStoreTest, ARecordIsCompactJsonWithItsKeysInOrder) {
  RunArchiveStore::Save(ReportOf(5), RunArchiveUpload::Claim, 3, "", {});
  const std::string text =
      platform::Files::ReadAll(RunArchiveStore::DirectoryPath() / (IdOf(5) + ".json"));
  // Cuts the text where the report object closes, so the comparison covers the record's own keys
  // and doesn't change with the report's fields.
  const std::string tail = text.substr(text.find("},\"Pending\""));
  EXPECT_EQ(tail,
            "},\"Pending\":true,\"Rejection\":\"\",\"SavedUtcTicks\":638000000010000000,"
            "\"Upload\":2,\"ClaimActor\":3,\"Status\":\"pending\",\"Reason\":\"\",\"Rank\":0,"
            "\"Title\":\"\",\"Earns\":[]}");
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(text.rfind("{\"Report\":{", 0), 0u);
}

// Two windows of the game on one data folder: two processes saving, listing
// and marking runs at once, each one's records moved aside by the other's
// pruning. Every operation succeeds in both, and the queue ends holding
// exactly the runs neither marked uploaded, each once.
TEST_F(RunArchiveStoreTest, TwoProcessesOnOneFolderNeitherFailNorLoseNorRequeueARun) {
  constexpr int kRuns = 40;
  // Runs 1000.. are the child's, 2000.. the parent's; every other one is
  // marked uploaded as soon as it is saved.
  const auto play = [](int first) {
    // Failures are counted, not asserted, because the child has only its exit status to report
    // them with.
    int failures = 0;
    for (int n = first; n < first + kRuns; ++n) {
      try {
        SaveClaim(n);
        if (n % 2 == 0) RunArchiveStore::MarkUploaded(IdOf(n));
        RunArchiveStore::List();
        RunArchiveStore::Pending();
      } catch (const std::exception&) {
        ++failures;
      }
    }
    return failures;
  };
  // The child inherits the environment variable, so both processes work on the same folder from
  // here on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half a second off the parent's start, with the same one second step, so the two clocks
    // interleave and never give the same time. The child leaves through _exit, which skips
    // TearDown and so leaves the shared folder in place; its count is capped at 100 to fit the 8
    // bits of an exit status.
    std::int64_t now = 638'000'000'005'000'000;
    RunArchiveStore::SetClockForTests([&now] { return now += 10'000'000; });
    ::_exit(std::min(play(1000), 100));
  }
  const int failures = play(2000);
  int status = 0;
  // The child must have ended before the queue is read, or its last runs could still be missing.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "operations that failed in the child";
  EXPECT_EQ(failures, 0) << "operations that failed in the parent";
  // A multiset keeps duplicates, so a run that is queued in both folders shows up as a difference.
  // Expected are the odd numbers, 20 from each process.
  std::multiset<std::string> queued;
  for (const game::RunArchiveQueued& run : RunArchiveStore::Pending())
    queued.insert(run.Report.RunId);
  std::multiset<std::string> expected;
  for (const int first : {1000, 2000})
    for (int n = first; n < first + kRuns; ++n)
      if (n % 2 != 0) expected.insert(IdOf(n));
  EXPECT_EQ(queued, expected);
}

}  // namespace
