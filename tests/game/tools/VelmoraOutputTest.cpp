// The game program's own line: a repeated option is refused as an unknown
// one is, and an output that cannot be written fails the program.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/sys/TempFolder.h"
#include "tests/support/ToolRun.h"

namespace {

class VelmoraOutputTest : public platform::test::TempFolderTest {};

TEST_F(VelmoraOutputTest, RepeatedOptionsAndAnUnwritableOutputFail) {
  const struct {
    const char* Arguments;
    int Code;
    const char* Start;
  } cases[] = {
      {"--headless --frames 2 --frames 3 2>&1", 2, "velmora: --frames is given more than once\n"},
      {"--headless --headless --frames 2 2>&1", 2, "velmora: --headless is given more than once\n"},
      {"-velmora-fps 5 -velmora-fps 5 2>&1", 2, "velmora: -velmora-fps is given more than once\n"},
      {"--headless --frames 2 -velmora-fps 5 2>&1", 2, "velmora: -velmora-fps needs the window\n"},
      {"-velmora-fps 0 2>&1", 2, "velmora: -velmora-fps"},
      {"--headless --frames 2 2>&1 >/dev/full", 1,
       "velmora: cannot write the output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const sim_testing::ToolRun run = sim_testing::RunTool("velmora", c.Arguments);
    EXPECT_EQ(run.Code, c.Code);
    EXPECT_NE(run.Out.find(c.Start), std::string::npos) << run.Out;
  }
}

}  // namespace
