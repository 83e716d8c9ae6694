/*
 * Checks the raw 64-bit arithmetic behind the Q31.32 scalar, which stores a value as its count of
 * 2^-32 steps. The tests move from sign splitting and bit counts to two-word division, then to
 * products, quotients and roots whose intermediates outgrow 64 bits. Inputs and results are plain
 * integers, so rounding is checked to the last bit. Results out of range follow two policies:
 * Signed and MultiplyDivide throw, while Divide with its flag set, DivideClamped and MultiplyHeld
 * stop at a bound.
 */
#include "sim/core/ScalarWide.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

constexpr std::int64_t kOne = std::int64_t{1} << 32;
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The magnitude is unsigned because kMin has no positive counterpart in 64 signed bits. Signed
// puts the sign back, so its limit depends on the sign: 2^63 is fine as a negative and one too
// many as a positive.
TEST(ScalarWide, MagnitudeAndSigned) {
  EXPECT_EQ(ScalarWide::Magnitude(kMin), std::uint64_t{1} << 63);
  EXPECT_EQ(ScalarWide::Magnitude(-5), 5u);
  EXPECT_EQ(ScalarWide::Signed(std::uint64_t{1} << 63, true), kMin);
  EXPECT_EQ(ScalarWide::Signed(7, true), -7);
  EXPECT_EQ(ScalarWide::Signed(0, true), 0);
  EXPECT_EQ(ScalarWide::Signed((std::uint64_t{1} << 63) - 1, false), kMax);
  EXPECT_THAT([] { ScalarWide::Signed(std::uint64_t{1} << 63, false); },
              ThrowsSim<OverflowException>("Q31.32 result out of range"));
  EXPECT_THAT([] { ScalarWide::Signed((std::uint64_t{1} << 63) + 1, true); },
              ThrowsSim<OverflowException>("Q31.32 result out of range"));
}

TEST(ScalarWide, BitHelpers) {
  EXPECT_EQ(ScalarWide::BitLength(0), 0);
  EXPECT_EQ(ScalarWide::BitLength(1), 1);
  EXPECT_EQ(ScalarWide::BitLength(std::uint64_t{1} << 63), 64);
  EXPECT_EQ(ScalarWide::LeadingZeros(1), 63);
  EXPECT_EQ(ScalarWide::LeadingZeros(~std::uint64_t{0}), 0);
}

// The arguments are high word, low word and divisor, so (1, 0, 2) is 2^64 / 2 = 2^63. The high
// word is below the divisor in these cases, which is what makes the quotient fit one word.
TEST(ScalarWide, DivideWordsIsTheFloorQuotient) {
  EXPECT_EQ(ScalarWide::DivideWords(0, 100, 7), 14u);
  EXPECT_EQ(ScalarWide::DivideWords(1, 0, 2), std::uint64_t{1} << 63);
  EXPECT_EQ(ScalarWide::DivideWords(6, 0, 7), 0xDB6DB6DB6DB6DB6Du);
  // With B = 2^64 the dividend is B^2 - B - 1 and the divisor B - 1, giving quotient B - 1 and
  // remainder B - 2, the largest of both.
  EXPECT_EQ(ScalarWide::DivideWords(0xFFFFFFFFFFFFFFFEu, ~std::uint64_t{0}, ~std::uint64_t{0}),
            ~std::uint64_t{0});
  static_assert(ScalarWide::DivideWords(1, 0, 2) == std::uint64_t{1} << 63);
}

TEST(ScalarWide, MultiplyDivideTruncatesOnce) {
  EXPECT_EQ(ScalarWide::MultiplyDivide(3 * kOne, 4 * kOne, 2 * kOne), 6 * kOne);
  // 1 * 1 / 3 with one truncation, not two.
  EXPECT_EQ(ScalarWide::MultiplyDivide(kOne, kOne, 3 * kOne), 1431655765);
  // Truncation is toward zero; a floor would give -1431655766.
  EXPECT_EQ(ScalarWide::MultiplyDivide(-kOne, kOne, 3 * kOne), -1431655765);
  EXPECT_EQ(ScalarWide::MultiplyDivide(-kOne, -kOne, -3 * kOne), -1431655765);
  // The intermediate may exceed 64 bits.
  EXPECT_EQ(ScalarWide::MultiplyDivide(kMax, 4 * kOne, 8 * kOne), kMax / 2);
  EXPECT_THAT([] { ScalarWide::MultiplyDivide(kOne, kOne, 0); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
  EXPECT_THAT([] { ScalarWide::MultiplyDivide(kMax, kMax, kOne); },
              ThrowsSim<OverflowException>("Q31.32 product quotient out of range"));
}

// The third argument turns on the clamp to [-1, 2]. A zero divisor still throws.
TEST(ScalarWide, SegmentDivideClampsToMinusOneAndTwo) {
  const struct {
    std::int64_t a, b, expected;
  } cases[] = {
      {3 * kOne, kOne, 2 * kOne}, {-3 * kOne, kOne, -kOne},   {kOne / 2, kOne, kOne / 2},
      {kMax, 1, 2 * kOne},        {kMin, 1, -kOne},           {kOne, 3 * kOne, 1431655765},
      {-2 * kOne, kOne, -kOne},   {2 * kOne, kOne, 2 * kOne},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(ScalarWide::Divide(c.a, c.b, true), c.expected);
  }
  EXPECT_THAT([] { ScalarWide::Divide(kOne, 0, true); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
}

TEST(ScalarWide, DivideClampedHoldsTheInterval) {
  EXPECT_EQ(ScalarWide::DivideClamped(kOne, 3 * kOne, 0, kOne / 4), kOne / 4);
  EXPECT_EQ(ScalarWide::DivideClamped(-5 * kOne, kOne, -kOne, 2 * kOne), -kOne);
  EXPECT_EQ(ScalarWide::DivideClamped(kOne, 3 * kOne, -kOne, kOne), 1431655765);
  EXPECT_EQ(ScalarWide::DivideClamped(kMax, 1, kMin, kMax), kMax);
  EXPECT_EQ(ScalarWide::DivideClamped(kMin, 2 * kOne, kMin, kMax), kMin / 2);
  EXPECT_EQ(ScalarWide::DivideClamped(kMin, kOne, kMin, kMax), kMin);
  // Zero must lie in the interval. A lower bound above zero and an upper bound below it are both
  // reported under the argument name lower.
  EXPECT_THAT([] { ScalarWide::DivideClamped(kOne, kOne, kOne / 2, kOne); },
              ThrowsSim<ArgumentOutOfRangeException>("Interval must contain zero", "lower"));
  EXPECT_THAT([] { ScalarWide::DivideClamped(kOne, kOne, -kOne, -1); },
              ThrowsSim<ArgumentOutOfRangeException>("Interval must contain zero", "lower"));
  // A zero divisor is reported before a bad interval.
  EXPECT_THAT([] { ScalarWide::DivideClamped(kOne, 0, kOne, kOne); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
}

// 2^47 * 2^48 / 2^32 is 2^63, one past kMax, so it is held there, while the same product negated
// is exactly kMin.
TEST(ScalarWide, MultiplyHeldStopsAtTheEndsOfTheRange) {
  const struct {
    std::int64_t A, B, Product;
  } cases[] = {
      {3 * kOne, -kOne / 2, -3 * kOne / 2},
      {-kOne - 1, kOne / 2, -kOne / 2},  // truncated toward zero like the product
      {kMax, kOne, kMax},
      {kMin, kOne, kMin},
      {kMin, -kOne, kMax},
      {std::int64_t{1} << 48, std::int64_t{1} << 48, kMax},
      {std::int64_t{1} << 48, -(std::int64_t{1} << 48), kMin},
      {std::int64_t{1} << 47, std::int64_t{1} << 48, kMax},
      {-(std::int64_t{1} << 47), std::int64_t{1} << 48, kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << " x " << c.B);
    EXPECT_EQ(ScalarWide::MultiplyHeld(c.A, c.B), c.Product);
  }
}

TEST(ScalarWide, SqrtSeedTable) {
  const auto& seed = ScalarWide::SqrtSeed();
  EXPECT_EQ(seed[0], 0);
  EXPECT_EQ(seed[511], 0);
  EXPECT_EQ(seed[512], 725);
  EXPECT_EQ(seed[2047], 1449);
  // Entry i is the root of (i + 1) * 1024 rounded up, so it is not below the true root: for 512,
  // 724^2 < 525312 <= 725^2 gives 725.
  for (std::uint32_t i = 512; i < 2048; ++i) {
    const std::uint32_t a = seed[i];
    ASSERT_GE(a * a, (i + 1) * 1024) << i;
    ASSERT_LT((a - 1) * (a - 1), (i + 1) * 1024) << i;
  }
}

// The raw root is the floor of sqrt(raw * 2^32), so raw 1 gives 65536.
TEST(ScalarWide, SqrtIsTheFloorOfTheExactRoot) {
  EXPECT_EQ(ScalarWide::Sqrt(0), 0);
  EXPECT_EQ(ScalarWide::Sqrt(kOne), kOne);
  EXPECT_EQ(ScalarWide::Sqrt(2 * kOne), 6074000999);
  EXPECT_EQ(ScalarWide::Sqrt(1), 65536);
  EXPECT_EQ(ScalarWide::Sqrt(kMax), 199032864766430);
  EXPECT_EQ(ScalarWide::Sqrt(4 * kOne), 2 * kOne);
  EXPECT_EQ(ScalarWide::Sqrt64(std::uint64_t{1} << 32), std::uint64_t{1} << 16);
  // Sqrt64 takes a plain integer root. A double would round this input up to 2^64 and give 2^32,
  // one too many.
  EXPECT_EQ(ScalarWide::Sqrt64(~std::uint64_t{0}), 0xFFFFFFFFu);
  EXPECT_EQ(ScalarWide::Sqrt64((std::uint64_t{1} << 40) - 1), (std::uint64_t{1} << 20) - 1);
  EXPECT_THAT([] { ScalarWide::Sqrt(-1); }, ThrowsSim<ArithmeticException>("Negative fixed sqrt"));
}

}  // namespace
}  // namespace sim
