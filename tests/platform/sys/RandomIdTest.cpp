#include "platform/sys/RandomId.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/StrongRandom.h"

namespace platform {
namespace {

TEST(RandomIdTest, ThirtyTwoLowerCaseHexDigitsAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = NewRandomId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(RandomIdTest, RandomBytesFillTheWholeSpan) {
  // 64 KiB that stayed zero anywhere in a 256-byte window would be a fill that
  // stopped short.
  std::array<std::uint8_t, 65536> bytes{};
  RandomBytes(bytes);
  for (std::size_t at = 0; at < bytes.size(); at += 256) {
    bool any = false;
    for (std::size_t i = at; i < at + 256; ++i) any = any || bytes[i] != 0;
    EXPECT_TRUE(any) << at;
  }
}

}  // namespace
}  // namespace platform
