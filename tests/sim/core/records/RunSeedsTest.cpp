#include "sim/core/records/RunSeeds.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sim {
namespace {

// Known FNV-1a values of byte strings: the four bytes of a word go in least
// significant first.
TEST(RunSeeds, MixIsFnv1aOverLittleEndianBytes) {
  std::uint32_t hash = RunSeeds::OffsetBasis;
  RunSeeds::Mix(hash, 0x64636261);  // "abcd"
  EXPECT_EQ(hash, 0xCE3479BDu);
  EXPECT_EQ(static_cast<std::uint32_t>(RunSeeds::Seed({0x64636261})), 0xCE3479BDu);
  EXPECT_EQ(static_cast<std::uint32_t>(RunSeeds::Seed({})), 0x811C9DC5u);
}

TEST(RunSeeds, SeedMixesWordsInOrderAsASignedValue) {
  EXPECT_EQ(static_cast<std::uint32_t>(RunSeeds::Seed({1, 2})), 0xDED89066u);
  EXPECT_NE(RunSeeds::Seed({1, 2}), RunSeeds::Seed({2, 1}));
  std::uint32_t hash = RunSeeds::OffsetBasis;
  RunSeeds::Mix(hash, -1);
  RunSeeds::Mix(hash, 7);
  EXPECT_EQ(RunSeeds::Seed({-1, 7}), static_cast<std::int32_t>(hash));
  static_assert(RunSeeds::Seed({0x64636261}) == static_cast<std::int32_t>(0xCE3479BDu));
}

TEST(RunSeeds, EveryStreamHasItsOwnSalt) {
  EXPECT_TRUE(RunSeeds::SaltsDiffer());
  // The same keys under two salts give two seeds.
  EXPECT_NE(RunSeeds::Seed({RunSeeds::Word(RunSeeds::OfferSalt), 1337, 1, 1}),
            RunSeeds::Seed({RunSeeds::Word(RunSeeds::CardSalt), 1337, 1, 1}));
}

}  // namespace
}  // namespace sim
