/*
 * Checks CRC-32, SHA-256 and hex output against published values. Both checksums are also computed
 * in pieces, which must give the same result as one pass over the whole message.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/Bytes.h"
#include "platform/sys/Crc32.h"
#include "platform/sys/Sha256.h"

namespace platform {
namespace {

TEST(Crc32Test, StandardCheckValuesAndContinuation) {
  EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(AsBytes("")), 0u);
  EXPECT_EQ(Crc32(AsBytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  // The checksum of the first part is passed in as the start for the second, and the result equals
  // that of "123456789" in one go.
  EXPECT_EQ(Crc32(Crc32(AsBytes("12345")), AsBytes("6789")), 0xCBF43926u);
}

TEST(Sha256Test, StandardVectorsWholeAndInPieces) {
  struct Case {
    std::string Message;
    const char* Digest;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // Shortened to keep a million letters out of a failure message.
    SCOPED_TRACE(c.Message.substr(0, 20));
    EXPECT_EQ(ToHex(Sha256::Of(AsBytes(c.Message))), c.Digest);
    Sha256 pieces;
    // 7 does not divide SHA-256's 64-byte block, so longer messages have pieces that straddle
    // block borders. The empty message gets no Update at all, and substr clips the last piece.
    for (std::size_t at = 0; at < c.Message.size(); at += 7)
      pieces.Update(AsBytes(std::string_view(c.Message).substr(at, 7)));
    EXPECT_EQ(ToHex(pieces.Final()), c.Digest);
    // Final starts the hash over.
    EXPECT_EQ(ToHex(pieces.Final()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  }
}

TEST(BytesTest, HexIsTwoLowerCaseDigitsPerByte) {
  // 0x00 and 0x0f show that leading zeros are kept: "00" and "0f", not "0" and "f".
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(ToHex(bytes), "000fa5ff");
  EXPECT_EQ(ToHex({}), "");
}

}  // namespace
}  // namespace platform
