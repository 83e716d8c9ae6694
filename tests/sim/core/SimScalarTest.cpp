/*
 * Checks a signed 64-bit fixed-point number with 32 fraction bits, mostly by comparing raw
 * integers so that a difference of one unit in the last place fails. Conversions, products and
 * quotients cut toward zero, while the way back to floating point rounds to nearest. Results that
 * do not fit raise an exception instead of wrapping, and the tests pin the exact message because
 * different stages of the arithmetic report different ones.
 */
#include "sim/core/SimScalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/core/SimScalarFloat.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// One whole unit is 2^32 raw steps, so n * kOne is the raw value of the integer n.
constexpr std::int64_t kOne = SimScalar::Scale;
constexpr SimScalar R(std::int64_t raw) { return SimScalar::FromRaw(raw); }

const char* const kOverflow = "Arithmetic operation resulted in an overflow.";

TEST(SimScalar, ConstantsHaveTheirRawValues) {
  EXPECT_EQ(SimScalar::Scale, 4294967296);
  EXPECT_EQ(SimScalar::Zero.Raw, 0);
  EXPECT_EQ(SimScalar::One.Raw, 0x100000000);
  EXPECT_EQ(SimScalar::MinValue.Raw, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(SimScalar::MaxValue.Raw, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SimScalar(-7).Raw, -7 * kOne);
  // The smallest int times 2^32 is exactly the smallest int64, so each int has an exact scalar.
  EXPECT_EQ(SimScalar(std::numeric_limits<int>::min()).Raw,
            std::numeric_limits<std::int64_t>::min());
  // Being static_asserts, these also require Decimal to work at compile time. 1.375 is one unit
  // plus 0.375 x 2^32 = 0x60000000.
  static_assert(SimScalar::Decimal("1.375").Raw == 0x160000000);
  static_assert(SimScalar::Decimal("-0.5").Raw == -0x80000000LL);
  static_assert(SimScalar::Decimal("-2147483648").Raw == std::numeric_limits<std::int64_t>::min());
}

// A plain right shift of the raw value would floor and turn -1.75 into -2; the conversion has to
// give -1.
TEST(SimScalar, ConvertsToIntTruncatingTowardZero) {
  EXPECT_EQ(static_cast<int>(SimScalar::Decimal("1.75")), 1);
  EXPECT_EQ(static_cast<int>(SimScalar::Decimal("-1.75")), -1);
  EXPECT_EQ(static_cast<int>(SimScalar::Decimal("-1.5")), -1);
  EXPECT_EQ(static_cast<int>(SimScalar::MinValue), -2147483648);
  EXPECT_EQ(static_cast<int>(SimScalar::MaxValue), 2147483647);
}

TEST(SimScalar, FromSingleIsTheExactFloatTruncated) {
  // 0.1f is slightly more than 0.1: it is 13421773 / 2^27, which times 2^32 is exactly 429496736.
  // Decimal 0.1 would give 429496729 after truncation.
  EXPECT_EQ(FromSingle(0.1f).Raw, 429496736);
  EXPECT_EQ(FromSingle(-0.1f).Raw, -429496736);
  // 1e-10 x 2^32 is about 0.43, less than one raw step, so it becomes 0 without an error.
  EXPECT_EQ(FromSingle(1e-10f).Raw, 0);
  EXPECT_EQ(FromSingle(-1.5f).Raw, -6442450944);
  EXPECT_EQ(FromSingle(-2147483648.0f), SimScalar::MinValue);
  // The largest float below 2^31 is 2^31 - 128, so this is the highest input that fits. The next
  // float up is 2^31 itself, which is refused below.
  EXPECT_EQ(FromSingle(2147483520.0f).Raw, 0x7FFFFF8000000000);
  EXPECT_EQ(FromSingle(-0.0f).Raw, 0);
  EXPECT_EQ(FromSingle(std::numeric_limits<float>::denorm_min()).Raw, 0);
  EXPECT_THAT([] { FromSingle(2147483648.0f); },
              ThrowsSim<OverflowException>("Q31.32 input out of range"));
  EXPECT_THAT([] { FromSingle(-4294967296.0f); },
              ThrowsSim<OverflowException>("Q31.32 input out of range"));
  EXPECT_THAT([] { FromSingle(std::numeric_limits<float>::quiet_NaN()); },
              ThrowsSim<ArithmeticException>("Nonfinite simulation input"));
  EXPECT_THAT([] { FromSingle(-std::numeric_limits<float>::infinity()); },
              ThrowsSim<ArithmeticException>("Nonfinite simulation input"));
}

TEST(SimScalar, ConvertsToDoubleAndSingleByNearestRounding) {
  EXPECT_EQ(ToDouble(R(1)), std::ldexp(1.0, -32));
  EXPECT_EQ(ToDouble(SimScalar::Decimal("-2.5")), -2.5);
  // 2^31 - 2^-32 is not a double; it rounds to 2^31.
  EXPECT_EQ(ToDouble(SimScalar::MaxValue), 2147483648.0);
  EXPECT_EQ(ToSingle(SimScalar::Decimal("0.75")), 0.75f);
  EXPECT_EQ(ToSingle(R(429496736)), 0.1f);
}

TEST(SimScalar, AdditionAndNegationThrowOnOverflow) {
  EXPECT_EQ((SimScalar(2) + SimScalar::Decimal("0.5")).Raw, 0x280000000);
  EXPECT_EQ((SimScalar(2) - SimScalar(5)).Raw, -3 * kOne);
  EXPECT_EQ((-SimScalar::MaxValue).Raw, -0x7FFFFFFFFFFFFFFFLL);
  EXPECT_THAT([] { return SimScalar::MaxValue + R(1); }, ThrowsSim<OverflowException>(kOverflow));
  EXPECT_THAT([] { return SimScalar::MinValue - R(1); }, ThrowsSim<OverflowException>(kOverflow));
  EXPECT_THAT([] { return -SimScalar::MinValue; }, ThrowsSim<OverflowException>(kOverflow));
  // Runs 1, 3, 2.5, 10, 2. The values are exact in binary, so no truncation blurs the result.
  SimScalar s = 1;
  s += 2;
  s -= SimScalar::Decimal("0.5");
  s *= 4;
  s /= 5;
  EXPECT_EQ(s.Raw, 2 * kOne);
}

TEST(SimScalar, ProductsTruncateTowardZero) {
  const SimScalar half = SimScalar::Decimal("0.5");
  // Half of -1 raw is -0.5 and must become 0, and half of -3 raw must become -1. Flooring would
  // give -1 and -2.
  EXPECT_EQ((R(-1) * half).Raw, 0);
  EXPECT_EQ((R(3) * half).Raw, 1);
  EXPECT_EQ((R(-3) * half).Raw, -1);
  EXPECT_EQ((SimScalar(3) * SimScalar(4)).Raw, 12 * kOne);
  EXPECT_EQ((SimScalar(-3) * SimScalar::Decimal("1.5")).Raw, -0x480000000);
  EXPECT_EQ((SimScalar::MinValue * SimScalar::One), SimScalar::MinValue);
  EXPECT_THAT([] { return SimScalar::MinValue * SimScalar(-1); },
              ThrowsSim<OverflowException>("Q31.32 result out of range"));
  // Doubling the maximum gives a raw result near 2^64 and fails the result check. Four times the
  // maximum, near 2^65, is caught by an earlier limit on the product, with its own message.
  EXPECT_THAT([] { return SimScalar::MaxValue * SimScalar(2); },
              ThrowsSim<OverflowException>("Q31.32 result out of range"));
  EXPECT_THAT([] { return SimScalar::MaxValue * SimScalar(4); },
              ThrowsSim<OverflowException>("Q31.32 product out of range"));
}

TEST(SimScalar, QuotientsTruncateTowardZeroAndFailByKind) {
  EXPECT_EQ((SimScalar(1) / SimScalar(3)).Raw, 1431655765);
  EXPECT_EQ((SimScalar(-1) / SimScalar(3)).Raw, -1431655765);
  EXPECT_EQ((SimScalar(1) / SimScalar(-3)).Raw, -1431655765);
  EXPECT_EQ((SimScalar(-7) / SimScalar(-2)).Raw, 0x380000000);
  EXPECT_EQ((SimScalar::MinValue / SimScalar(1)), SimScalar::MinValue);
  EXPECT_THAT([] { return SimScalar(1) / SimScalar(0); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
  EXPECT_THAT([] { return SimScalar::MinValue / SimScalar(-1); },
              ThrowsSim<OverflowException>("Q31.32 result out of range"));
  // 2^30 / 0.25 is 2^32, a raw value of 2^64, which fails as a quotient. The case above misses the
  // range by a single raw step and fails as a result.
  EXPECT_THAT([] { return SimScalar(1 << 30) / SimScalar::Decimal("0.25"); },
              ThrowsSim<OverflowException>("Q31.32 quotient out of range"));
}

TEST(SimScalar, RemainderKeepsTheDividendsSign) {
  EXPECT_EQ(SimScalar::Decimal("-5.5") % SimScalar(2), SimScalar::Decimal("-1.5"));
  EXPECT_EQ(SimScalar::Decimal("5.5") % SimScalar(-2), SimScalar::Decimal("1.5"));
  // The smallest int64 % -1 overflows in C++, although the mathematical remainder is 0, so this
  // pair needs an answer that does not come from the plain operator.
  EXPECT_EQ(SimScalar::MinValue % R(-1), SimScalar::Zero);
  EXPECT_EQ(SimScalar(9) % R(-1), SimScalar::Zero);
  EXPECT_THAT([] { return SimScalar(1) % SimScalar::Zero; },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
}

TEST(SimScalar, ComparesAndHashesByRaw) {
  EXPECT_LT(R(-1), R(0));
  EXPECT_EQ(R(5).CompareTo(R(9)), -1);
  EXPECT_EQ(R(9).CompareTo(R(9)), 0);
  EXPECT_EQ(SimScalar::MaxValue.CompareTo(SimScalar::MinValue), 1);
  // The values fit the high 32 bits XORed with the low 32: 1 ^ 1 = 0 and 1 ^ 3 = 2. Unequal
  // scalars may therefore share a hash, as R(-1) and this one do.
  EXPECT_EQ(R(0x0000000100000001).HashCode(), 0);
  EXPECT_EQ(R(0x0000000100000003).HashCode(), 2);
  EXPECT_EQ(R(-1).HashCode(), 0);
  EXPECT_EQ(R(0x7FFFFFFF00000000).HashCode(), 0x7FFFFFFF);
}

// The three-digit pattern rounds a tie away from zero, so 0.0625 prints as 0.063. A negative value
// that rounds to nothing prints as 0 without a minus sign.
TEST(SimScalar, FormatsAsItsDouble) {
  const struct {
    std::int64_t raw;
    const char* general;
    const char* threeDigits;
  } cases[] = {
      {0, "0", "0"},
      {kOne, "1", "1"},
      {SimScalar::Decimal("-2.5").Raw, "-2.5", "-2.5"},
      {429496736, "0.10000000149011612", "0.1"},
      {1, "2.3283064365386963E-10", "0"},
      {-1, "-2.3283064365386963E-10", "0"},
      {SimScalar::Decimal("0.0625").Raw, "0.0625", "0.063"},
      {SimScalar::Decimal("1.99951171875").Raw, "1.99951171875", "2"},
      {SimScalar::MinValue.Raw, "-2147483648", "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(ToString(R(c.raw)), c.general);
    EXPECT_EQ(ToString(R(c.raw), "G"), c.general);
    EXPECT_EQ(ToString(R(c.raw), "0.###"), c.threeDigits);
  }
  EXPECT_EQ(ToString(SimScalar::Decimal("0.5"), "0.00"), "0.50");
}

}  // namespace
}  // namespace sim
