/*
 * Covers the watch that turns frame-by-frame stall flags into records and a text report, and the
 * log that writes such records to a file. The tests pass the time in themselves, so ages and
 * durations come out exactly. Frame returns true only on the frame where a stall ends, and fills
 * the record then. The log tests work in the temporary folder and clear it themselves.
 */
#include "game/diagnostics/StallWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/diagnostics/StallLog.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The record keeps the time and tick of the first stalled frame, but the last peer that was named.
// Peers come as 2, 0, 3: the 0 names nobody and the 3 wins. The stall runs from 1.0 to the first
// free frame at 2.25, so it lasts 1.25 s.
TEST(StallWatchTest, TheLastNamedPeerIsTheOneWaitedOn) {
  StallWatch watch;
  StallRecord ended;
  EXPECT_FALSE(watch.Frame(1.0f, true, 40, 2, ended));
  EXPECT_FALSE(watch.Frame(1.5f, true, 41, 0, ended));
  EXPECT_FALSE(watch.Frame(2.0f, true, 42, 3, ended));
  ASSERT_TRUE(watch.Frame(2.25f, false, 43, 0, ended));
  EXPECT_EQ(ended, (StallRecord{.At = 1.0f, .Seconds = 1.25f, .Tick = 40, .WaitedOn = 3}));

  // A one-frame stall lasts one clock step and, naming nobody, waits on "?".
  EXPECT_FALSE(watch.Frame(3.0f, true, 50, 0, ended));
  ASSERT_TRUE(watch.Frame(3.5f, false, 51, 0, ended));
  EXPECT_FLOAT_EQ(ended.Seconds, 0.5f);
  EXPECT_EQ(StallWatch::WaiterText(ended.WaitedOn), "?");
  EXPECT_EQ(StallWatch::WaiterText(4), "P4");
  EXPECT_FALSE(watch.Frame(4.0f, false, 52, 0, ended));
}

TEST(StallWatchTest, ReportCountsTheLastMinuteAndListsTheNewestFive) {
  StallWatch watch;
  StallRecord ended;
  // Stalls of 100 ms each, begun at 0.5, 1.5 ... 6.5 s.
  for (int i = 0; i < 7; ++i) {
    // Even rounds wait on P2 and odd ones name nobody, so the report must alternate between P2 and
    // "?".
    watch.Frame(0.5f + i, true, 100 + i, i % 2 == 0 ? 2 : 0, ended);
    watch.Frame(0.6f + i, false, 101 + i, 0, ended);
  }
  watch.Frame(7.0f, false, 120, 0, ended);
  const std::string report = watch.Report(7.0f, 120, 3, 1.05f, 1, {}, {});
  // Ages count from the start of a stall: the last began at 6.5 s and is 0.5 s old at 7.0. All
  // seven enter the total, though only five are listed, newest first.
  EXPECT_EQ(report,
            "tick 120   lead 3   stretch 1.05   owed 1\n"
            "ping   -\n"
            "stalls last 60 s: 7, 700 ms\n"
            "  0.5 s ago   100 ms   tick 106   waited on P2\n"
            "  1.5 s ago   100 ms   tick 105   waited on ?\n"
            "  2.5 s ago   100 ms   tick 104   waited on P2\n"
            "  3.5 s ago   100 ms   tick 103   waited on ?\n"
            "  4.5 s ago   100 ms   tick 102   waited on P2\n");

  // At 61 s the stall of 0.5 s is 60.5 s old and gone; the one of 1.5 s stays.
  watch.Frame(61.0f, true, 200, 3, ended);
  EXPECT_EQ(watch.CountInWindow(), 6);
  const std::vector<net::LinkRoundTrip> links = {{.TransportId = 11, .RoundTripMs = 48}};
  // The stall begun at 61.0 is still open, so it gets its own line of 250 ms and stays out of the
  // six counted. The function given last turns a transport id into the player number shown beside
  // the ping.
  const std::string open =
      watch.Report(61.25f, 200, 2, 1.0f, 0, links, [](std::int32_t) { return 2; });
  EXPECT_NE(open.find("ping   P2 48 ms\n"), std::string::npos);
  EXPECT_NE(open.find("stalls last 60 s: 6, 600 ms\n"), std::string::npos);
  EXPECT_NE(open.find("stalled now: 250 ms on tick 200, waiting on P3\n"), std::string::npos);
}

TEST(StallLogTest, WritesStallsAndOneLineStatuses) {
  const fs::path data = fs::temp_directory_path() / "velmora-stall-log";
  fs::remove_all(data);
  auto log = StallLog::OpenIn(data, 2, 3);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Path().parent_path(), data / "StallLogs");
  EXPECT_TRUE(log->StatusDue(0.0f));
  log->Stall({.At = 12.5f, .Seconds = 0.25f, .Tick = 375, .WaitedOn = 0}, 4, 1.1f);
  // The report's line breaks become bars, so that a status stays on one line of the file.
  log->Status(13.0f, "tick 1\nping   -\nstalls last 60 s: 0, 0 ms\n");
  // The status at 13.0 s sets the next one due ten seconds later, at 23.0 s.
  EXPECT_FALSE(log->StatusDue(22.9f));
  EXPECT_TRUE(log->StatusDue(23.0f));
  const fs::path path = log->Path();
  log->Dispose();
  // Were this written after all, the file would have a fourth line.
  log->Stall({}, 0, 1.0f);  // dropped once closed

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Velmora stall log   v", 0), 0u);
  EXPECT_NE(lines[0].find("   player P2   input delay 3 ticks"), std::string::npos);
  EXPECT_EQ(lines[1],
            "    12.50 s   stall 250 ms on tick 375, waited on ?   (lead 4, stretch 1.10)");
  EXPECT_EQ(lines[2], "    13.00 s   status   tick 1  |  ping   -  |  stalls last 60 s: 0, 0 ms");
  fs::remove_all(data);
}

TEST(StallLogTest, AFolderThatCannotBeMadeGivesNoLog) {
  const fs::path blocker = fs::temp_directory_path() / "velmora-stall-blocker";
  fs::remove_all(blocker);
  // A plain file on the path makes it impossible to create a folder below it. OpenIn must answer
  // with null and not throw.
  std::ofstream(blocker) << "a file where the folder should be";
  EXPECT_EQ(StallLog::OpenIn(blocker, 1, 2), nullptr);
  fs::remove_all(blocker);
}

TEST(StallLogTest, FileNameCarriesTheMillisecondsAndThePlayer) {
  const auto at =
      std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'042));
  // The time ends in 42 ms, which must be padded to 042. Only the start, the end and the length
  // are compared, so the digits of date and hour stay open.
  const std::string name = StallLog::FileName(at, 3);
  EXPECT_EQ(name.rfind("stalls-", 0), 0u);
  EXPECT_EQ(name.size(), std::string("stalls-20231114-221320-042-p3.log").size());
  EXPECT_NE(name.find("-042-p3.log"), std::string::npos);
}

}  // namespace
}  // namespace game
