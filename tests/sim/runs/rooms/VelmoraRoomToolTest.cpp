/*
 * Runs the room tool through a command line and checks its exit code and its text. RoomTool starts
 * it for every test; one test compares the whole output with a stored file, the others compare two
 * runs or look for set pieces of text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace {

using sim_testing::ToolRun;

// Error output is joined to standard output, so Out holds the messages whichever stream they went
// to.
ToolRun RoomTool(const std::string& arguments) {
  return sim_testing::RunTool("velmora-room", arguments + " 2>&1");
}

// The name is appended as it stands, so the directory constant has to end in a separator. A file
// that cannot be opened gives the same empty text as an empty file, and the caller has to check
// for it.
std::string DataFile(const std::string& name) {
  FILE* file = std::fopen((std::string(VELMORA_ROOM_TOOL_DATA) + name).c_str(), "r");
  std::string text;
  if (file == nullptr) return text;
  // An int keeps EOF apart from a byte of value 255, which a char could confuse with it.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

TEST(VelmoraRoomTool, PrintsTheRoomAsKeptInTheExpectedText) {
  const ToolRun run = RoomTool("--seed 1337 --floor 2 --room 3 --reward Gold");
  EXPECT_EQ(run.Code, 0);
  const std::string expected = DataFile("velmora-room-1337-2-3-gold.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run.Out, expected);
}

TEST(VelmoraRoomTool, OptionsMayComeInAnyOrderAndRewardDefaultsToNone) {
  const ToolRun a = RoomTool("--room 6 --seed -7 --floor 1");
  const ToolRun b = RoomTool("--seed -7 --floor 1 --room 6 --reward None");
  EXPECT_EQ(a.Code, 0);
  EXPECT_EQ(a.Out, b.Out);
  EXPECT_NE(a.Out.find("archetype Round"), std::string::npos);
  EXPECT_NE(a.Out.find("legend: "), std::string::npos);
}

TEST(VelmoraRoomTool, BadInputExitsWithTwoAndSaysWhy) {
  struct Case {
    const char* Arguments;
    const char* Message;
  };
  // A run of digits too long for 64 bits still counts as a whole number and fails on the range,
  // with its digits printed as given. 2147483648 is one above the highest seed.
  const Case cases[] = {
      {"--seed 1 --floor 1 --room 1 --size 3", "velmora-room: unknown option '--size'"},
      {"--seed x1 --floor 1 --room 1", "velmora-room: --seed needs a whole number, got 'x1'"},
      {"--seed 1 --floor 1.5 --room 1", "velmora-room: --floor needs a whole number, got '1.5'"},
      {"--seed 1 --floor 1 --room 7", "velmora-room: --room must be 1 to 6, got 7"},
      {"--seed 1 --floor 0 --room 1", "velmora-room: --floor must be 1 to 100, got 0"},
      {"--seed 2147483648 --floor 1 --room 1",
       "velmora-room: --seed must be -2147483648 to 2147483647, got 2147483648"},
      {"--seed 99999999999999999999 --floor 1 --room 1",
       "velmora-room: --seed must be -2147483648 to 2147483647, got 99999999999999999999"},
      {"--seed 1 --floor 1 --room", "velmora-room: --room needs a value"},
      {"--floor 1 --room 1", "velmora-room: missing --seed"},
      {"--seed 1 --room 1", "velmora-room: missing --floor"},
      {"--seed 1 --floor 1", "velmora-room: missing --room"},
      {"--seed 1 --floor 1 --room 1 --reward Loot",
       "velmora-room: --reward must be None, Gold, Xp, Shop, Rest, Boss or Finale, got 'Loot'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ToolRun run = RoomTool(c.Arguments);
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), c.Message);
    EXPECT_NE(run.Out.find("usage: velmora-room"), std::string::npos);
  }
}

TEST(VelmoraRoomTool, HelpPrintsTheUsageAndSucceeds) {
  const ToolRun run = RoomTool("--help");
  EXPECT_EQ(run.Code, 0);
  // Searching backwards from position 0 can match only at the very start, so nothing may precede
  // the usage.
  EXPECT_EQ(run.Out.rfind("usage: velmora-room --seed N --floor N --room N [--reward NAME]\n", 0),
            0u);
}

}  // namespace
