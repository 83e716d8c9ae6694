/*
 * Checks what a recorder hands its sink, and when, by running a real simulation against a sink
 * that only logs its calls. The fixture attaches the recorder to the world and drives it in the
 * order it needs: Step, the simulation's own step, then Stepped. The tests then read the log,
 * parsing chunks back into records to compare ticks and hashes with the world. They cover the
 * regular flush, the ways a recording ends and the failures that stop it.
 */
#include "game/recording/RunRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/recording/RunRecordParser.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "tests/game/recording/RecordedRun.h"

namespace {

using game::RunRecorder;
using game_testing::Bytes;

// What a sink was handed, in order.
struct Calls {
  // The log lives outside the sink because the recorder owns the sink; the tests can still read it
  // after the recording has ended.
  std::vector<std::string> Order;  // "header", "chunk", "end"
  std::vector<Bytes> Chunks;
  net::RunEndReason Reason{};
  std::int32_t EndTick = 0;
  std::uint64_t EndHash = 0;
  // Set by a test in the middle of a run; the sink reports it the next time it is asked.
  bool FailNow = false;
  bool Disposed = false;
};

class CapturingSink final : public game::IRunRecordingSink {
 public:
  explicit CapturingSink(Calls& calls) : _calls(calls) {}
  void WriteHeader(std::vector<std::uint8_t>) override { _calls.Order.push_back("header"); }
  void WriteChunk(std::span<const std::uint8_t> records) override {
    _calls.Order.push_back("chunk");
    // Copied, so that the logged chunk does not depend on the memory behind the span once the call
    // returns.
    _calls.Chunks.emplace_back(records.begin(), records.end());
  }
  void WriteEnd(net::RunEndReason reason, std::int32_t tick, std::uint64_t hash) override {
    _calls.Order.push_back("end");
    _calls.Reason = reason;
    _calls.EndTick = tick;
    _calls.EndHash = hash;
  }
  bool Failed() const override { return _calls.FailNow; }
  void Dispose() override { _calls.Disposed = true; }

 private:
  Calls& _calls;
};

// Steps and the last checkpoint of a chunk.
struct ChunkSummary {
  int Steps = 0;
  int Removes = 0;
  // Stays -1 if the chunk holds no checkpoint, so it cannot pass for a real tick.
  std::int32_t LastTick = -1;
  std::uint64_t LastHash = 0;
  bool EndsWithCheckpoint = false;
};

ChunkSummary Summarize(const Bytes& chunk) {
  ChunkSummary summary;
  std::size_t offset = 0;
  net::RunRecord record;
  while (net::RunRecordParser::TryRead(chunk, chunk.size(), offset, record)) {
    // Overwritten for every record, so after the loop it speaks of the last one.
    summary.EndsWithCheckpoint = record.Kind == net::RunRecordKind::Checkpoint;
    if (record.Kind == net::RunRecordKind::Step) ++summary.Steps;
    if (record.Kind == net::RunRecordKind::Remove) ++summary.Removes;
    if (summary.EndsWithCheckpoint) {
      summary.LastTick = record.Tick;
      summary.LastHash = record.Hash;
    }
  }
  // TryRead also stops at bytes it cannot read. Only an offset at the very end shows that the
  // whole chunk was parsed.
  EXPECT_EQ(offset, chunk.size());
  return summary;
}

struct Fixture {
  explicit Fixture(int seats = 1) : Simulation(nullptr, 1) {
    const auto classes = game_testing::ClassesFor(seats);
    Simulation.StartRun(1, classes);
    // An idle player would be killed; without waves the run lasts.
    Simulation.StopWaves();
    // Comes after StartRun and StopWaves, so the starting hash in the header is that of the world
    // the first tick begins from.
    Recorder = std::make_shared<RunRecorder>(game_testing::HeaderOf(Simulation, 1, classes),
                                             std::make_unique<CapturingSink>(Log));
    RunRecorder::Attach(Simulation.World(), Recorder);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      Recorder->Step({});
      Simulation.Step({});
      Recorder->Stepped(Simulation.World());
    }
  }
  // Declared first and so destroyed last: the sink inside the recorder keeps a reference to it.
  Calls Log;
  sim::Simulation Simulation;
  std::shared_ptr<RunRecorder> Recorder;
};

TEST(RunRecorder, ChunksEveryThreeHundredTicksAndOnClose) {
  Fixture f;
  f.Ticks(650);
  f.Recorder->Close(f.Simulation.World());
  EXPECT_EQ(f.Log.Order, (std::vector<std::string>{"header", "chunk", "chunk", "chunk", "end"}));
  // 650 ticks split into 300, 300 and the remaining 50, which Close writes out. The last ticks are
  // the running sums 300, 600 and 650.
  const int steps[] = {300, 300, 50};
  const int ticks[] = {300, 600, 650};
  ASSERT_EQ(f.Log.Chunks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const ChunkSummary chunk = Summarize(f.Log.Chunks[static_cast<std::size_t>(i)]);
    EXPECT_EQ(chunk.Steps, steps[i]);
    EXPECT_TRUE(chunk.EndsWithCheckpoint);
    EXPECT_EQ(chunk.LastTick, ticks[i]);
  }
  EXPECT_EQ(f.Log.Reason, net::RunEndReason::Closed);
  EXPECT_EQ(f.Log.EndTick, 650);
  // The end repeats the hash of the last checkpoint, which is also that of the live world, since
  // no tick ran in between.
  EXPECT_EQ(f.Log.EndHash, Summarize(f.Log.Chunks[2]).LastHash);
  EXPECT_EQ(f.Log.EndHash, net::WorldHash::Of(f.Simulation.World()));
  EXPECT_TRUE(f.Log.Disposed);
  EXPECT_FALSE(f.Recorder->Active());
  EXPECT_EQ(RunRecorder::For(&f.Simulation.World()), nullptr);
}

// The chunk went out at tick 300 already, so Close has no records left and must not write an empty
// chunk.
TEST(RunRecorder, ClosingRightAfterAFlushWritesOnlyTheEnd) {
  Fixture f;
  f.Ticks(300);
  f.Recorder->Close(f.Simulation.World());
  EXPECT_EQ(f.Log.Order, (std::vector<std::string>{"header", "chunk", "end"}));
  // Closing again writes nothing more.
  f.Recorder->Close(f.Simulation.World());
  EXPECT_EQ(f.Log.Order.size(), 3u);
}

TEST(RunRecorder, RemovingTheLastPlayerEndsTheRecording) {
  Fixture f;
  f.Ticks(10);
  EXPECT_FALSE(game::RunEdits::Remove(f.Simulation.World(), 3));
  // Ten steps without commands take two bytes each, 20 in all. The refused removal of player 3
  // adds nothing.
  EXPECT_EQ(f.Recorder->Records().Length(), 10u * 2);  // the ten empty steps only
  // Ends the run between two ticks. The recorder then flushes, writes the end and detaches by
  // itself, without a call to Close, and its last checkpoint stays at tick 10.
  EXPECT_TRUE(game::RunEdits::Remove(f.Simulation.World(), 1));
  ASSERT_TRUE(f.Simulation.World().Run->Over);
  EXPECT_EQ(f.Log.Order, (std::vector<std::string>{"header", "chunk", "end"}));
  const ChunkSummary chunk = Summarize(f.Log.Chunks[0]);
  EXPECT_EQ(chunk.Removes, 1);
  EXPECT_EQ(chunk.LastTick, 10);
  EXPECT_EQ(f.Log.Reason, net::RunEndReason::RunOver);
  EXPECT_EQ(RunRecorder::For(&f.Simulation.World()), nullptr);
}

TEST(RunRecorder, AFailedSinkStopsTheRecordingButLeavesItAttachedUntilClosed) {
  Fixture f;
  f.Ticks(5);
  f.Log.FailNow = true;
  // The failure flag alone stops nothing; the recorder notices it on this next call.
  f.Recorder->Arrived(2, sim::ClassId::Cryomancer);
  EXPECT_FALSE(f.Recorder->Active());
  EXPECT_EQ(f.Recorder->Failure(), "The recording sink failed.");
  EXPECT_TRUE(f.Log.Disposed);
  // Goes on to tick 405, past the flush at 300, to show that a stopped recorder takes further
  // calls and writes no chunk.
  f.Ticks(400);
  EXPECT_EQ(f.Log.Order, (std::vector<std::string>{"header"}));
  EXPECT_EQ(RunRecorder::For(&f.Simulation.World()), f.Recorder);
  // Closing now only detaches the recorder; no end is written for a recording that failed.
  f.Recorder->Close(f.Simulation.World());
  EXPECT_EQ(f.Log.Order, (std::vector<std::string>{"header"}));
  EXPECT_EQ(RunRecorder::For(&f.Simulation.World()), nullptr);
}

TEST(RunRecorder, TooManyCommandsStopTheRecordingWithTheirMessage) {
  Fixture f;
  // One more than the 255 commands a tick can hold. The recorder reports this through Failure and
  // does not throw.
  f.Recorder->Step(std::vector<sim::PlayerCommand>(256));
  EXPECT_FALSE(f.Recorder->Active());
  EXPECT_EQ(f.Recorder->Failure(), "More than 255 commands in one tick.");
}

TEST(RunRecorder, ANullSinkIsRefused) {
  EXPECT_THROW(RunRecorder(net::RunRecordingHeader{}, nullptr), sim::ArgumentNullException);
}

}  // namespace
