/*
 * Drives the recording reader, the record parser and the record writer with bytes built in memory.
 * The reader is asked for the header once, then for frames until a status other than Ok; a chunk
 * frame gives the inflated records, and the end frame gives the reason, tick and hash. The parser
 * walks records such as a chunk holds, moving an offset past each one it accepts, and the writer
 * makes those records.
 */
#include "net/recording/RunRecordingReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "net/recording/RunRecordParser.h"
#include "net/recording/RunRecordWriter.h"
#include "net/wire/CommandCodec.h"
#include "tests/net/recording/RecordingBytes.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::RunRecordingFrame;
using net::RunRecordingFrameType;
using net::RunRecordingReader;
using Status = net::RunRecordingReadStatus;
using net_testing::Append;
using net_testing::Bytes;

net::RunRecordingHeader SmallHeader() {
  net::RunRecordingHeader header;
  header.RunId = "run";
  header.Classes = {sim::ClassId::Pyromancer};
  return header;
}

// Copies the bytes out, since the writer that holds them ends with this function.
Bytes Checkpoint(int tick) {
  net::RunRecordWriter records;
  records.Checkpoint(tick, 7);
  return Bytes(records.Bytes().begin(), records.Bytes().end());
}

// The statuses a reader gives for a file: the header's, then each Next's
// until a status other than Ok.
std::vector<Status> Read(const Bytes& file) {
  std::istringstream stream = net_testing::Stream(file);
  RunRecordingReader reader(stream);
  std::optional<net::RunRecordingHeader> header;
  std::vector<Status> statuses{reader.ReadHeader(header)};
  // The header must be set exactly when the status is Ok.
  EXPECT_EQ(header.has_value(), statuses[0] == Status::Ok);
  if (statuses[0] != Status::Ok) return statuses;
  RunRecordingFrame frame;
  // The loop has no other stop, so it relies on the reader giving a status other than Ok in the
  // end.
  do statuses.push_back(reader.Next(frame));
  while (statuses.back() == Status::Ok);
  statuses.push_back(reader.Next(frame));  // done stays done
  return statuses;
}

TEST(RunRecordingReader, StatusOfEveryKindOfFile) {
  const Bytes header = net_testing::HeaderFrame(SmallHeader());
  const Bytes chunk = net_testing::ChunkFrame(Checkpoint(300));
  const Bytes end = net_testing::EndFrame(net::RunEndReason::Closed, 300, 7);
  // Puts the prologue before the given frames and keeps their order, so a case can leave out,
  // repeat or misplace a frame.
  const auto file = [](std::initializer_list<const Bytes*> parts) {
    Bytes bytes = net_testing::Prologue();
    for (const Bytes* part : parts) Append(bytes, *part);
    return bytes;
  };
  const Bytes whole = file({&header, &chunk, &end});
  Bytes flippedPayload = whole;
  // The frame head takes 5 bytes, so + 7 is the third byte of the deflated payload, which then no
  // longer matches its checksum.
  flippedPayload[net::RunRecordingFormat::PrologueBytes + header.size() + 7] ^= 0x10;
  Bytes flippedCrc = whole;
  // The last byte of the chunk frame belongs to its checksum.
  flippedCrc[net::RunRecordingFormat::PrologueBytes + header.size() + chunk.size() - 1] ^= 1;
  // Keeps the chunk's 5-byte head and one byte of its payload.
  Bytes cutInChunk(whole.begin(), whole.begin() + static_cast<long>(6 + header.size() + 6));
  Bytes version2 = whole;
  version2[4] = 2;
  Bytes typeFour = whole;
  typeFour[6 + header.size()] = 4;
  Bytes negativeLength = whole;
  // The length follows the type byte in little-endian order, so + 4 is its highest byte, and 0x80
  // there sets the sign bit.
  negativeLength[6 + header.size() + 4] = 0x80;
  Bytes afterEnd = whole;
  Append(afterEnd, chunk);
  Bytes secondEnd = whole;
  Append(secondEnd, end);
  Bytes strayByte = whole;
  strayByte.push_back(0);
  const Bytes endTwelve = net_testing::Frame(RunRecordingFrameType::End, Bytes(12, 0));

  // Each list is the header's status, one status per Next up to the first that is not Ok, and the
  // extra Next. For the complete file that is Ok for the header, Ok for the chunk, End, then
  // Truncated. A refused header leaves a single status, since Read stops there. Bytes after the
  // end frame turn its End into Corrupt, so the reader must look past that frame before it reports
  // End.
  const struct {
    const char* Name;
    Bytes File;
    std::vector<Status> Expected;
  } cases[] = {
      {"empty", {}, {Status::Truncated}},
      {"half the magic", {'V', 'Q'}, {Status::Truncated}},
      {"other bytes", {'P', 'K', 3, 4, 0, 0, 0}, {Status::UnknownFormat}},
      {"version 2", version2, {Status::UnknownFormat}},
      {"chunk first", file({&chunk, &end}), {Status::Corrupt}},
      {"complete", whole, {Status::Ok, Status::Ok, Status::End, Status::Truncated}},
      {"no end frame",
       file({&header, &chunk}),
       {Status::Ok, Status::Ok, Status::Truncated, Status::Truncated}},
      {"end of 12 bytes",
       file({&header, &endTwelve}),
       {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"payload byte flipped", flippedPayload, {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"checksum byte flipped", flippedCrc, {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"cut inside a frame", cutInChunk, {Status::Ok, Status::Truncated, Status::Truncated}},
      {"frame type 4", typeFour, {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"negative length", negativeLength, {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"second header", file({&header, &header}), {Status::Ok, Status::Corrupt, Status::Truncated}},
      {"a frame after the end",
       afterEnd,
       {Status::Ok, Status::Ok, Status::Corrupt, Status::Truncated}},
      {"a second end", secondEnd, {Status::Ok, Status::Ok, Status::Corrupt, Status::Truncated}},
      {"one stray byte after the end",
       strayByte,
       {Status::Ok, Status::Ok, Status::Corrupt, Status::Truncated}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.File), c.Expected) << c.Name;
}

TEST(RunRecordingReader, EndFieldsAndChunkRecordsComeBack) {
  Bytes file = net_testing::Prologue();
  Append(file, net_testing::HeaderFrame(SmallHeader()));
  Append(file, net_testing::ChunkFrame(Checkpoint(42)));
  // A negative tick and a hash with its top bit set show that both keep their full width.
  Append(file, net_testing::EndFrame(net::RunEndReason::RunOver, -3, 0xFEDCBA9876543210ULL));
  std::istringstream stream = net_testing::Stream(file);
  RunRecordingReader reader(stream);
  std::optional<net::RunRecordingHeader> header;
  ASSERT_EQ(reader.ReadHeader(header), Status::Ok);
  EXPECT_EQ(*header, SmallHeader());
  RunRecordingFrame frame;
  ASSERT_EQ(reader.Next(frame), Status::Ok);
  ASSERT_NE(frame.Chunk, nullptr);
  // The chunk comes back inflated, byte for byte what ChunkFrame was given.
  EXPECT_EQ(*frame.Chunk, Checkpoint(42));
  ASSERT_EQ(reader.Next(frame), Status::End);
  EXPECT_EQ(frame.EndReason, net::RunEndReason::RunOver);
  EXPECT_EQ(frame.EndTick, -3);
  EXPECT_EQ(frame.EndHash, 0xFEDCBA9876543210ULL);
}

TEST(RunRecordingReader, ChunkInflatingToTheLimitIsAcceptedOneByteMoreIsNot) {
  // 8388608 is 8 MiB. The repeated byte deflates to a far smaller payload, so the limit tested
  // here is on the inflated size, not on the bytes in the file.
  for (const std::size_t size : {std::size_t{8388608}, std::size_t{8388609}}) {
    Bytes file = net_testing::Prologue();
    Append(file, net_testing::HeaderFrame(SmallHeader()));
    Append(file, net_testing::ChunkFrame(Bytes(size, 5)));
    std::istringstream stream = net_testing::Stream(file);
    RunRecordingReader reader(stream);
    std::optional<net::RunRecordingHeader> header;
    ASSERT_EQ(reader.ReadHeader(header), Status::Ok);
    RunRecordingFrame frame;
    EXPECT_EQ(reader.Next(frame), size == 8388608 ? Status::Ok : Status::Corrupt) << size;
  }
}

TEST(RunRecordingReader, MisuseThrows) {
  std::istringstream stream;
  RunRecordingReader reader(stream);
  RunRecordingFrame frame;
  EXPECT_THAT([&] { reader.Next(frame); },
              ThrowsSim<sim::InvalidOperationException>("Read the header first."));
  std::optional<net::RunRecordingHeader> header;
  // The stream is empty, so this read gives no header, yet it counts as the one allowed call and
  // the next throws.
  reader.ReadHeader(header);
  EXPECT_THAT([&] { reader.ReadHeader(header); },
              ThrowsSim<sim::InvalidOperationException>("The header was already read."));
}

sim::PlayerCommand Command(int playerId, int actions) {
  sim::PlayerCommand command;
  command.PlayerId = playerId;
  command.Held = sim::Buttons::Primary;
  if (actions > 0)
    command.Actions = std::vector<sim::PlayerAction>(actions, sim::PlayerAction::Abandon());
  return command;
}

TEST(RunRecordParser, EveryKindReadsBackWhatTheWriterAppended) {
  net::RunRecordWriter records;
  const std::vector<sim::PlayerCommand> commands{Command(1, 0), Command(2, 2)};
  records.Step(commands);
  records.Arrive(3, sim::ClassId::Stormcaller);
  records.Remove(3);
  const net::RunRecordingSeat seat{
      .SeatId = 2, .ActorId = 3, .Kind = net::RunSeatKind::Bot, .ClaimedPlayerId = "who"};
  records.Seat(seat);
  records.Checkpoint(300, 0x99);
  const auto bytes = records.Bytes();
  // The step is 2 bytes, kind and count, then 62 for the command without actions and 74 for the
  // one with two, so 6 per action. The arrival takes 3, the removal 2, the seat 9 (6 plus the
  // letters of "who") and the checkpoint 13: kind, 4-byte tick and 8-byte hash.
  EXPECT_EQ(bytes.size(), 2u + 62 + 74 + 3 + 2 + 9 + 13);

  // The reads below share this offset; each success moves it to the next record, so they must
  // follow the order of the writes.
  std::size_t offset = 0;
  net::RunRecord record;
  ASSERT_TRUE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
  EXPECT_EQ(record.Kind, net::RunRecordKind::Step);
  EXPECT_EQ(record.Commands, commands);
  ASSERT_TRUE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
  EXPECT_EQ(record.Kind, net::RunRecordKind::Arrive);
  EXPECT_EQ(record.ActorId, 3);
  EXPECT_EQ(record.Class, sim::ClassId::Stormcaller);
  ASSERT_TRUE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
  EXPECT_EQ(record.Kind, net::RunRecordKind::Remove);
  ASSERT_TRUE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
  EXPECT_EQ(record.Seat, seat);
  ASSERT_TRUE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
  EXPECT_EQ(record.Tick, 300);
  EXPECT_EQ(record.Hash, 0x99u);
  EXPECT_EQ(offset, bytes.size());
  // With no bytes left the read returns false rather than throwing.
  EXPECT_FALSE(net::RunRecordParser::TryRead(bytes, bytes.size(), offset, record));
}

TEST(RunRecordParser, ShortOrForeignRecordsAreRefusedWithTheOffsetKept) {
  net::RunRecordWriter one;
  one.Step(std::vector<sim::PlayerCommand>{Command(1, 1)});
  Bytes countTwo(one.Bytes().begin(), one.Bytes().end());
  // Byte 1 is the command count, so the record now claims two commands but holds one.
  countTwo[1] = 2;
  Bytes foreignCommand(one.Bytes().begin(), one.Bytes().end());
  foreignCommand[2] ^= 0xFF;  // the codec's magic
  net::RunRecordWriter seat;
  seat.Seat(net::RunRecordingSeat{
      .SeatId = 1, .ActorId = 1, .Kind = net::RunSeatKind::Human, .ClaimedPlayerId = "abc"});
  // Drops the last letter of the player id, while the stored length still says 3.
  Bytes seatCut(seat.Bytes().begin(), seat.Bytes().end() - 1);
  const Bytes unknownKind{9, 0, 0};
  Bytes checkpointCut = Checkpoint(1);
  checkpointCut.pop_back();
  // Each refusal must leave the offset at 0, so a caller still knows where the refused record
  // starts.
  for (const Bytes* bytes : std::initializer_list<const Bytes*>{
           &countTwo, &foreignCommand, &seatCut, &unknownKind, &checkpointCut}) {
    std::size_t offset = 0;
    net::RunRecord record;
    EXPECT_FALSE(net::RunRecordParser::TryRead(*bytes, bytes->size(), offset, record));
    EXPECT_EQ(offset, 0u);
  }
  // Bounds come from the length given, not the buffer's size.
  const Bytes checkpoint = Checkpoint(1);
  std::size_t offset = 0;
  net::RunRecord record;
  EXPECT_FALSE(net::RunRecordParser::TryRead(checkpoint, checkpoint.size() - 1, offset, record));
}

TEST(RunRecordWriter, RefusesWhatTheFormatCannotHoldAndGrowsByDoubling) {
  net::RunRecordWriter records;
  // One more command than the count byte can hold.
  const std::vector<sim::PlayerCommand> many(256, Command(1, 0));
  EXPECT_THAT([&] { records.Step(many); },
              ThrowsSim<sim::ArgumentException>("More than 255 commands in one tick.", "commands"));
  EXPECT_THROW(records.Arrive(256, sim::ClassId::Pyromancer), sim::OverflowException);
  EXPECT_THROW(records.Remove(-1), sim::OverflowException);
  // The refused calls must leave nothing behind, not even a kind byte, or a half-written record
  // would shift what follows it.
  EXPECT_EQ(records.Length(), 0u);
  // Each step adds 2 + 4 * 62 = 250 bytes, so the loop ends less than 250 bytes past InitialBytes,
  // and a single doubling is expected.
  const std::vector<sim::PlayerCommand> four(4, Command(1, 0));
  while (records.Length() < net::RunRecordWriter::InitialBytes) records.Step(four);
  EXPECT_EQ(records.Capacity(), 2 * net::RunRecordWriter::InitialBytes);
}

}  // namespace
