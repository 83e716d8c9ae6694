/*
 * Checks how the frame probe stores one row per frame, cuts windows around the worst frames and
 * writes both to files. Most tests hand made-up rows to Record and read back the CSV files that
 * Finish puts beside the summary path. The loop test goes the longer way: Update, AfterUpdates and
 * Measure scopes build a row from a clock that stands still until the test moves it. The fixture
 * owns that clock and a folder for each test, and takes both away at the end.
 */
#include "game/diagnostics/FrameSpikeProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/core/Stopwatch.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomShape.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Nanoseconds: the loop test moves it by 4,000,500 and expects 4.0005 ms. It is a plain global
// because the clock source is a bare function pointer, which can't carry state.
std::int64_t g_now = 0;
std::int64_t ManualNow() noexcept { return g_now; }

class FrameSpikeProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Stopwatch::SetSource(&ManualNow);
    g_now = 1'000'000;
    // The folder carries the test's name, so tests running side by side don't delete each other's
    // files.
    _folder = fs::temp_directory_path() /
              ("velmora-probe-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_folder);
    fs::create_directories(_folder);
  }
  void TearDown() override {
    // The source is set for the whole process; left in place, it would give later tests a clock
    // that stands still.
    platform::Stopwatch::SetSource(nullptr);
    fs::remove_all(_folder);
  }

  std::string Summary() const { return (_folder / "frame-summary.json").string(); }
  // A missing file gives no lines, just as an empty one does, so tests that care about the
  // difference ask fs::exists.
  std::vector<std::string> Lines(const std::string& name) const {
    std::ifstream in(_folder / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The frame numbers of a CSV's rows.
  std::vector<int> Frames(const std::string& name) const {
    std::vector<int> frames;
    const auto lines = Lines(name);
    // Row 0 is the header. std::stoi stops at the first comma, so only the leading frame number is
    // read.
    for (std::size_t i = 1; i < lines.size(); ++i) frames.push_back(std::stoi(lines[i]));
    return frames;
  }

  // A row as a host's run would give it: a floor above 0, since 0 means the hub, and guestReady -1
  // for a player who is no guest. Tests change single fields from here.
  static FrameSpikeProbe::Row RunRow(int frame, double wallMs) {
    FrameSpikeProbe::Row row;
    row.frame = frame;
    row.floor = 2;
    row.room = 3;
    row.wallMs = wallMs;
    row.guestReady = -1;
    return row;
  }

  fs::path _folder;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> frames;
  for (int i = first; i <= last; ++i) frames.push_back(i);
  return frames;
}

TEST_F(FrameSpikeProbeTest, RingKeepsAllRowsUntilFullThenTheLastOnesOldestFirst) {
  {
    FrameSpikeProbe probe;
    probe.Initialize(true);
    for (int i = 1; i <= 100; ++i) probe.Record(RunRow(i, 16), true);
    probe.Finish(Summary());
    EXPECT_EQ(Frames("frame-spikes.csv"), Range(1, 100));
  }
  {
    FrameSpikeProbe probe;
    probe.Initialize(true);
    // 500 rows more than the ring holds, so frames 1 to 500 are overwritten and 501 becomes the
    // oldest one left.
    for (int i = 1; i <= FrameSpikeProbe::Capacity + 500; ++i) probe.Record(RunRow(i, 16), true);
    probe.Finish(Summary());
    EXPECT_EQ(Frames("frame-spikes.csv"), Range(501, FrameSpikeProbe::Capacity + 500));
  }
}

// The window takes the 240 rows before the peak, 301 - 240 = 61, and up to 60 after it. Only 20
// follow here, so Finish has to write a window that is still open.
TEST_F(FrameSpikeProbeTest, SlowFrameWindowHoldsRowsAroundThePeak) {
  FrameSpikeProbe probe;
  probe.Initialize(true);
  for (int i = 1; i <= 300; ++i) probe.Record(RunRow(i, 16), true);
  probe.Record(RunRow(301, 150), true);
  for (int i = 302; i <= 321; ++i) probe.Record(RunRow(i, 16), true);
  probe.Finish(Summary());
  EXPECT_EQ(Frames("longest-frame.csv"), Range(61, 321));
  EXPECT_FALSE(fs::exists(_folder / "longest-state-gap.csv"));
}

TEST_F(FrameSpikeProbeTest, OnlyAStrictlySlowerFrameReplacesTheSavedWindow) {
  // An equal peak must keep the first window and a slower one must replace it; both cases run
  // through the same 500 frames.
  for (const double second : {150.0, 151.0}) {
    FrameSpikeProbe probe;
    probe.Initialize(true);
    probe.Record(RunRow(1, 150), true);
    for (int i = 2; i <= 400; ++i) probe.Record(RunRow(i, 16), true);
    probe.Record(RunRow(401, second), true);
    for (int i = 402; i <= 500; ++i) probe.Record(RunRow(i, 16), true);
    probe.Finish(Summary());
    // The peak at 401 spans 401 - 240 = 161 to 401 + 60 = 461. The peak at 1 has nothing before it
    // and spans 1 to 61.
    EXPECT_EQ(Frames("longest-frame.csv"), second > 150 ? Range(161, 461) : Range(1, 61)) << second;
    // Both passes share the folder, so a file left by the first could hide that the second wrote
    // none.
    fs::remove(_folder / "longest-frame.csv");
  }
}

// Each row breaks a single condition: floor 0, no focus, and a state age without a guest. The host
// row keeps an ordinary 16 ms, so its age alone could open a window.
TEST_F(FrameSpikeProbeTest, NoWindowInTheHubWithoutFocusOrForAHost) {
  FrameSpikeProbe probe;
  probe.Initialize(true);
  auto hub = RunRow(1, 500);
  hub.floor = 0;
  probe.Record(hub, true);
  probe.Record(RunRow(2, 500), false);
  auto host = RunRow(3, 16);
  host.stateAgeMs = 900;  // a host's own age never counts: it is no guest
  probe.Record(host, true);
  probe.Finish(Summary());
  EXPECT_TRUE(fs::exists(_folder / "frame-spikes.csv"));
  EXPECT_FALSE(fs::exists(_folder / "longest-frame.csv"));
  EXPECT_FALSE(fs::exists(_folder / "longest-state-gap.csv"));
}

TEST_F(FrameSpikeProbeTest, AReadyGuestsStateGapCutsItsOwnWindow) {
  FrameSpikeProbe probe;
  probe.Initialize(true);
  for (int i = 1; i <= 10; ++i) {
    auto row = RunRow(i, 16);
    row.guestReady = 1;
    // Only the age peaks, at frame 5, while wallMs stays at 16. That is why the gap file appears
    // and the longest-frame file doesn't. With ten rows in all, the window holds every one.
    row.stateAgeMs = i == 5 ? 250 : 20;
    probe.Record(row, true);
  }
  probe.Finish(Summary());
  EXPECT_EQ(Frames("longest-state-gap.csv"), Range(1, 10));
  EXPECT_FALSE(fs::exists(_folder / "longest-frame.csv"));
}

TEST_F(FrameSpikeProbeTest, CountersFileListsTheThirtyNamesWithTheirValidity) {
  FrameSpikeProbe probe;
  probe.Initialize(true);
  probe.Finish(Summary());
  const auto lines = Lines("frame-spike-counters.txt");
  // Two heading lines and then the thirty names, from lines[2] to lines[31].
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0],
            "simPaths schema=1 enabled=False timestampFrequency=1000000000 capacity=2048 rows=0 "
            "droppedTicks=0 phaseTimes=exclusive operationTimes=inclusive");
  EXPECT_EQ(lines[1], "runtimeTimers=True");
  EXPECT_EQ(lines[2], "Main Thread valid=False");  // headless: no engine counters
  EXPECT_EQ(lines[6], "Velmora.SimTick valid=True");
  EXPECT_EQ(lines[31], "Velmora.AudioUpdate valid=True");
  EXPECT_TRUE(fs::exists(_folder / "sim-paths.csv"));
  EXPECT_EQ(fs::file_size(_folder / "sim-paths.csv"), 0u);
  // No rows: only the header, and no windows.
  EXPECT_EQ(Lines("frame-spikes.csv").size(), 1u);
  EXPECT_FALSE(fs::exists(_folder / "longest-frame.csv"));
}

TEST_F(FrameSpikeProbeTest, FramesDrivenByTheLoopCarryTimingsAndCounts) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 5);
  auto loop = std::make_unique<GameLoop>(&simulation);
  // One step before the probe starts, which is the tick 1 expected in the row.
  loop->StepWith({});

  auto probe = FrameSpikeProbe::BeginRolling();
  EXPECT_EQ(FrameSpikeProbe::Rolling(), probe.get());
  FrameSpikeProbe::FrameState state{.Frame = 7,
                                    .Seconds = 1.5,
                                    .UtcMs = 1234,
                                    .World = &loop->World(),
                                    .Events = loop->FrameEvents(),
                                    .PresentationTick = loop->PresentationTick(),
                                    .Link = {}};
  // A row spans the time between two Update calls. AfterUpdates supplies the state in between, and
  // the second Update writes the row.
  probe->Update(1.0 / 60, true);  // first pass: no earlier timestamp, no row
  probe->AfterUpdates(state);
  {
    // The scope adds its time when it is destroyed, so the braces decide which clock movement it
    // gets.
    const auto sim = FrameSpikeProbe::Measure(FrameSpikeProbe::Timing::Simulation);
    g_now += 3'000'000;
  }
  {
    const auto audio = FrameSpikeProbe::Measure(FrameKind::Audio);
    g_now += 500;
  }
  // This millisecond lies outside both scopes, so it counts toward wallMs but toward no timing.
  g_now += 1'000'000;
  probe->Update(1.0 / 60, true);
  ASSERT_EQ(probe->Written(), 1);
  const auto& row = probe->Slot(0);
  EXPECT_EQ(row.frame, 7);
  EXPECT_EQ(row.tick, 1);
  EXPECT_EQ(row.floor, 0);  // no run
  EXPECT_EQ(row.room, 0);
  EXPECT_EQ(row.simulation, 3'000'000);
  EXPECT_EQ(row.audioUpdate, 500);
  // A scope that was never entered reads 0, while the -1 in the fields below means that there is
  // no value.
  EXPECT_EQ(row.view, 0);
  EXPECT_EQ(row.main, -1);
  EXPECT_EQ(row.hit, -1);  // offered, never sampled
  // 3,000,000 + 500 + 1,000,000 ns make 4.0005 ms.
  EXPECT_DOUBLE_EQ(row.wallMs, 4.0005);
  EXPECT_EQ(row.guestReady, -1);
  EXPECT_EQ(row.stateAgeMs, -1);
  EXPECT_EQ(row.waveStartTick, -1);

  probe->Finish(Summary());
  EXPECT_EQ(FrameSpikeProbe::Rolling(), nullptr);
  const auto lines = Lines("frame-spikes.csv");
  ASSERT_EQ(lines.size(), 2u);
  std::stringstream header(lines[0]);
  int columns = 0;
  for (std::string name; std::getline(header, name, ',');) ++columns;
  EXPECT_EQ(columns, 58);
  // The first 40 characters cover twelve columns. 16.666667 is the 1/60 s given to Update, in
  // milliseconds.
  EXPECT_EQ(lines[1].substr(0, 40), "7,1.500000,16.666667,1,0,0,0,0,0,0,0,-1,");
  // After the capture a scope times nothing and Finish again does nothing.
  { const auto late = FrameSpikeProbe::Measure(FrameKind::View); }
  // With the file gone, a second write by Finish would show.
  fs::remove(_folder / "frame-spikes.csv");
  probe->Finish(Summary());
  EXPECT_FALSE(fs::exists(_folder / "frame-spikes.csv"));
}

TEST(FrameSpikeProbeTypes, EachEventTypeHasItsOwnMarker) {
  EXPECT_EQ(FrameSpikeProbe::TypeTiming(sim::SimEventType::EnemyHit).Name(),
            "Velmora.Event." + std::string(sim::NameOf(sim::SimEventType::EnemyHit)));
  EXPECT_EQ(FrameSpikeProbe::TypeTiming(sim::SimEventType::PassiveProc).Name(),
            "Velmora.Event.PassiveProc");
  // The same marker every time.
  EXPECT_EQ(&FrameSpikeProbe::TypeTiming(sim::SimEventType::Reaction),
            &FrameSpikeProbe::TypeTiming(sim::SimEventType::Reaction));
  // A number outside the event types must throw and not index past the markers.
  EXPECT_THROW(FrameSpikeProbe::TypeTiming(static_cast<sim::SimEventType>(124)), std::out_of_range);
}

}  // namespace
}  // namespace game
