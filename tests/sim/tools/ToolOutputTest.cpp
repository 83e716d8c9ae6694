/*
 * Checks how the command-line tools behave at their edges: an output that cannot be written, and
 * arguments the tuning tool does not know. Each case passes its redirections in the argument
 * string, so the order in which the shell applies them decides what the test captures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ToolRun.h"

namespace {

using sim_testing::RunTool;

TEST(ToolOutput, AnOutputThatCannotBeWrittenFailsWithTheReason) {
  const struct {
    const char* Tool;
    const char* Arguments;
  } cases[] = {
      {"velmora-headless", "--seed 3 --ticks 30"},
      {"velmora-headless", "--help"},
      {"velmora-room", "--seed 3 --floor 1 --room 2"},
      {"velmora-tuning", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tool);
    // Standard error comes back through the pipe; standard output is full.
    const auto run = RunTool(c.Tool, std::string(c.Arguments) + " 2>&1 >/dev/full");
    EXPECT_EQ(run.Code, 1);
    // The comparison is exact, so the reason must be the only thing on standard error.
    EXPECT_EQ(run.Out,
              std::string(c.Tool) + ": cannot write the output: No space left on device\n");
  }
}

TEST(ToolOutput, TuningListsWithoutArgumentsAndRefusesAnyButHelp) {
  const auto listing = RunTool("velmora-tuning", "2>&1");
  EXPECT_EQ(listing.Code, 0);
  EXPECT_THAT(listing.Out, testing::HasSubstr("\nPlayerRadius 0x80000000\n"));

  const auto help = RunTool("velmora-tuning", "--help 2>&1");
  EXPECT_EQ(help.Code, 0);
  EXPECT_THAT(help.Out, testing::StartsWith("usage: velmora-tuning [--help]\n"));

  // The quoted pair reaches the tool as one empty argument, which must be refused like a wrong
  // word. "--help --bogus" shows that a valid first argument does not excuse a bad second one.
  for (const char* arguments : {"--bogus", "''", "--help --bogus", "extra"}) {
    SCOPED_TRACE(arguments);
    const auto run = RunTool("velmora-tuning", std::string(arguments) + " 2>&1");
    EXPECT_EQ(run.Code, 2);
    EXPECT_THAT(run.Out, testing::StartsWith("velmora-tuning: unknown argument '"));
    EXPECT_THAT(run.Out, testing::HasSubstr("usage: velmora-tuning"));
    // A refusal must not print the listing as well.
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("PlayerRadius")));
  }
}

}  // namespace
