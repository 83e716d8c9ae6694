// velmora-headless --record and velmora-verify together: what one records
// the other verifies, with the hash the player's run ended on, and a
// recording process killed mid-run leaves only its partial file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/game/recording/RecordedRun.h"
#include "tests/game/recording/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using game_testing::Field;
using game_testing::RunTool;

// Each seed is played twice, without and with --record, and the two standard outputs are compared
// whole. The verifier's hash and tick count are then held against the run without recording, so
// agreement cannot come from the recorder alone.
TEST(RecordVerifyTool, RecordedRunsVerifyWithTheHashTheRunPrinted) {
  const fs::path folder = game_testing::TempFolder("record-verify");
  const struct {
    // The cases cover each seat count from one to four, and -21 takes a negative seed through the
    // command line and the file name.
    int Seed;
    int Seats;
  } cases[] = {{3, 1}, {8, 2}, {13, 3}, {-21, 4}};
  for (const auto& c : cases) {
    const std::string base = "--seed " + std::to_string(c.Seed) + " --seats " +
                             std::to_string(c.Seats) + " --ticks 4000";
    const fs::path file = folder / ("run" + std::to_string(c.Seed) + ".vqxrun");
    const game_testing::ToolResult plain = RunTool("velmora-headless", base);
    // The arguments pass through a shell, so the path is put in single quotes to stay one word.
    const game_testing::ToolResult recorded =
        RunTool("velmora-headless", base + " --record '" + file.string() + "'");
    SCOPED_TRACE(base);
    // Stops the test here, since the steps below need the finished file.
    ASSERT_EQ(recorded.Code, 0);
    // Recording changes nothing about the run.
    EXPECT_EQ(recorded.Out, plain.Out);
    // A finished recording stands under its own name alone; the partial name must be gone by the
    // time the tool exits.
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));

    const game_testing::ToolResult verified = RunTool("velmora-verify", "'" + file.string() + "'");
    EXPECT_EQ(verified.Code, 0) << verified.Out;
    EXPECT_EQ(Field(verified.Out, "verdict"), "Verified");
    // Fields are read from the last "ticks=" onward, so an earlier line with the same field names
    // cannot be taken for the run's end.
    const std::string last = plain.Out.substr(plain.Out.rfind("ticks="));
    EXPECT_EQ(Field(verified.Out, "hash"), Field(last, "hash"));
    EXPECT_EQ(Field(verified.Out, "ticks"), Field(last, "ticks"));
    EXPECT_EQ(Field(verified.Out, "file"), file.string());
  }
  // Several files: one line each, and one that is not verified fails the whole.
  const fs::path bad = folder / "bad.vqxrun";
  game_testing::WriteFile(bad, {'n', 'o', 'p', 'e', 0, 0});
  const game_testing::ToolResult both =
      RunTool("velmora-verify",
              "--time '" + (folder / "run3.vqxrun").string() + "' '" + bad.string() + "'");
  EXPECT_EQ(both.Code, 1);
  // The expression must match the whole output: exactly two lines, in the order of the arguments,
  // with --time adding seconds and speed at the end of each. The unreadable file still gets its
  // line, with zeroed fields.
  EXPECT_THAT(both.Out, testing::MatchesRegex("file=.*run3.vqxrun verdict=Verified ticks=[0-9]+ "
                                              "floor=[0-9]+ room=[0-9]+ end=Closed over=false "
                                              "hash=0x[0-9A-F]{16} "
                                              "seconds=[0-9.]+ speed=[0-9]+x\n"
                                              "file=.*bad.vqxrun verdict=UnknownFormat ticks=0 "
                                              "floor=0 room=0 end=none over=false "
                                              "hash=0x0000000000000000 "
                                              "detail=\"The header could not be read.\" "
                                              "seconds=[0-9.]+ speed=0x\n"));
  fs::remove_all(folder);
}

// Exit code 2 is kept for a command line that cannot be understood: no file, an unknown option, a
// missing value or a repeated option. Asking for --help is not an error and gives 0.
TEST(RecordVerifyTool, UsageErrorsExitTwo) {
  EXPECT_EQ(RunTool("velmora-verify", "").Code, 2);
  EXPECT_EQ(RunTool("velmora-verify", "--fast x.vqxrun").Code, 2);
  EXPECT_EQ(RunTool("velmora-verify", "--help").Code, 0);
  EXPECT_EQ(RunTool("velmora-headless", "--record").Code, 2);
  EXPECT_EQ(RunTool("velmora-verify", "--time --time x.vqxrun").Code, 2);
  EXPECT_EQ(RunTool("velmora-headless", "--record a --record b").Code, 2);
  EXPECT_EQ(RunTool("velmora-headless", "--ticks 5 --ticks 6").Code, 2);
}

TEST(RecordVerifyTool, AFileThatCannotBeReadIsAnIncompleteLine) {
  const fs::path folder = game_testing::TempFolder("verify-missing");
  const game_testing::ToolResult missing =
      RunTool("velmora-verify", "'" + (folder / "none.vqxrun").string() + "'");
  // A missing file is a failed verdict and gives 1, not the 2 of a usage error.
  EXPECT_EQ(missing.Code, 1);
  EXPECT_EQ(Field(missing.Out, "verdict"), "Incomplete") << missing.Out;
  EXPECT_THAT(missing.Out,
              testing::HasSubstr("detail=\"The file cannot be read: No such file or directory.\""));
  // An output that cannot be written fails, whatever the verdicts.
  const fs::path file = folder / "ok.vqxrun";
  ASSERT_EQ(RunTool("velmora-headless", "--ticks 30 --record '" + file.string() + "'").Code, 0);
  // Every write to /dev/full fails for want of space. The same file verified without the
  // redirection gives 0 on the next line, which ties this failure to the output and not to the
  // recording.
  EXPECT_EQ(RunTool("velmora-verify", "'" + file.string() + "' >/dev/full").Code, 1);
  EXPECT_EQ(RunTool("velmora-verify", "'" + file.string() + "'").Code, 0);
  fs::remove_all(folder);
}

// The standard error of a tool run, with its exit code.
game_testing::ToolResult RunWithErrors(const std::string& command) {
  // The order of the redirections matters: standard error is first pointed at the pipe, then
  // standard output alone is sent away. The other way round, both would be lost.
  return sim_testing::RunTool("velmora-headless", command + " 2>&1 >/dev/null");
}

TEST(RecordVerifyTool, ARecordingNeverReplacesWhatStandsAtItsPath) {
  const fs::path folder = game_testing::TempFolder("record-path");
  const fs::path target = folder / "target";
  game_testing::WriteFile(target, {'k', 'e', 'e', 'p'});
  fs::create_directory(folder / "folder.vqxrun");
  // Opening a FIFO for writing normally waits for a reader, so a recorder that opened this path
  // instead of refusing it could hang.
  ASSERT_EQ(mkfifo((folder / "fifo.vqxrun").c_str(), 0600), 0);
  fs::create_symlink(target, folder / "link.vqxrun");
  for (const char* name : {"folder.vqxrun", "fifo.vqxrun", "link.vqxrun"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / name;
    // symlink_status looks at the link itself. Plain status would follow it and report the regular
    // file it points to.
    const fs::file_type before = fs::symlink_status(path).type();
    const game_testing::ToolResult run =
        RunWithErrors("--ticks 30 --record '" + path.string() + "'");
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Out, "velmora-headless: cannot record to " + path.string() +
                           ": A recording already uses this run ID.\n");
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    // Asking through symlink_status also catches a dangling link, which fs::exists on the path
    // would report as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".partial")));
  }
  // A link planted at the partial name is not followed.
  const fs::path planted = folder / "planted.vqxrun";
  fs::create_symlink(target, planted.string() + ".partial");
  const game_testing::ToolResult run =
      RunWithErrors("--ticks 30 --record '" + planted.string() + "'");
  EXPECT_EQ(run.Code, 1);
  EXPECT_THAT(run.Out, testing::HasSubstr("cannot record to " + planted.string()));
  // The target still has the four bytes of "keep", so nothing was written or truncated through the
  // link.
  EXPECT_EQ(fs::file_size(target), 4u);
  EXPECT_FALSE(fs::exists(planted));
  fs::remove_all(folder);
}

TEST(RecordVerifyTool, AFullFileSystemFailsTheRecordingWithAMessage) {
  const fs::path folder = game_testing::TempFolder("record-full");
  const fs::path file = folder / "full.vqxrun";
  // A file size limit of 2 KB: the recording of 6000 ticks is larger.
  const game_testing::ToolResult run =
      RunWithErrors("--ticks 6000 --record '" + file.string() + "'");
  // This run has no limit. It shows that the same command succeeds and that its file exceeds 2048
  // bytes, so the limited run below must hit the limit.
  ASSERT_EQ(run.Code, 0) << run.Out;
  ASSERT_GT(fs::file_size(file), 2048u);
  // The file has to go first: a path already in use is refused at the start, and the limited run
  // would then fail for the wrong reason.
  fs::remove(file);
  const std::string tool = std::string(VELMORA_TOOLS_DIR) + "/velmora-headless";
  // The shell counts ulimit -f in blocks of 512 bytes, so 4 gives 4 * 512 = 2048. exec puts the
  // tool in the shell's place, under that limit. The path stands bare inside the quoted script, so
  // the folder's name must hold no spaces or quotes.
  const std::string command = "sh -c 'ulimit -f 4; exec " + tool + " --ticks 6000 --record " +
                              file.string() + "' 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  // Passing a file size limit raises SIGXFSZ, which ends a process by default. Exactly 1 means the
  // tool lived on to report the failure itself.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_THAT(out, testing::HasSubstr("velmora-headless: the recording " + file.string() +
                                      " was not completed"));
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(folder);
}

TEST(RecordVerifyTool, AKilledRecordingLeavesOnlyAnIncompletePartialFile) {
  const fs::path folder = game_testing::TempFolder("record-kill");
  const fs::path file = folder / "killed.vqxrun";
  const fs::path partial = file.string() + ".partial";
  const std::string tool = std::string(VELMORA_TOOLS_DIR) + "/velmora-headless";
  const std::string record = file.string();
  // The test forks by itself, not through RunTool, because it needs the tool's own process ID to
  // kill it in the middle of a run.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Seed 1 alone plays far longer than this test waits.
    execl(tool.c_str(), tool.c_str(), "--seed", "1", "--ticks", "100000000", "--record",
          record.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the child from running on as a second copy of the
    // test program, and the ordinary exit then fails the WIFSIGNALED check below.
    _exit(127);
  }
  // Wait until a few chunks have reached the file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Existence is asked first because file_size throws for a missing file. If the deadline passes,
  // the loop just ends and the checks below decide.
  while (std::chrono::steady_clock::now() < deadline &&
         (!fs::exists(partial) || fs::file_size(partial) < 4000))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be caught, so the tool gets no chance to finish, rename or remove its file.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(fs::exists(partial));

  const game_testing::ToolResult verified = RunTool("velmora-verify", "'" + partial.string() + "'");
  EXPECT_EQ(verified.Code, 1);
  EXPECT_EQ(Field(verified.Out, "verdict"), "Incomplete") << verified.Out;
  // The verdict is Incomplete, yet the ticks that reached the file before the kill are still
  // counted.
  EXPECT_NE(Field(verified.Out, "ticks"), "0");
  fs::remove_all(folder);
}

}  // namespace
