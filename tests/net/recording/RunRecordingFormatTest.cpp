/*
 * Checks the recording format at the byte level: headers must encode to fixed bytes and decode to
 * equal values, values that do not fit must throw, and HasCompleteEnd must accept only a file
 * whose frames lead to one valid end. The header tests start from FullHeader or an empty header
 * and change fields; the end tests join frames from RecordingBytes.h and damage them.
 */
#include "net/recording/RunRecordingFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "net/recording/FormatException.h"
#include "tests/net/recording/RecordingBytes.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::RunRecordingHeader;
using net::RunRecordingSeat;
using net::RunSeatKind;
using net_testing::Bytes;
namespace F = net::RunRecordingFormat;

// Uses values at the edges: a negative seed, the largest 32-bit seed, actor 255, which is the
// highest that fits a byte, a two-byte UTF-8 letter and an empty player id.
RunRecordingHeader FullHeader() {
  return RunRecordingHeader{
      .GameVersion = "0.31.0",
      .Fingerprint = "content-7",
      .RunId = "0123456789abcdef0123456789abcdef",
      .BuildKind = net::RunBuildKind::Development,
      .WorldSeed = -5,
      .RunSeed = 2147483647,
      .Classes = {sim::ClassId::Stormcaller, sim::ClassId::Pyromancer},
      .StartHash = 0x0102030405060708ULL,
      .Seats = {RunRecordingSeat{.SeatId = 1,
                                 .ActorId = 1,
                                 .Kind = RunSeatKind::Human,
                                 .ClaimedPlayerId = "player-\xC3\xA9"},
                RunRecordingSeat{
                    .SeatId = 2, .ActorId = 255, .Kind = RunSeatKind::Bot, .ClaimedPlayerId = ""}}};
}

TEST(RunRecordingFormat, HeaderRoundTripsAndEmptyHeaderHasItsFixedSize) {
  const RunRecordingHeader header = FullHeader();
  EXPECT_EQ(F::DecodeHeader(F::EncodeHeader(header)), header);

  RunRecordingHeader empty;
  empty.RunId = "abc";
  const Bytes bytes = F::EncodeHeader(empty);
  // The 25 bytes are three 2-byte string lengths, the build kind, two 4-byte seeds, two 1-byte
  // counts and the 8-byte start hash: 6 + 1 + 8 + 2 + 8. The run id adds 3.
  EXPECT_EQ(bytes.size(), 25u + 3u);
  const RunRecordingHeader back = F::DecodeHeader(bytes);
  EXPECT_TRUE(back.Classes.empty());
  EXPECT_TRUE(back.Seats.empty());
  EXPECT_EQ(back.GameVersion, "");
  EXPECT_EQ(back.RunId, "abc");
}

TEST(RunRecordingFormat, HeaderBytesAreLaidOutInTableOrder) {
  RunRecordingHeader header;
  header.GameVersion = "v";
  header.BuildKind = net::RunBuildKind::Editor;
  header.WorldSeed = 1;
  header.RunSeed = -1;
  header.Classes = {sim::ClassId::Cryomancer};
  header.StartHash = 0xAABBCCDDEEFF0011ULL;
  header.Seats = {RunRecordingSeat{
      .SeatId = 3, .ActorId = 4, .Kind = RunSeatKind::Bot, .ClaimedPlayerId = "x"}};
  // Numbers are little-endian: the world seed 1 is 1, 0, 0, 0 and the start hash begins with its
  // lowest byte, 0x11. The two zero pairs after 'v' are the lengths of the empty fingerprint and
  // run id.
  const Bytes expected{1,    0,    'v',  0,    0,    0, 0, 2,    1,    0,    0,
                       0,    0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0x00, 0xFF, 0xEE,
                       0xDD, 0xCC, 0xBB, 0xAA, 1,    3, 4, 1,    1,    0,    'x'};
  EXPECT_EQ(F::EncodeHeader(header), expected);
}

TEST(RunRecordingFormat, DecodeRefusesTrailingMissingAndUndecodableBytes) {
  Bytes bytes = F::EncodeHeader(FullHeader());
  Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_THAT([&] { F::DecodeHeader(longer); },
              ThrowsSim<net::FormatException>("Trailing bytes after the header."));
  // The last seat's player id is empty, so the cut takes the second byte of its length.
  Bytes shorter(bytes.begin(), bytes.end() - 1);
  EXPECT_THAT([&] { F::DecodeHeader(shorter); },
              ThrowsSim<net::FormatException>("Malformed run recording header."));
  // A lone continuation byte inside the game version.
  RunRecordingHeader header;
  header.GameVersion = "ab";
  Bytes foreign = F::EncodeHeader(header);
  // Bytes 0 and 1 are the string's length, so index 3 is the 'b'.
  foreign[3] = 0x80;
  EXPECT_THAT([&] { F::DecodeHeader(foreign); },
              ThrowsSim<net::FormatException>("Malformed run recording header."));
}

TEST(RunRecordingFormat, EncodeOverflowsOnCountsIdsAndLongStrings) {
  const auto overflows = [](RunRecordingHeader header) {
    EXPECT_THROW(F::EncodeHeader(header), sim::OverflowException);
  };
  RunRecordingHeader header = FullHeader();
  // Ids and counts are single bytes in the header, so neither 256 nor -1 fits.
  header.Seats[0].SeatId = 256;
  overflows(header);
  header = FullHeader();
  header.Seats[1].ActorId = -1;
  overflows(header);
  header = FullHeader();
  header.Classes.assign(256, sim::ClassId::Pyromancer);
  overflows(header);
  header = FullHeader();
  header.Fingerprint.assign(65536, 'a');
  overflows(header);
  // The longest string a 16-bit length can state; one more throws above.
  header.Fingerprint.assign(65535, 'a');
  EXPECT_NO_THROW(F::EncodeHeader(header));
}

TEST(RunRecordingFormat, CompleteEndLooksAtTheLastFrame) {
  using net_testing::Append;
  const Bytes end = net_testing::EndFrame(net::RunEndReason::RunOver, 900, 0x1234);
  Bytes minimal = net_testing::Prologue();
  Append(minimal, end);
  // 6 for the prologue, 5 for the frame head, 13 for the payload and 4 for the checksum.
  ASSERT_EQ(minimal.size(), 28u);
  EXPECT_TRUE(F::HasCompleteEnd(minimal));

  Bytes cut(minimal.begin() + 1, minimal.end());
  Bytes chunkLast = net_testing::Prologue();
  Append(chunkLast, net_testing::ChunkFrame(Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Bytes twelve = net_testing::Prologue();
  // 6 + 5 + 12 + 4 is 27, and the zero added next makes it 28 like the valid file.
  Append(twelve, net_testing::Frame(net::RunRecordingFrameType::End, Bytes(12, 0)));
  twelve.push_back(0);  // keeps the file's length, so only the length field is off
  Bytes version = minimal;
  version[4] = 2;
  Bytes crc = minimal;
  crc.back() ^= 1;
  for (const Bytes* file : {&cut, &chunkLast, &twelve, &version, &crc})
    EXPECT_FALSE(F::HasCompleteEnd(*file));
}

TEST(RunRecordingFormat, CompleteEndIsTheReadersEnd) {
  using net_testing::Append;
  const Bytes end = net_testing::EndFrame(net::RunEndReason::RunOver, 900, 0x1234);
  Bytes minimal = net_testing::Prologue();
  Append(minimal, end);
  // An end that the reader would not reach last: a second end, or a frame
  // head whose length runs over the end frame.
  Bytes twoEnds = minimal;
  Append(twoEnds, end);
  Bytes overlong = net_testing::Prologue();
  Append(overlong, net_testing::ChunkFrame(Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // This is the low byte of the chunk's length, which now claims one byte more than the payload
  // has. The last 22 bytes are still a valid end frame, so a look at the tail alone would accept
  // the file.
  overlong.at(F::PrologueBytes + 1) += 1;
  Append(overlong, end);
  EXPECT_FALSE(F::HasCompleteEnd(twoEnds));
  EXPECT_FALSE(F::HasCompleteEnd(overlong));
  Bytes chunkThenEnd = net_testing::Prologue();
  Append(chunkThenEnd, net_testing::ChunkFrame(Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Append(chunkThenEnd, end);
  EXPECT_TRUE(F::HasCompleteEnd(chunkThenEnd));
}

TEST(RunRecordingFormat, CrcIsZlibs) {
  const std::string check = "123456789";
  const Bytes bytes(check.begin(), check.end());
  // The well-known check value of CRC-32 for these nine digits.
  EXPECT_EQ(F::Crc32(bytes, 0, bytes.size()), 0xCBF43926u);
  EXPECT_EQ(F::Crc32(bytes, 3, 0), 0u);
}

TEST(RunRecordingFormat, SeatText) {
  EXPECT_EQ(FullHeader().Seats[1].ToString(), "seat 2 actor 255 Bot ''");
}

}  // namespace
