/*
 * Checks a lookup table of raw fixed-point values that follow a quarter sine wave in 4096 steps:
 * known entries, rising order and the bounds check in At. Both ends are stored, hence 4097
 * entries, and index 2048 is 45 degrees, about 0.7071 x 2^32.
 */
#include "sim/core/SimTrigTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(SimTrigTable, EntriesMatchKnownValues) {
  struct Case {
    int index;
    std::int64_t raw;
  };
  // 1, 2, 4 and 5 are the entries where truncating the float changes them.
  const Case cases[] = {
      {0, 0},           {1, 1647099},       {2, 3294198},       {4, 6588394},      {5, 8235491},
      {100, 164669568}, {2048, 3037000448}, {4095, 4294967040}, {4096, 4294967296}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(SimTrigTable::At(c.index), c.raw);
    EXPECT_EQ(SimTrigTable::Raw[static_cast<unsigned>(c.index)], c.raw);
  }
}

TEST(SimTrigTable, RisesFromZeroToExactlyOne) {
  ASSERT_EQ(SimTrigTable::Raw.size(), 4097u);
  for (std::size_t i = 1; i < SimTrigTable::Raw.size(); ++i) {
    SCOPED_TRACE(i);
    // Equal neighbours are allowed, so this rules out a dip but not a flat stretch.
    ASSERT_LE(SimTrigTable::Raw[i - 1], SimTrigTable::Raw[i]);
  }
}

TEST(SimTrigTable, AtOutsideTheTableFails) {
  // Just past either end and the int limits, so a check that converts or offsets the index must
  // not let it wrap back into range.
  for (int index : {-1, 4097, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_THAT([&] { SimTrigTable::At(index); },
                ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  }
}

}  // namespace
}  // namespace sim
