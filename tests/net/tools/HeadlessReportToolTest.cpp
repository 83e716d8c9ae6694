// velmora-headless --report: the report of the run it played, as raw report
// JSON, and nothing else about the run changes.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "net/recording/RunReportJson.h"
#include "platform/sys/Files.h"
#include "tests/net/recording/BotRun.h"
#include "tests/net/recording/ReportPrinters.h"
#include "tests/support/ToolRun.h"

namespace {

struct Result {
  int Code = -1;
  std::string Out;  // standard output
  std::string Err;
};

// Each run redirects standard error into the same file, which the shell empties first, so Err
// holds this run's text alone. The single quotes keep a path with spaces as one shell word.
Result RunTool(const std::string& arguments, const std::filesystem::path& errors) {
  const sim_testing::ToolRun run =
      sim_testing::RunTool("velmora-headless", arguments + " 2>'" + errors.string() + "'");
  return Result{.Code = run.Code, .Out = run.Out, .Err = platform::Files::ReadAll(errors)};
}

class HeadlessReportTool : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the string must be writable, and after
    // the call it holds the name of the new folder.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
  }
  void TearDown() override {
    // With an error_code argument remove_all does not throw on a file system error, so a failed
    // cleanup cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  const std::filesystem::path& Folder() const { return _folder; }
  Result Run(const std::string& arguments) { return RunTool(arguments, _folder / "stderr.txt"); }

 private:
  std::filesystem::path _folder;
};

TEST_F(HeadlessReportTool, WritesTheFinalReportOfTheRunItPlayed) {
  const std::filesystem::path file = Folder() / "report.json";
  // The same run without --report gives the standard output that the reported run must match
  // exactly.
  const Result plain = Run("--seed 7884 --seats 1 --ticks 20000");
  const Result reported =
      Run("--seed 7884 --seats 1 --ticks 20000 --report '" + file.string() + "'");
  ASSERT_EQ(reported.Code, 0) << reported.Err;
  EXPECT_EQ(reported.Out, plain.Out);

  // The run id and the end time cannot be known beforehand, so only their form is checked: 32
  // lowercase hex digits, and a UTC time with seven decimals.
  net::RunReport written = net::RunReportJson::Read(platform::Files::ReadAll(file));
  EXPECT_THAT(written.RunId, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(
      written.EndedUtc,
      testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{7}Z"));
  // The report carries the project's version, as the game's own do.
  EXPECT_EQ(written.Version, VELMORA_VERSION);
  // The same seed, seats and tick limit are played inside the test process. The three fields that
  // a bot run need not share are copied over, so the comparison covers all the other fields of the
  // report.
  net::RunReport expected = net_testing::PlayBotRun(7884, 1, 20000).Report;
  expected.Version = written.Version;
  expected.RunId = written.RunId;
  expected.EndedUtc = written.EndedUtc;
  EXPECT_EQ(written, expected);
}

TEST_F(HeadlessReportTool, AtTheTickLimitWritesTheReportAsItStands) {
  const std::filesystem::path file = Folder() / "report.json";
  // 300 ticks are too few for this run to end, so the report has no end time and its end tick is
  // the limit. Reaching the limit still counts as success.
  const Result result = Run("--seed 7 --seats 2 --ticks 300 --report '" + file.string() + "'");
  ASSERT_EQ(result.Code, 0) << result.Err;
  const net::RunReport written = net::RunReportJson::Read(platform::Files::ReadAll(file));
  EXPECT_EQ(written.Outcome, "In progress");
  EXPECT_EQ(written.EndedUtc, "");
  EXPECT_EQ(written.EndTick, 300);
}

TEST_F(HeadlessReportTool, AReportThatCannotBeWrittenFailsTheRun) {
  // The parent folder is not created, so the write fails with the system's own error text.
  const std::filesystem::path file = Folder() / "missing" / "report.json";
  const Result result = Run("--seed 7 --ticks 30 --report '" + file.string() + "'");
  EXPECT_EQ(result.Code, 1);
  EXPECT_EQ(result.Err,
            "velmora-headless: could not write " + file.string() + ": No such file or directory\n");
  // A run whose report failed must not print its digest either.
  EXPECT_THAT(result.Out, testing::Not(testing::HasSubstr("digest=")));

  // A link, a fifo or a folder at the report's name is never replaced.
  const std::filesystem::path target = Folder() / "target";
  platform::Files::ReplaceAtomically(target, std::string_view("keep"));
  // The link leads to a regular file, so a check that followed it would accept it. The link itself
  // has to be judged.
  std::filesystem::create_symlink(target, Folder() / "link.json");
  ASSERT_EQ(::mkfifo((Folder() / "fifo.json").c_str(), 0600), 0);
  std::filesystem::create_directory(Folder() / "folder.json");
  for (const char* name : {"link.json", "fifo.json", "folder.json"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = Folder() / name;
    // symlink_status looks at the link and not at its target. The type is taken before the run and
    // compared after it, to show that the entry was left as it was.
    const auto type = std::filesystem::symlink_status(path).type();
    const Result refused = Run("--seed 7 --ticks 30 --report '" + path.string() + "'");
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Err, "velmora-headless: the report cannot be written to " + path.string() +
                               ": it is not a regular file\n");
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
  }
  // Unchanged text shows that nothing was written through the link.
  EXPECT_EQ(platform::Files::ReadAll(target), "keep");

  // Wrong usage exits with 2, while a report that cannot be written exits with 1. An empty value
  // and an absent one have different messages.
  const Result empty = Run("--report ''");
  EXPECT_EQ(empty.Code, 2);
  EXPECT_THAT(empty.Err, testing::StartsWith("velmora-headless: --report needs a file name\n"));
  const Result bare = Run("--report");
  EXPECT_EQ(bare.Code, 2);
  EXPECT_THAT(bare.Err, testing::StartsWith("velmora-headless: --report needs a value\n"));
}

}  // namespace
