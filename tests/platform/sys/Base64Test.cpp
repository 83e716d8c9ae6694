/*
 * Checks Base64 in both directions: known pairs, a round trip over every byte value, and malformed
 * texts that must decode to no value.
 */
#include "platform/sys/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, WritesTheStandardAlphabetWithPadding) {
  const struct {
    const char* Bytes;
    const char* Text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ToBase64(c.Bytes), c.Text) << c.Bytes;
    EXPECT_EQ(platform::FromBase64(c.Text), std::string(c.Bytes)) << c.Text;
  }
  // The table's C strings cannot hold a zero byte, so the full range is built separately.
  const std::string all = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  EXPECT_EQ(platform::FromBase64(platform::ToBase64(all)), all);
}

TEST(Base64, ReadsOnlyWhatAnEncoderWrites) {
  // "Zh==" has the right length but nonzero spare bits: h is 33, binary 100001, and its low four
  // bits belong to no byte. An encoder writes g, 100000.
  for (const char* text : {"Zg=", "Zh==", "Zm9=", "Z=g=", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "===="})
    EXPECT_FALSE(platform::FromBase64(text).has_value()) << text;
}

}  // namespace
