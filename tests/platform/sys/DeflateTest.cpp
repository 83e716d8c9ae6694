/*
 * Tests raw deflate compression and its bounded inverse. Inputs go through Compressed into a fresh
 * buffer and back through Inflate, which takes the largest output size allowed and returns false
 * with an empty buffer when a stream is damaged, has extra bytes or would exceed that size.
 * Handwritten streams pin the format itself, since a round trip alone would also pass with a
 * wrapper that both sides agree on.
 */
#include "platform/sys/Deflate.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Words drawn at random with a stray byte now and then: compresses like
// text, and no period for the matcher to run away on.
Bytes Mixed(std::size_t size) {
  // Sixteen words, so the top four bits of x index the table directly.
  static constexpr std::string_view Words[] = {
      "fire ",  "frost ", "storm ", "warden ", "forge ", "lich ", "hound ", "rift ",
      "ember ", "shard ", "tome ",  "bolt ",   "ward ",  "rune ", "veil ",  "dusk "};
  Bytes bytes;
  // The loop can overshoot: from size - 1 bytes, a stray byte and the longest word of 7 reach size
  // + 7, which still fits without growing.
  bytes.reserve(size + 8);
  // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same bytes on every
  // run.
  std::uint32_t x = 12345;
  while (bytes.size() < size) {
    x = x * 1664525u + 1013904223u;
    // Four bits are zero in about one round of sixteen; the stray byte comes from other bits of x.
    if (((x >> 20) & 15) == 0) bytes.push_back(static_cast<std::uint8_t>(x >> 8));
    bytes.insert(bytes.end(), Words[x >> 28].begin(), Words[x >> 28].end());
  }
  // Cuts the last word where needed, so the result has exactly the size asked for.
  bytes.resize(size);
  return bytes;
}

Bytes Compressed(const Bytes& input, int level = DeflateDefault) {
  Bytes out;
  Deflate(input, level, out);
  return out;
}

TEST(DeflateTest, RoundTripsEmptySmallAndMultiMegabyteInputsAtEveryLevelKind) {
  const std::vector<Bytes> inputs = {{},
                                     FromText("a"),
                                     FromText("hello, hello, hello deflate"),
                                     Mixed(2u << 20),
                                     Bytes(3u << 20, 0)};
  for (const int level : {DeflateStored, DeflateFastest, DeflateDefault, DeflateSmallest}) {
    for (const Bytes& input : inputs) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(input.size()) +
                   " bytes");
      const Bytes stream = Compressed(input, level);
      // Old content in the output must be replaced, not appended to.
      Bytes back = FromText("stale");
      ASSERT_TRUE(Inflate(stream, input.size(), back));
      EXPECT_TRUE(back == input);
      // Stored blocks do not shrink anything, and on tiny inputs the block overhead can outweigh
      // the gain, so neither is held to the ratio.
      if (level != DeflateStored && input.size() > 1000) {
        EXPECT_LT(stream.size(), input.size() / 2);
      }
    }
  }
}

TEST(DeflateTest, StreamsAreRawDeflateWithoutWrapper) {
  // The empty input at level 6 is one final fixed block holding only its end
  // code; a zlib wrapper would begin 0x78.
  EXPECT_THAT(Compressed({}), ElementsAre(0x03, 0x00));
  // A stored block written by hand (RFC 1951 3.2.4): final, LEN 3, NLEN ~3.
  const Bytes stored = {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'};
  Bytes out;
  ASSERT_TRUE(Inflate(stored, 100, out));
  EXPECT_EQ(out, FromText("abc"));
}

TEST(DeflateTest, DamagedCutOffOrForeignStreamsFailWithEmptyOutput) {
  const Bytes good = Compressed(Mixed(200000));
  Bytes reservedType = good;
  // The lowest bit marks the final block and the next two hold its type, so setting both bits of
  // 0x06 gives type 3.
  reservedType[0] |= 0x06;  // block type 3 is reserved
  Bytes trailing = good;
  trailing.push_back(0x00);
  // The empty stream 03 00 between a two-byte zlib header and its four-byte checksum: valid zlib,
  // but not raw deflate.
  Bytes zlibWrapped = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  struct Case {
    const char* Name;
    Bytes Stream;
  };
  // In the disagreeing stored block NLEN reads 0xFEFC, where LEN 3 calls for 0xFFFC. The short one
  // announces 3 bytes and brings 2.
  const std::vector<Case> cases = {
      {"empty input", {}},
      {"last byte cut", Bytes(good.begin(), good.end() - 1)},
      {"half cut",
       Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"reserved block type", reservedType},
      {"stored lengths disagree", {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'}},
      {"stored block short", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b'}},
      {"bytes after the end", trailing},
      {"zlib wrapper", zlibWrapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes out = FromText("stale");
    // The cap of 1 MiB lies well above the 200000 bytes of the good stream, so the size limit
    // cannot be what fails these cases.
    EXPECT_FALSE(Inflate(c.Stream, 1u << 20, out));
    EXPECT_THAT(out, IsEmpty());
  }
}

TEST(DeflateTest, SizeCapKeepsExactlyTheCapAndRefusesOneByteMore) {
  constexpr std::size_t Cap = 8388608;
  Bytes out;
  EXPECT_TRUE(Inflate(Compressed(Bytes(Cap, 7)), Cap, out));
  EXPECT_EQ(out.size(), Cap);
  EXPECT_FALSE(Inflate(Compressed(Bytes(Cap + 1, 7)), Cap, out));
  EXPECT_THAT(out, IsEmpty());
  // A small stream that would blow up far past the cap stops at the cap.
  const Bytes bomb = Compressed(Bytes(64u << 20, 0), DeflateSmallest);
  // Confirms that 64 MiB of zeros really became a small stream; otherwise the next check would
  // prove little.
  EXPECT_LT(bomb.size(), 100000u);
  EXPECT_FALSE(Inflate(bomb, 1u << 20, out));
  EXPECT_THAT(out, IsEmpty());
  // A cap of zero still takes the empty stream.
  EXPECT_TRUE(Inflate(Compressed({}), 0, out));
  EXPECT_FALSE(Inflate(Compressed(FromText("x")), 0, out));
}

TEST(DeflateTest, OutputStorageIsReusedAcrossCalls) {
  Bytes out;
  Deflate(Mixed(100000), DeflateDefault, out);
  // Taken after the large call, so the short output fits in the storage already there and must not
  // cause a new allocation.
  const std::size_t capacity = out.capacity();
  const std::uint8_t* storage = out.data();
  Deflate(FromText("short"), DeflateDefault, out);
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.capacity(), capacity);
  Bytes back;
  // The cap equals the length of "short", so this is also an exact fit.
  ASSERT_TRUE(Inflate(out, 5, back));
  EXPECT_EQ(back, FromText("short"));
}

TEST(DeflateTest, LevelOutsideZeroToNineIsRefused) {
  Bytes out;
  EXPECT_THROW(Deflate(FromText("x"), -1, out), std::invalid_argument);
  EXPECT_THROW(Deflate(FromText("x"), 10, out), std::invalid_argument);
}

}  // namespace
}  // namespace platform
