/*
 * Checks that SIM_FLAGS gives an enum class bitwise operators that work at compile time and keep
 * to the width of its underlying type.
 */
#include "sim/core/EnumFlags.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sim {
namespace {

// Signed, so the complement of None is -1 with all bits set.
enum class TestFlags : std::int32_t { None = 0, A = 1, B = 2, C = 4 };
SIM_FLAGS(TestFlags)

enum class SmallFlags : std::uint8_t { None = 0, Low = 1, High = 0x80 };
SIM_FLAGS(SmallFlags)

// The operators are usable in constant expressions.
static_assert((TestFlags::A | TestFlags::C) == static_cast<TestFlags>(5));
static_assert(HasAny(TestFlags::B | TestFlags::C));
static_assert(!HasAny(TestFlags::A & TestFlags::B));
static_assert(ToUnderlying(TestFlags::C) == 4);

TEST(EnumFlags, OperatorsWorkOnTheBits) {
  TestFlags held = TestFlags::A;
  held |= TestFlags::C;
  EXPECT_EQ(ToUnderlying(held), 5);
  EXPECT_TRUE(HasAny(held & TestFlags::C));
  EXPECT_FALSE(HasAny(held & TestFlags::B));
  EXPECT_EQ(held ^ TestFlags::A, TestFlags::C);
  held &= ~TestFlags::A;
  EXPECT_EQ(held, TestFlags::C);
  EXPECT_EQ(ToUnderlying(~TestFlags::None), -1);
  EXPECT_FALSE(HasAny(TestFlags::None));
}

TEST(EnumFlags, ComplementStaysInAnEightBitType) {
  // Integer promotion makes ~1 the int -2; the operator has to cut it back to eight bits, giving
  // 0xFE.
  EXPECT_EQ(ToUnderlying(~SmallFlags::Low), 0xFE);
  EXPECT_EQ(~SmallFlags::None & SmallFlags::High, SmallFlags::High);
  SmallFlags flags = SmallFlags::High | SmallFlags::Low;
  // Clears High and leaves Low.
  flags &= ~SmallFlags::High;
  EXPECT_EQ(flags, SmallFlags::Low);
}

}  // namespace
}  // namespace sim
