/*
 * Runs the headless tool through a shell command and judges it by exit code and printed text:
 * refused options, help, and the repeatability of a seeded run. Every test goes through the local
 * RunTool, which folds standard error into the captured output, so error messages and normal text
 * are matched in one string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/ToolRun.h"

namespace {

using Result = sim_testing::ToolRun;

Result RunTool(const std::string& arguments) {
  return sim_testing::RunTool("velmora-headless", arguments + " 2>&1");
}

// Trailing newlines go first, otherwise the text after the last one would be empty: "a\nb\n" gives
// "b". Text with no inner newline comes back whole, and empty text stays empty.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const std::size_t at = trimmed.rfind('\n');
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

TEST(HeadlessTool, BadOptionsExitWithTwoAndSayWhy) {
  // 4294967296 is 2^32: it reads as a whole number but lies outside the seed range, so it must get
  // the range message, while "x1" and "10x" fail as numbers.
  const struct {
    const char* Arguments;
    const char* Message;
  } cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--seed", "--seed needs a value"},
      {"--seed x1", "--seed needs a whole number, got 'x1'"},
      {"--seed 4294967296", "--seed must be -2147483648 to 2147483647, got 4294967296"},
      {"--seats 0", "--seats must be 1 to 4, got 0"},
      {"--seats 5", "--seats must be 1 to 4, got 5"},
      {"--ticks 0", "--ticks must be 1 to 100000000, got 0"},
      {"--ticks 10x", "--ticks needs a whole number, got '10x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const Result result = RunTool(c.Arguments);
    EXPECT_EQ(result.Code, 2);
    EXPECT_THAT(result.Out,
                testing::StartsWith(std::string("velmora-headless: ") + c.Message + "\n"));
    EXPECT_THAT(result.Out, testing::HasSubstr("usage: velmora-headless"));
  }
}

TEST(HeadlessTool, HelpPrintsUsage) {
  const Result result = RunTool("--help");
  EXPECT_EQ(result.Code, 0);
  EXPECT_THAT(result.Out, testing::StartsWith("usage: velmora-headless"));
}

TEST(HeadlessTool, SameArgumentsGiveTheSameDigest) {
  const std::string arguments = "--seed 17 --seats 3 --ticks 600";
  const Result first = RunTool(arguments);
  const Result second = RunTool(arguments);
  ASSERT_EQ(first.Code, 0) << first.Out;
  EXPECT_EQ(first.Out, second.Out);
  EXPECT_THAT(LastLine(first.Out),
              testing::MatchesRegex("ticks=[0-9]+ rooms=[0-9]+ outcome=(ended|limit) "
                                    "digest=0x[0-9A-F]{16} hash=0x[0-9A-F]{16}"));
  EXPECT_THAT(first.Out, testing::StartsWith("tick=1 floor=1 room=1 type="));

  // Only the seed differs. Without this check a tool that printed the same text for every run
  // would pass the comparison above.
  const Result other = RunTool("--seed 18 --seats 3 --ticks 600");
  ASSERT_EQ(other.Code, 0) << other.Out;
  EXPECT_NE(LastLine(other.Out), LastLine(first.Out));
}

}  // namespace
