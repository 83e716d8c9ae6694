/*
 * Checks how recordings live on disk, from the first byte to clean-up. Begin starts a recorder
 * whose file is written in the background under a name ending in .partial, and only a recording
 * that was closed properly takes the final .vqxrun name. Since the writer runs on its own, the
 * tests wait on WaitForRecording or DrainOnQuit before they look at the results. The last tests
 * need no files: they check which runs are recorded at all and where the content fingerprint comes
 * from.
 */
#include "game/recording/RunRecordingFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/recording/ReplayContent.h"
#include "platform/assets/Assets.h"
#include "platform/sys/Files.h"
#include "platform/sys/SysError.h"
#include "sim/Simulation.h"
#include "tests/game/recording/RecordedRun.h"

namespace {

using game::RunRecordingFiles;
namespace fs = std::filesystem;

// A one-seat run on seed 4. Start describes that same run, so seeds, classes and seats agree with
// the simulation given to Begin.
struct PlayedRun {
  PlayedRun() : Simulation(nullptr, 4) { Simulation.StartRun(4, game_testing::ClassesFor(1)); }
  game::RunRecordingStart Start(const std::string& id) const {
    return game::RunRecordingStart{.RunId = id,
                                   .GameVersion = "test",
                                   .Fingerprint = "",
                                   .BuildKind = net::RunBuildKind::Development,
                                   .WorldSeed = 4,
                                   .RunSeed = 4,
                                   .Classes = game_testing::ClassesFor(1),
                                   .Seats = RunRecordingFiles::StartingSeats(Simulation.World())};
  }
  void Ticks(game::RunRecorder& recorder, int count) {
    for (int i = 0; i < count; ++i) {
      recorder.Step({});
      Simulation.Step({});
      recorder.Stepped(Simulation.World());
    }
  }
  sim::Simulation Simulation;
};

TEST(RunRecordingFiles, ACompleteRecordingTakesItsFinalName) {
  // Only the parent folder exists at this point; the recordings folder inside it has to be made by
  // the code under test.
  const fs::path folder = game_testing::TempFolder("files-final") / "recordings";
  RunRecordingFiles files(folder);
  PlayedRun run;
  const auto recorder = files.Begin(run.Simulation, run.Start("aa01"));
  const fs::path path = files.PathFor("aa01");
  EXPECT_EQ(path, folder / "aa01.vqxrun");
  EXPECT_TRUE(RunRecordingFiles::HasRecording(path));  // the writer still runs
  // Past one flush at tick 300, so the file gets a full chunk while running and the last 20 ticks
  // on closing.
  run.Ticks(*recorder, 320);
  recorder->Close(run.Simulation.World());
  // Blocks until the background writer is done. The file checks below would race with it
  // otherwise.
  EXPECT_TRUE(RunRecordingFiles::WaitForRecording(path).get());
  EXPECT_TRUE(platform::Files::Exists(path));
  EXPECT_FALSE(fs::exists(fs::path(path.string() + ".partial")));
  EXPECT_TRUE(RunRecordingFiles::HasRecording(path));
  const std::string bytes = platform::Files::ReadAll(path);
  EXPECT_TRUE(net::RunRecordingFormat::HasCompleteEnd(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));

  // The id is taken now.
  PlayedRun again;
  // Caught by hand because the message is checked as well as the type.
  try {
    files.Begin(again.Simulation, again.Start("aa01"));
    ADD_FAILURE() << "a second recording began under a used id";
  } catch (const platform::SysError& e) {
    EXPECT_EQ(e.Message(), "A recording already uses this run ID.");
  }
  // The refused Begin must not leave a partial file behind.
  EXPECT_FALSE(fs::exists(fs::path(path.string() + ".partial")));
  fs::remove_all(folder.parent_path());
}

TEST(RunRecordingFiles, TheFinalNameIsNeverReplacedAndAHeldPartialIsNotShared) {
  const fs::path folder = game_testing::TempFolder("files-noreplace");
  RunRecordingFiles files(folder);
  PlayedRun run;
  const auto recorder = files.Begin(run.Simulation, run.Start("cc03"));
  const fs::path path = files.PathFor("cc03");
  const fs::path partial = path.string() + ".partial";
  // Taken before Close, while the writer is sure to be running, so that the answer is about this
  // recording.
  const std::shared_future<bool> named = RunRecordingFiles::WaitForRecording(path);
  run.Ticks(*recorder, 30);
  // A file that appears at the final name meanwhile stays; the recording goes.
  game_testing::WriteFile(path, {'m', 'i', 'n', 'e'});
  recorder->Close(run.Simulation.World());
  // False because the final name was taken, although the recording itself was complete. The other
  // file keeps its content and the partial one is removed.
  EXPECT_FALSE(named.get());
  EXPECT_EQ(platform::Files::ReadAll(path), "mine");
  EXPECT_FALSE(fs::exists(partial));

  // A partial file another writer holds is not opened, cut or written.
  const fs::path other = files.PathFor("dd04");
  const fs::path held = other.string() + ".partial";
  game_testing::WriteFile(held, {'h', 'e', 'l', 'd'});
  // A flock lock belongs to the open file, not to the process, so this second handle can stand in
  // for another writer within the same test. The lock needs no write access, so opening read-only
  // is enough.
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  PlayedRun second;
  EXPECT_THROW(files.Begin(second.Simulation, second.Start("dd04")), platform::SysError);
  // The old content shows that Begin did not cut the file before finding out that it was locked.
  EXPECT_EQ(platform::Files::ReadAll(held), "held");
  ::close(fd);
  fs::remove_all(folder);
}

TEST(RunRecordingFiles, AFailedRecordingStaysPartial) {
  const fs::path folder = game_testing::TempFolder("files-failed");
  RunRecordingFiles files(folder);
  PlayedRun run;
  const auto recorder = files.Begin(run.Simulation, run.Start("bb02"));
  const fs::path path = files.PathFor("bb02");
  // Taken while the writer runs: once it has finished, the path has no
  // writer and waiting answers true at once.
  const std::shared_future<bool> written = RunRecordingFiles::WaitForRecording(path);
  run.Ticks(*recorder, 10);
  // 256 commands are one too many for a tick and stop the recorder, so the Close below cannot
  // complete the file.
  recorder->Step(std::vector<sim::PlayerCommand>(256));
  ASSERT_FALSE(recorder->Active());
  recorder->Close(run.Simulation.World());
  EXPECT_FALSE(written.get());
  EXPECT_FALSE(platform::Files::Exists(path));
  // Unlike a recording that lost its name to another file, a failed one leaves its partial file in
  // place.
  EXPECT_TRUE(platform::Files::Exists(fs::path(path.string() + ".partial")));
  EXPECT_FALSE(RunRecordingFiles::HasRecording(path));
  // Without a writer, waiting is over at once.
  EXPECT_TRUE(RunRecordingFiles::WaitForRecording(folder / "none.vqxrun").get());
  fs::remove_all(folder);
}

TEST(RunRecordingFiles, PruneKeepsListedRecentAndRunningFiles) {
  const fs::path folder = game_testing::TempFolder("files-prune");
  RunRecordingFiles files(folder);
  // Three hours old against the limit of one hour given to Prune, so the aged files are clearly
  // past it.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
  const auto make = [&](const std::string& name, bool aged) {
    game_testing::WriteFile(folder / name, {1});
    if (aged) fs::last_write_time(folder / name, old);
  };
  make("kept.vqxrun", true);
  make("old.vqxrun", true);
  make("young.vqxrun", false);
  make("stale.vqxrun.partial", true);
  PlayedRun run;
  const auto running = files.Begin(run.Simulation, run.Start("live"));
  // Aged like the stale one, so only its running writer can be what saves it from Prune.
  fs::last_write_time(folder / "live.vqxrun.partial", old);

  // The list holds run ids, without folder or extension: kept protects kept.vqxrun. Of the others,
  // old.vqxrun and the stale partial file go, while young.vqxrun is too new to be removed.
  files.Prune({"kept"}, std::chrono::hours(1));
  EXPECT_TRUE(fs::exists(folder / "kept.vqxrun"));
  EXPECT_FALSE(fs::exists(folder / "old.vqxrun"));
  EXPECT_TRUE(fs::exists(folder / "young.vqxrun"));
  EXPECT_FALSE(fs::exists(folder / "stale.vqxrun.partial"));
  EXPECT_TRUE(fs::exists(folder / "live.vqxrun.partial"));
  running->Close(run.Simulation.World());
  // Waits for the writers still at work, so the final name can be checked right after it.
  RunRecordingFiles::DrainOnQuit();
  EXPECT_TRUE(fs::exists(folder / "live.vqxrun"));
  fs::remove_all(folder);
}

TEST(RunRecordingFiles, OnlyGeneratedRunsOutsidePracticeLockstepAndStressAreRecorded) {
  PlayedRun run;
  const sim::RunState* state = run.Simulation.World().Run.get();
  // The base case that is recorded. Each check after it changes one thing only, so every reason
  // for refusing is shown to be enough alone.
  EXPECT_TRUE(RunRecordingFiles::ShouldRecord(state, false, false));
  EXPECT_FALSE(RunRecordingFiles::ShouldRecord(state, true, false));
  EXPECT_FALSE(RunRecordingFiles::ShouldRecord(state, false, true));
  EXPECT_FALSE(RunRecordingFiles::ShouldRecord(nullptr, false, false));
  sim::Simulation practice(nullptr, 1);
  // Both flags are false here, so the refusal has to come from the run state itself.
  practice.StartPractice(game_testing::ClassesFor(1));
  EXPECT_FALSE(RunRecordingFiles::ShouldRecord(practice.World().Run.get(), false, false));
}

TEST(RunRecordingFiles, TheFingerprintIsTheTrimmedReplayContentTextOrEmpty) {
  // The assets are shared by the whole process. They are reset first, so that no earlier test's
  // text is found, and again at the end for the tests that follow.
  platform::Assets::Reset();
  PlayedRun run;
  EXPECT_EQ(RunRecordingFiles::ContentFingerprint(), "");
  // The embedded text is the build's fingerprint of the sources it covers.
  game::RegisterRecordingTexts();
  ASSERT_TRUE(platform::Assets::Has(platform::AssetKind::Text, "VelmoraReplayContent"));
  const game::RunRecordingStart start =
      RunRecordingFiles::NewRunStart(run.Simulation.World(), 4, game_testing::ClassesFor(1));
  EXPECT_THAT(start.Fingerprint, ::testing::MatchesRegex("[0-9a-f]{64}"));
  // Computed afresh from the source folder, so an embedded text that no longer matches the sources
  // fails here.
  EXPECT_EQ(start.Fingerprint, net::ReplayContent::Fingerprint(VELMORA_SOURCE_DIR));
  EXPECT_EQ(start.GameVersion, VELMORA_VERSION);
  // Takes the place of the embedded text under the same name. Spaces, tabs and line breaks are cut
  // at both ends only; the space inside stays.
  platform::Assets::RegisterText("VelmoraReplayContent", " \n content 7f3a \t\n");
  EXPECT_EQ(RunRecordingFiles::NewRunStart(run.Simulation.World(), 4, game_testing::ClassesFor(1))
                .Fingerprint,
            "content 7f3a");
  platform::Assets::Reset();
}

}  // namespace
