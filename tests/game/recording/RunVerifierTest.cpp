/*
 * Records bot runs, forges or damages the resulting bytes, and checks the verdict that a replay of
 * them gives. The helpers share one path: a file is split into frames, a payload is decoded and
 * edited, then encoded, deflated and framed again, so the replay meets a well-formed file with
 * false content. Other tests build small files by hand from a header, chunks of records and an end
 * frame. The expected values pin the verdict kind, the tick reached and the exact detail text, so
 * a change of wording or record size shows up here. Some files also go through the command line
 * tool, which must agree with the direct call.
 */
#include "net/recording/RunVerifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "game/recording/RunRecorder.h"
#include "net/recording/RunRecordParser.h"
#include "net/recording/RunRecordWriter.h"
#include "net/recording/RunRecordingReader.h"
#include "net/wire/WorldHash.h"
#include "sim/core/SimWorld.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/game/recording/ToolRun.h"
#include "tests/net/recording/RecordingBytes.h"

namespace {

using game_testing::Bytes;
using net::RunVerdict;
using net::RunVerdictKind;
namespace F = net::RunRecordingFormat;

// Wraps the bytes in a fresh stream for each call, so one file can be verified repeatedly from its
// start. The default filter is empty, and runs verified with it are expected to pass whatever
// their fingerprint.
RunVerdict Verify(const Bytes& file, const net::RunVerifier::FingerprintFilter& filter = {},
                  net::IRunReplayObserver* observer = nullptr) {
  std::istringstream stream = net_testing::Stream(file);
  return net::RunVerifier::Verify(stream, filter, observer);
}

// Counts callbacks so a test can tell that the observer hears of the start once and of every
// replayed tick once.
struct CountingObserver final : net::IRunReplayObserver {
  int Starts = 0;
  int Steps = 0;
  void Started(sim::Simulation&) override { ++Starts; }
  void Stepped(const sim::SimWorld&, std::span<const sim::SimEvent>) override { ++Steps; }
};

TEST(RunVerifier, RecordedBotRunsVerifyWithTheirFinalHash) {
  // Ticks is a limit, not a length: a run that ends earlier gives a shorter recording. The checks
  // therefore read run.Ticks and run.Over instead of the numbers here.
  const struct {
    std::int32_t Seed;
    int Seats;
    int Ticks;
  } cases[] = {{3, 1, 2500}, {5, 2, 100000}, {9, 3, 1234}, {21, 4, 901}};
  for (const auto& c : cases) {
    const game_testing::RecordedRun run = game_testing::RecordBotRun(c.Seed, c.Seats, c.Ticks);
    CountingObserver observer;
    const RunVerdict verdict = Verify(run.File, {}, &observer);
    SCOPED_TRACE(c.Seed);
    EXPECT_EQ(verdict.Kind, RunVerdictKind::Verified) << verdict.Detail;
    EXPECT_EQ(verdict.Detail, "");
    EXPECT_EQ(verdict.FinalHash, run.FinalHash);
    EXPECT_EQ(verdict.ReplayedTicks, run.Ticks);
    EXPECT_EQ(verdict.RunOver, run.Over);
    // A run stopped by the limit must carry Closed, and one that ended by itself RunOver; the
    // verifier refuses the opposite pairing.
    EXPECT_EQ(verdict.EndReason, run.Over ? net::RunEndReason::RunOver : net::RunEndReason::Closed);
    EXPECT_EQ(verdict.ElapsedTicks, run.Ticks);
    EXPECT_EQ(verdict.FirstMismatchTick, -1);
    // This has to be an ASSERT, because back() below must not be called on an empty list.
    ASSERT_EQ(verdict.Occupancy.size(), static_cast<std::size_t>(c.Seats));
    // Actors are numbered from 1 in seat order, so the last entry's id equals the number of seats.
    // Nobody joins or leaves in these runs, which leaves one span from tick 0 to the end.
    EXPECT_EQ(verdict.Occupancy.back().ActorId, c.Seats);
    EXPECT_EQ(verdict.Occupancy.back().Spans,
              (std::vector<net::RunPresence>{{.From = 0, .To = run.Ticks, .Rejoin = false}}));
    EXPECT_EQ(observer.Starts, 1);
    EXPECT_EQ(observer.Steps, run.Ticks);
  }
}

// The frames of a file, to be changed and put back together.
struct Frames {
  // Index 0 is the header, the chunks follow from index 1, and a finished recording has its end
  // frame last. Payloads are kept without type, length or checksum.
  std::vector<std::pair<net::RunRecordingFrameType, Bytes>> List;

  // Walks the frames by their stored lengths: one type byte, four length bytes, the payload, then
  // four trailing bytes. A payload of 10 bytes thus moves `at` by 19. The file must be whole,
  // because the lengths are used as they stand.
  explicit Frames(const Bytes& file) {
    std::size_t at = F::PrologueBytes;
    while (at < file.size()) {
      const auto type = static_cast<net::RunRecordingFrameType>(file[at]);
      const auto length = static_cast<std::size_t>(F::LoadInt(file.data() + at + 1));
      List.emplace_back(type, Bytes(file.begin() + static_cast<long>(at + 5),
                                    file.begin() + static_cast<long>(at + 5 + length)));
      at += 5 + length + 4;
    }
  }
  // Frames are built anew from the payloads, so length and checksum fit whatever an edit left
  // there. The prologue is also made new rather than copied from the input.
  Bytes File() const {
    Bytes file = net_testing::Prologue();
    for (const auto& [type, payload] : List)
      net_testing::Append(file, net_testing::Frame(type, payload));
    return file;
  }
};

// The file with the first command of step `step` of chunk `chunk` dashing
// elsewhere, its chunk deflated again with a valid checksum.
Bytes WithChangedCommand(const Bytes& file, std::size_t chunk, int step) {
  Frames frames(file);
  // The reference points into the frame list, so deflating into it at the end replaces the chunk
  // that File() writes out. The 1 skips the header frame.
  Bytes& payload = frames.List.at(1 + chunk).second;
  Bytes records;
  EXPECT_TRUE(platform::Inflate(payload, F::MaxPayloadBytes, records));
  net::RunRecordWriter rewritten;
  std::size_t offset = 0;
  net::RunRecord record;
  bool changed = false;
  int steps = 0;
  while (net::RunRecordParser::TryRead(records, records.size(), offset, record)) {
    if (record.Kind == net::RunRecordKind::Step) {
      // The counter moves on every step record, whether or not it is the wanted one. A wanted step
      // without commands leaves `changed` false, which the check after the loop reports.
      if (steps++ == step && !record.Commands.empty()) {
        record.Commands[0].Move = sim::Vec2{sim::SimScalar(-1), sim::SimScalar(0)};
        record.Commands[0].Held = sim::Buttons::Dash;
        changed = true;
      }
      // Only steps and checkpoints are written back, so the chosen chunk must hold no other kind
      // of record. Checkpoints keep their recorded hash, and that is what lets the replay disagree
      // with them after the change.
      rewritten.Step(record.Commands);
    } else if (record.Kind == net::RunRecordKind::Checkpoint) {
      rewritten.Checkpoint(record.Tick, record.Hash);
    }
  }
  EXPECT_TRUE(changed);
  platform::Deflate(rewritten.Bytes(), platform::DeflateDefault, payload);
  return frames.File();
}

// Changes the seed alone and leaves the header's start hash as recorded, so the world built from
// the new seed no longer fits it.
Bytes WithRunSeed(const Bytes& file, std::int32_t seed) {
  Frames frames(file);
  net::RunRecordingHeader header = F::DecodeHeader(frames.List.at(0).second);
  header.RunSeed = seed;
  frames.List[0].second = F::EncodeHeader(header);
  return frames.File();
}

using Records = std::vector<net::RunRecord>;

// The file with chunk `chunk`'s records edited by `edit`, written again with
// the project's writer, deflated and checksummed as the game would.
Bytes WithRecords(const Bytes& file, std::size_t chunk, const std::function<void(Records&)>& edit) {
  Frames frames(file);
  Bytes& payload = frames.List.at(1 + chunk).second;
  Bytes inflated;
  EXPECT_TRUE(platform::Inflate(payload, F::MaxPayloadBytes, inflated));
  Records records;
  std::size_t offset = 0;
  net::RunRecord record;
  while (net::RunRecordParser::TryRead(inflated, inflated.size(), offset, record))
    records.push_back(record);
  // Parsing stops quietly at a record it can't read. Without this check, the records after that
  // point would vanish from the rewritten chunk and the test would examine a different file.
  EXPECT_EQ(offset, inflated.size());
  edit(records);
  net::RunRecordWriter writer;
  for (const net::RunRecord& r : records) {
    // Unlike the rewrite in WithChangedCommand, this one carries over arrivals, removals and seats
    // too. A new record kind needs a case here, or it would be dropped from the edited file.
    switch (r.Kind) {
      case net::RunRecordKind::Step:
        writer.Step(r.Commands);
        break;
      case net::RunRecordKind::Arrive:
        writer.Arrive(r.ActorId, r.Class);
        break;
      case net::RunRecordKind::Remove:
        writer.Remove(r.ActorId);
        break;
      case net::RunRecordKind::Seat:
        writer.Seat(r.Seat);
        break;
      case net::RunRecordKind::Checkpoint:
        writer.Checkpoint(r.Tick, r.Hash);
        break;
    }
  }
  platform::Deflate(writer.Bytes(), platform::DeflateDefault, payload);
  return frames.File();
}

// The first command of the step at index `step` of the first chunk, changed.
Bytes WithCommand(const Bytes& file, int step,
                  const std::function<void(sim::PlayerCommand&)>& edit) {
  // The kind is tested first, so `steps` counts step records only and index 10 means the eleventh
  // step. An index past the chunk's last step edits nothing, and at(0) throws if the step found
  // has no commands.
  return WithRecords(file, 0, [&](Records& records) {
    int steps = 0;
    for (net::RunRecord& r : records)
      if (r.Kind == net::RunRecordKind::Step && steps++ == step) edit(r.Commands.at(0));
  });
}

// The header is decoded, edited and encoded without any check here, so a test can store enum
// values that are not defined, such as build kind 3.
Bytes WithHeader(const Bytes& file, const std::function<void(net::RunRecordingHeader&)>& edit) {
  Frames frames(file);
  net::RunRecordingHeader header = F::DecodeHeader(frames.List.at(0).second);
  edit(header);
  frames.List[0].second = F::EncodeHeader(header);
  return frames.File();
}

// The reason is the first byte of the end payload. The cases below use 0 for RunOver, 1 for Closed
// and 2 for an undefined value; tick and hash stay true.
Bytes WithEndReason(const Bytes& file, std::uint8_t reason) {
  Frames frames(file);
  Bytes& end = frames.List.back().second;
  EXPECT_EQ(frames.List.back().first, net::RunRecordingFrameType::End);
  end[0] = reason;
  return frames.File();
}

// The file cut after chunk `chunk` and closed there with the end of its
// last checkpoint.
Bytes ClosedAfterChunk(const Bytes& file, std::size_t chunk, std::int32_t& tick) {
  Frames frames(file);
  // Keeps the header and chunks 0 to `chunk`. With chunk 2 that is four frames, and the old end
  // frame goes with the rest.
  frames.List.resize(2 + chunk);
  Bytes inflated;
  EXPECT_TRUE(platform::Inflate(frames.List.back().second, F::MaxPayloadBytes, inflated));
  // Declared outside the loop, whose body is empty on purpose: reading to the end of the chunk
  // leaves its last record here. That record must be a checkpoint, since its tick and hash become
  // the new end.
  net::RunRecord record;
  std::size_t offset = 0;
  while (net::RunRecordParser::TryRead(inflated, inflated.size(), offset, record)) {
  }
  EXPECT_EQ(record.Kind, net::RunRecordKind::Checkpoint);
  tick = record.Tick;
  const auto end = F::EndPayload(net::RunEndReason::Closed, record.Tick, record.Hash);
  frames.List.emplace_back(net::RunRecordingFrameType::End, Bytes(end.begin(), end.end()));
  return frames.File();
}

// Checksums and framing are right in the edited files, so the lies can only be found by checking
// records against the replayed run. The two files with bytes after the end frame are refused for
// their shape instead.
TEST(RunVerifier, WellFormedLyingRecordingsAreNeverVerified) {
  // A run cut at its tick limit, and one that ended (seed 12 with one seat
  // is over at tick 19541).
  const game_testing::RecordedRun cut = game_testing::RecordBotRun(1, 2, 700);
  const game_testing::RecordedRun over = game_testing::RecordBotRun(12, 1, 30000);
  // The false end reasons below are lies only if one run is still going and the other is over, so
  // both facts are settled first.
  ASSERT_FALSE(cut.Over);
  ASSERT_TRUE(over.Over);
  // The untouched file must verify, otherwise a refusal below would not prove that the edit caused
  // it.
  ASSERT_EQ(Verify(cut.File).Kind, RunVerdictKind::Verified);

  // The second end repeats the true tick and hash, so it is refused for its place and not for its
  // content.
  Bytes secondEnd = cut.File;
  net_testing::Append(secondEnd,
                      net_testing::EndFrame(net::RunEndReason::Closed, cut.Ticks, cut.FinalHash));
  Bytes stray = cut.File;
  stray.push_back(0);
  const auto addSeat = [](Records& records) {
    net::RunRecord seat;
    seat.Kind = net::RunRecordKind::Seat;
    seat.Seat = {.SeatId = 1, .ActorId = 9, .Kind = net::RunSeatKind::Human, .ClaimedPlayerId = {}};
    // Index 3 puts the seat record after three steps. At 126 bytes a step that is byte 378, with
    // the replay at tick 3. Actor 9 has no seat in the two-seat run.
    records.insert(records.begin() + 3, seat);
  };

  // MismatchTick is the tick the replay had reached when it refused. A bad command in step 10
  // gives 10, because steps 0 to 9 have run. An undefined build kind gives -1, as it is refused
  // before there is a tick, while a false header seat is compared with the started run and gives
  // 0.
  const struct {
    const char* Name;
    Bytes File;
    RunVerdictKind Kind;
    int MismatchTick;
    const char* Detail;
  } cases[] = {
      {"cut run claims RunOver", WithEndReason(cut.File, 0), RunVerdictKind::IllegalRecord, 700,
       "The end record says RunOver, but the run is not over."},
      {"over run says Closed", WithEndReason(over.File, 1), RunVerdictKind::IllegalRecord, 19541,
       "The end record says Closed, but the run is over."},
      {"unknown reason byte", WithEndReason(cut.File, 2), RunVerdictKind::IllegalRecord, 700,
       "An end record of undefined reason 2."},
      {"second end", secondEnd, RunVerdictKind::Corrupt, -1, "Bytes follow the end frame."},
      {"stray byte after the end", stray, RunVerdictKind::Corrupt, -1,
       "Bytes follow the end frame."},
      {"move of 1024",
       WithCommand(cut.File, 10,
                   [](sim::PlayerCommand& c) { c.Move = sim::Vec2(sim::SimScalar(1024), {}); }),
       RunVerdictKind::IllegalRecord, 10, "An unreadable record at byte 1260 of a chunk."},
      {"undefined button bits",
       WithCommand(cut.File, 10,
                   [](sim::PlayerCommand& c) { c.Held = static_cast<sim::Buttons>(64 | 1); }),
       RunVerdictKind::IllegalRecord, 10, "An unreadable record at byte 1260 of a chunk."},
      {"command for an absent player",
       WithCommand(cut.File, 10, [](sim::PlayerCommand& c) { c.PlayerId = 7; }),
       RunVerdictKind::IllegalRecord, 10,
       "A command for absent actor 7 in the step at byte 1260 of a chunk."},
      {"two commands for one player",
       WithCommand(cut.File, 10, [](sim::PlayerCommand& c) { c.PlayerId = 2; }),
       RunVerdictKind::IllegalRecord, 10,
       "Two commands for actor 2 in the step at byte 1260 of a chunk."},
      {"unknown build kind",
       WithHeader(
           cut.File,
           [](net::RunRecordingHeader& h) { h.BuildKind = static_cast<net::RunBuildKind>(3); }),
       RunVerdictKind::IllegalRecord, -1, "The header's build kind 3 is not defined."},
      {"extra header seat",
       WithHeader(cut.File,
                  [](net::RunRecordingHeader& h) {
                    // The run has seats 1 and 2, so seat 3 is well formed in itself and wrong only
                    // against the started run.
                    h.Seats.push_back({.SeatId = 3,
                                       .ActorId = 3,
                                       .Kind = net::RunSeatKind::Human,
                                       .ClaimedPlayerId = {}});
                  }),
       RunVerdictKind::IllegalRecord, 0,
       "The header's seat 3 actor 3 Human '' is no seat of the run."},
      {"header seat kind 2",
       WithHeader(
           cut.File,
           [](net::RunRecordingHeader& h) { h.Seats[0].Kind = static_cast<net::RunSeatKind>(2); }),
       RunVerdictKind::IllegalRecord, 0, "The header's seat 1 actor 1 2 '' is no seat of the run."},
      // Each step of two commands is 2 + 2 * 62 bytes: the tenth starts at 1260.
      {"seat record for an unknown actor", WithRecords(cut.File, 0, addSeat),
       RunVerdictKind::IllegalRecord, 3,
       "A seat record for seat 1 actor 9 Human '', no seat of the run, at byte 378 of a chunk."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunVerdict verdict = Verify(c.File);
    EXPECT_EQ(verdict.Kind, c.Kind);
    EXPECT_EQ(verdict.FirstMismatchTick, c.MismatchTick);
    EXPECT_EQ(verdict.Detail, c.Detail);
  }

  // Cut at a checkpoint and closed there: a true recording of a run closed
  // at that tick, and no more.
  std::int32_t tick = 0;
  // Chunks 0 to 2 cover 300 ticks each, which puts the last checkpoint at tick 900.
  const Bytes closed = ClosedAfterChunk(over.File, 2, tick);
  EXPECT_EQ(tick, 900);
  const RunVerdict verdict = Verify(closed);
  EXPECT_EQ(verdict.Kind, RunVerdictKind::Verified) << verdict.Detail;
  EXPECT_EQ(verdict.ReplayedTicks, 900);
  // The full run is over much later, yet at tick 900 it was still going, so Closed is the true
  // reason for this shorter file.
  EXPECT_FALSE(verdict.RunOver);
  EXPECT_EQ(verdict.EndReason, net::RunEndReason::Closed);
  const std::filesystem::path folder = game_testing::TempFolder("closed");
  game_testing::WriteFile(folder / "closed.vqxrun", closed);
  // The tool must reach the same result from the file on disk, with exit code 0 for a verified
  // recording.
  const game_testing::ToolResult tool =
      game_testing::RunTool("velmora-verify", (folder / "closed.vqxrun").string());
  EXPECT_EQ(tool.Code, 0);
  EXPECT_EQ(game_testing::Field(tool.Out, "end"), "Closed") << tool.Out;
  EXPECT_EQ(game_testing::Field(tool.Out, "over"), "false");
  EXPECT_EQ(game_testing::Field(tool.Out, "ticks"), "900");
  std::filesystem::remove_all(folder);
}

// A header for a one-seat run of seed 7 followed by these chunks.
Bytes FloodFile(const std::vector<Bytes>& chunks) {
  // The start world is built here so that the header carries its true hash, and the replay gets as
  // far as the chunks. No end frame is added: a caller that expects Verified has to append one.
  sim::Simulation simulation(nullptr, 7);
  const auto classes = game_testing::ClassesFor(1);
  simulation.StartRun(7, classes);
  Bytes file = net_testing::Prologue();
  net_testing::Append(file,
                      net_testing::HeaderFrame(game_testing::HeaderOf(simulation, 7, classes)));
  for (const Bytes& chunk : chunks) net_testing::Append(file, net_testing::ChunkFrame(chunk));
  return file;
}

// Each case breaks one limit: 16 edits between two steps, 64 edits in a chunk, one checkpoint for
// a tick, or one chunk without a step. The byte offsets show that the replay stops at the first
// record over the limit instead of reading the flood through.
TEST(RunVerifier, FloodsOfEditsCheckpointsAndEmptyChunksAreRefusedAtTheirCap) {
  // The hash after one empty step, so the first checkpoint holds.
  sim::Simulation simulation(nullptr, 7);
  // Seed and classes must be the same as in FloodFile, or `stepped` would be the hash of another
  // run and the checkpoints would fail for the wrong reason.
  simulation.StartRun(7, game_testing::ClassesFor(1));
  simulation.Step({});
  const std::uint64_t stepped = net::WorldHash::Of(simulation.World());

  net::RunRecordWriter churn;  // 12 KB of arrivals and removals
  // An arrival and a removal take 5 bytes together. The 16 allowed edits fill 40 bytes, so the
  // seventeenth is refused at byte 40 while the tick is still 0.
  while (churn.Length() < 12 * 1024) {
    churn.Arrive(2, sim::ClassId::Cryomancer);
    churn.Remove(2);
  }
  net::RunRecordWriter spread;  // one arrival and one removal per step
  // Two edits per step stay far below the limit between steps, so only the chunk's limit can stop
  // this one. Each round takes 5 bytes of edits and 2 of step; 32 rounds make 64 edits, 224 bytes
  // and tick 32.
  for (int i = 0; i < 200; ++i) {
    spread.Arrive(2, sim::ClassId::Cryomancer);
    spread.Remove(2);
    spread.Step({});
  }
  net::RunRecordWriter checkpoints;  // 16 KB of checkpoints after one step
  // The step takes 2 bytes and the first, correct checkpoint 13, which puts the repeated one at
  // byte 15.
  checkpoints.Step({});
  while (checkpoints.Length() < 16 * 1024) checkpoints.Checkpoint(1, stepped);
  net::RunRecordWriter seat;
  // This names the seat as the run has it, so the record is legal and the chunk is at fault only
  // for holding no step.
  seat.Seat({.SeatId = 1, .ActorId = 1, .Kind = net::RunSeatKind::Bot, .ClaimedPlayerId = {}});
  const Bytes seatOnly(seat.Bytes().begin(), seat.Bytes().end());

  const auto bytes = [](const net::RunRecordWriter& w) {
    return Bytes(w.Bytes().begin(), w.Bytes().end());
  };
  const struct {
    const char* Name;
    Bytes File;
    int MismatchTick;
    const char* Detail;
  } cases[] = {
      {"12 KB of arrivals and removals", FloodFile({bytes(churn)}), 0,
       "More than 16 edit records between two steps, at byte 40 of a chunk."},
      {"an arrival and a removal per step", FloodFile({bytes(spread)}), 32,
       "More than 64 edit records in a chunk, at byte 224 of a chunk."},
      {"16 KB of checkpoints", FloodFile({bytes(checkpoints)}), 1,
       "A second checkpoint at tick 1, at byte 15 of a chunk."},
      {"chunks without a step", FloodFile({seatOnly, seatOnly, seatOnly}), 0,
       "A second chunk without a step."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunVerdict verdict = Verify(c.File);
    EXPECT_EQ(verdict.Kind, RunVerdictKind::IllegalRecord);
    EXPECT_EQ(verdict.FirstMismatchTick, c.MismatchTick);
    EXPECT_EQ(verdict.Detail, c.Detail);
  }
  // Within the caps: a step and its checkpoint, then a closing chunk of
  // edits only, as a recording closed after a seat claim ends.
  net::RunRecordWriter fair;
  fair.Step({});
  fair.Checkpoint(1, stepped);
  // One chunk without a step is allowed; the flood case above fails at its second.
  Bytes file = FloodFile({bytes(fair), seatOnly});
  // The seat record advances no tick and leaves the hash alone, so the end still carries tick 1
  // and the hash taken after the single step.
  net_testing::Append(file, net_testing::EndFrame(net::RunEndReason::Closed, 1, stepped));
  const RunVerdict verdict = Verify(file);
  EXPECT_EQ(verdict.Kind, RunVerdictKind::Verified) << verdict.Detail;
}

// Each kind of damage must give its own verdict, the same from the direct call and from the tool's
// output.
TEST(RunVerifier, TamperedFilesGiveTheirVerdictHereAndThroughTheTool) {
  const game_testing::RecordedRun run = game_testing::RecordBotRun(1, 2, 1500);
  ASSERT_EQ(Verify(run.File).Kind, RunVerdictKind::Verified);
  // Offset of the second chunk's frame: the prologue, then the header and first chunk, each with 9
  // bytes around its payload (1 type, 4 length, 4 checksum).
  const std::size_t secondChunk = F::PrologueBytes + Frames(run.File).List[0].second.size() + 9 +
                                  Frames(run.File).List[1].second.size() + 9;
  Bytes flipped = run.File;
  // Skipping 5 bytes passes the type and length, so the flipped bit lies inside the payload. The
  // frame still has its proper size and only the checksum can tell.
  flipped[secondChunk + 5 + 40] ^= 0x01;
  // Ten bytes off the tail damage the end frame alone. The chunks stay whole, which is why the cut
  // file is still expected to replay every tick.
  const Bytes cut(run.File.begin(), run.File.end() - 10);
  const Bytes foreign{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

  // The command changed in step 150 is noticed at tick 300, because the replayed world is compared
  // with the recording only at checkpoints. The names become file names below, so they must be
  // distinct and free of spaces.
  const struct {
    const char* Name;
    Bytes File;
    RunVerdictKind Kind;
    int MismatchTick;
    const char* Detail;
  } cases[] = {
      {"byte-in-chunk", flipped, RunVerdictKind::Corrupt, -1,
       "The recording stops early (Corrupt)."},
      {"cut-off", cut, RunVerdictKind::Incomplete, -1, "The recording stops early (Truncated)."},
      {"changed-command", WithChangedCommand(run.File, 0, 150), RunVerdictKind::CheckpointMismatch,
       300, "Checkpoint 300 does not match the replayed world."},
      {"changed-seed", WithRunSeed(run.File, 2), RunVerdictKind::StartMismatch, -1,
       "The start world does not match the header's hash."},
      {"other-format", foreign, RunVerdictKind::UnknownFormat, -1, "The header could not be read."},
  };
  const std::filesystem::path folder = game_testing::TempFolder("tamper");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RunVerdict verdict = Verify(c.File);
    EXPECT_EQ(verdict.Kind, c.Kind);
    EXPECT_EQ(verdict.FirstMismatchTick, c.MismatchTick);
    EXPECT_EQ(verdict.Detail, c.Detail);

    const std::filesystem::path path = folder / (std::string(c.Name) + ".vqxrun");
    game_testing::WriteFile(path, c.File);
    const game_testing::ToolResult tool = game_testing::RunTool("velmora-verify", path.string());
    EXPECT_EQ(tool.Code, 1);
    EXPECT_EQ(game_testing::Field(tool.Out, "verdict"), net::NameOf(c.Kind)) << tool.Out;
    // The detail is quoted and contains spaces, so it is matched as a whole; Field would stop at
    // the first space.
    EXPECT_THAT(tool.Out, testing::HasSubstr(std::string(" detail=\"") + c.Detail + "\""));
  }
  // A cut-off file keeps what its replay learned.
  const RunVerdict cutVerdict = Verify(cut);
  // Missing only its end record, the file gets no Verified verdict, but the ticks and hash reached
  // by the replay are still reported.
  EXPECT_EQ(cutVerdict.ReplayedTicks, run.Ticks);
  EXPECT_EQ(cutVerdict.FinalHash, run.FinalHash);
  std::filesystem::remove_all(folder);
}

TEST(RunVerifier, HeaderAndEndOfTheStartWorldVerifyWithNoTicks) {
  // This simulation is never stepped in the test, so its tick and hash remain those of the start
  // world for each file built below.
  sim::Simulation simulation(nullptr, 7);
  const auto classes = game_testing::ClassesFor(1);
  simulation.StartRun(7, classes);
  const net::RunRecordingHeader header = game_testing::HeaderOf(simulation, 7, classes);
  Bytes file = net_testing::Prologue();
  net_testing::Append(file, net_testing::HeaderFrame(header));
  net_testing::Append(file,
                      net_testing::EndFrame(net::RunEndReason::Closed, simulation.World().Tick,
                                            net::WorldHash::Of(simulation.World())));
  const RunVerdict verdict = Verify(file);
  EXPECT_EQ(verdict.Kind, RunVerdictKind::Verified);
  EXPECT_EQ(verdict.ReplayedTicks, 0);

  // A checkpoint with the right hash but another tick.
  net::RunRecordWriter records;
  // Keeping the hash right and moving the tick by one shows that a checkpoint is held to both
  // values.
  records.Checkpoint(simulation.World().Tick + 1, net::WorldHash::Of(simulation.World()));
  Bytes wrongTick = net_testing::Prologue();
  net_testing::Append(wrongTick, net_testing::HeaderFrame(header));
  net_testing::Append(wrongTick, net_testing::ChunkFrame(records.Bytes()));
  EXPECT_EQ(Verify(wrongTick).Kind, RunVerdictKind::CheckpointMismatch);

  // 301 steps in one chunk, and an arrival of a present actor.
  net::RunRecordWriter steps;
  // One step more than a chunk may hold. The first 300 are replayed before the refusal, so both
  // the mismatch tick and the replayed count are 300.
  for (int i = 0; i < 301; ++i) steps.Step({});
  Bytes tooLong = net_testing::Prologue();
  net_testing::Append(tooLong, net_testing::HeaderFrame(header));
  net_testing::Append(tooLong, net_testing::ChunkFrame(steps.Bytes()));
  const RunVerdict longVerdict = Verify(tooLong);
  EXPECT_EQ(longVerdict.Kind, RunVerdictKind::IllegalRecord);
  EXPECT_EQ(longVerdict.Detail, "A chunk of more than 300 steps.");
  EXPECT_EQ(longVerdict.FirstMismatchTick, 300);
  EXPECT_EQ(longVerdict.ReplayedTicks, 300);

  net::RunRecordWriter arrival;
  // Actor 1 already has a body from the start of the run, so its arrival can't be carried out.
  arrival.Arrive(1, sim::ClassId::Pyromancer);
  Bytes present = net_testing::Prologue();
  net_testing::Append(present, net_testing::HeaderFrame(header));
  net_testing::Append(present, net_testing::ChunkFrame(arrival.Bytes()));
  const RunVerdict presentVerdict = Verify(present);
  EXPECT_EQ(presentVerdict.Kind, RunVerdictKind::IllegalRecord);
  // Only the start of the text is pinned; the part after the colon can change without breaking
  // this test.
  EXPECT_THAT(presentVerdict.Detail, testing::StartsWith("Arrival of actor 1: "));
  EXPECT_EQ(presentVerdict.FirstMismatchTick, 0);
}

TEST(RunVerifier, ArrivalsAndRemovalsBecomePresenceSpans) {
  // One seat at the start; actor 2 arrives new at 400, leaves at 900 (staying
  // a member, marked away) and comes back at 1200.
  const game_testing::RecordedRun run =
      game_testing::RecordBotRun(13, 1, 1500, 2, [](sim::Simulation& simulation) {
        // The callback edits the world while it stands at this tick, so an arrival at 400 opens a
        // span with From = 400 and the removal at 900 closes it with To = 900.
        const int tick = simulation.World().Tick;
        if (tick == 400 || tick == 1200)
          game::RunEdits::Arrive(simulation, 2, sim::ClassId::Cryomancer);
        if (tick == 900) {
          EXPECT_TRUE(game::RunEdits::Remove(simulation.World(), 2));
        }
      });
  // The last span is expected to close at 1500, which holds only if the run lasts until its limit.
  ASSERT_FALSE(run.Over);
  const RunVerdict verdict = Verify(run.File);
  ASSERT_EQ(verdict.Kind, RunVerdictKind::Verified) << verdict.Detail;
  EXPECT_EQ(verdict.FinalHash, run.FinalHash);
  ASSERT_EQ(verdict.Occupancy.size(), 2u);
  EXPECT_EQ(verdict.Occupancy[1].ActorId, 2);
  // The second span is marked Rejoin because actor 2 remained a member while away; its first
  // arrival at 400 was new and is not. A span still open at the end closes at the last tick.
  EXPECT_EQ(verdict.Occupancy[1].Spans,
            (std::vector<net::RunPresence>{{.From = 400, .To = 900, .Rejoin = false},
                                           {.From = 1200, .To = 1500, .Rejoin = true}}));
}

// The filter returns true for a fingerprint it accepts. This one accepts a single name that the
// recording does not carry, so the run is refused before any step.
TEST(RunVerifier, RefusedFingerprintAndEmptyStream) {
  const game_testing::RecordedRun run = game_testing::RecordBotRun(3, 1, 10);
  const RunVerdict refused =
      Verify(run.File, [](std::string_view fingerprint) { return fingerprint == "other"; });
  EXPECT_EQ(refused.Kind, RunVerdictKind::FingerprintMismatch);
  EXPECT_EQ(refused.Detail, "Fingerprint '' is not this verifier's.");
  // The refusal comes after the header was decoded, so the caller can still read it, although
  // nothing was replayed.
  EXPECT_TRUE(refused.Header.has_value());
  EXPECT_EQ(refused.ReplayedTicks, 0);

  const RunVerdict empty = Verify({});
  // An empty stream counts as a recording that was cut off, whereas foreign bytes give
  // UnknownFormat. The detail text is the same for both, so only the kind tells them apart.
  EXPECT_EQ(empty.Kind, RunVerdictKind::Incomplete);
  EXPECT_EQ(empty.Detail, "The header could not be read.");
  EXPECT_FALSE(empty.Header.has_value());
}

}  // namespace
