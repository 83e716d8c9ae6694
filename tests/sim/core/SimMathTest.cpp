/*
 * Compares the fixed-point math functions with exact raw results, down to one step of 2^-32.
 * Rounding, clamping, roots and ratios use small tables. The trigonometry adds two reference
 * functions, ScalarStepSin and ScalarStepAtan2, which rebuild the result from separate scalar
 * operations and must agree with Sin and Atan2 bit for bit over sweeps, extremes and pseudo-random
 * input. They lean on Lookup and AtanUnit themselves, so those have expectations of their own. The
 * last part checks that SimMath passes scalars on to the same results and offers integer
 * overloads.
 */
#include "sim/core/SimMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "sim/core/ScalarWide.h"
#include "sim/core/SimScalarMath.h"
#include "sim/core/SimTrigTable.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }

const char kOverflow[] = "Arithmetic operation resulted in an overflow.";
constexpr std::int64_t kScale = SimScalar::Scale;

// ---- SimScalarMath: whole numbers ----

TEST(SimScalarMath, FloorAndCeilingGoTowardTheirInfinities) {
  // One raw step either side of zero shows the direction: 2^-32 floors to 0 and rises to 1, while
  // its negative floors to -1 and rises to 0. MinValue is itself the whole number -2^31, so
  // neither function moves it.
  struct Case {
    SimScalar x;
    int floor;
    int ceiling;
  };
  const Case cases[] = {{SimScalar::Decimal("-0.5"), -1, 0},
                        {SimScalar(2), 2, 2},
                        {SimScalar::Decimal("1.25"), 1, 2},
                        {SimScalar::Decimal("-1.5"), -2, -1},
                        {Raw(1), 0, 1},
                        {Raw(-1), -1, 0},
                        {SimScalar::MinValue, INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x.Raw);
    EXPECT_EQ(SimScalarMath::Floor(c.x).Raw, std::int64_t{c.floor} * kScale);
    EXPECT_EQ(SimScalarMath::Ceiling(c.x).Raw, std::int64_t{c.ceiling} * kScale);
  }
}

TEST(SimScalarMath, CeilingAboveTheIntRangeOverflows) {
  // 2147483647 is the largest whole number the scalar can hold, so a fraction above it has no
  // ceiling to return. Floor has no such case, because MinValue is whole.
  EXPECT_EQ(SimScalarMath::Ceiling(SimScalar(INT_MAX)), SimScalar(INT_MAX));
  EXPECT_THAT([] { SimScalarMath::Ceiling(SimScalar::MaxValue); },
              ThrowsSim<OverflowException>(kOverflow));
  EXPECT_THAT([] { SimScalarMath::Ceiling(Raw(std::int64_t{INT_MAX} * kScale + 1)); },
              ThrowsSim<OverflowException>(kOverflow));
}

TEST(SimScalarMath, RoundSendsHalvesByTheRule) {
  struct Case {
    SimScalar x;
    int toEven;
    int awayFromZero;
  };
  // One raw step under the tie at 2.5; adding 2 gives one step above it. Neither is a tie, so both
  // rules must agree.
  const SimScalar justBelowHalf = Raw(SimScalar::Decimal("2.5").Raw - 1);
  // The rules part only on exact halves: 2.5 goes to 2 or 3, but 3.5 goes to 4 by both, 4 being
  // even as well as farther from zero. The last row is -2147483647.5, which both send to
  // -2147483648, the lowest whole number there is.
  const Case cases[] = {{SimScalar::Decimal("2.5"), 2, 3},
                        {SimScalar::Decimal("-2.5"), -2, -3},
                        {SimScalar::Decimal("3.5"), 4, 4},
                        {SimScalar::Decimal("-3.5"), -4, -4},
                        {SimScalar::Decimal("0.5"), 0, 1},
                        {SimScalar::Decimal("-0.5"), 0, -1},
                        {justBelowHalf, 2, 2},
                        {-justBelowHalf, -2, -2},
                        {Raw(justBelowHalf.Raw + 2), 3, 3},
                        {SimScalar::Decimal("-2.75"), -3, -3},
                        {SimScalar(7), 7, 7},
                        {SimScalar::MinValue, INT_MIN, INT_MIN},
                        {Raw(std::int64_t{INT_MAX} * kScale + kScale / 2 - 1), INT_MAX, INT_MAX},
                        {Raw(std::int64_t{INT_MIN} * kScale + kScale / 2), INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x.Raw);
    EXPECT_EQ(SimScalarMath::Round(c.x, MidpointRule::ToEven).Raw, std::int64_t{c.toEven} * kScale);
    EXPECT_EQ(SimScalarMath::Round(c.x, MidpointRule::AwayFromZero).Raw,
              std::int64_t{c.awayFromZero} * kScale);
  }
}

TEST(SimScalarMath, RoundPastTheIntRangeOverflows) {
  const SimScalar maxHalf = Raw(std::int64_t{INT_MAX} * kScale + kScale / 2);  // 2147483647.5
  // The neighbours are 2147483647, which is odd, and 2147483648, so both rules choose the one out
  // of range.
  for (MidpointRule mode : {MidpointRule::ToEven, MidpointRule::AwayFromZero}) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_THAT([&] { SimScalarMath::Round(maxHalf, mode); },
                ThrowsSim<OverflowException>(kOverflow));
    EXPECT_THAT([&] { SimScalarMath::Round(SimScalar::MaxValue, mode); },
                ThrowsSim<OverflowException>(kOverflow));
  }
}

TEST(SimScalarMath, RoundRejectsAnUnknownRule) {
  // The input 1 needs no rounding, so the rule is checked even when it would not matter.
  for (int mode : {2, -1, INT_MIN}) {
    SCOPED_TRACE(mode);
    EXPECT_THAT([&] { SimScalarMath::Round(SimScalar(1), static_cast<MidpointRule>(mode)); },
                ThrowsSim<ArgumentOutOfRangeException>("Unsupported midpoint rule", "mode"));
  }
}

// ---- SimScalarMath: small helpers and ratios ----

TEST(SimScalarMath, AbsOfMinValueOverflows) {
  EXPECT_EQ(SimScalarMath::Abs(SimScalar::Decimal("-1.5")), SimScalar::Decimal("1.5"));
  EXPECT_EQ(SimScalarMath::Abs(SimScalar::MaxValue), SimScalar::MaxValue);
  // The magnitude of MinValue is 2^31, one raw step more than MaxValue.
  EXPECT_THAT([] { SimScalarMath::Abs(SimScalar::MinValue); },
              ThrowsSim<OverflowException>(kOverflow));
}

TEST(SimScalarMath, MinMaxAndSignCompareRawValues) {
  EXPECT_EQ(SimScalarMath::Min(Raw(-1), Raw(1)).Raw, -1);
  EXPECT_EQ(SimScalarMath::Max(Raw(-1), Raw(1)).Raw, 1);
  EXPECT_EQ(SimScalarMath::Sign(Raw(-1)), -1);
  EXPECT_EQ(SimScalarMath::Sign(SimScalar::Zero), 0);
  EXPECT_EQ(SimScalarMath::Sign(Raw(1)), 1);
  EXPECT_EQ(SimScalarMath::Sign(SimScalar::MinValue), -1);
}

TEST(SimScalarMath, ClampKeepsTheValueInRange) {
  EXPECT_EQ(SimScalarMath::Clamp(SimScalar(5), SimScalar(0), SimScalar(1)), SimScalar(1));
  EXPECT_EQ(SimScalarMath::Clamp(SimScalar(-5), SimScalar(0), SimScalar(1)), SimScalar(0));
  EXPECT_EQ(SimScalarMath::Clamp(SimScalar::Decimal("0.5"), SimScalar(0), SimScalar(1)),
            SimScalar::Decimal("0.5"));
  EXPECT_EQ(SimScalarMath::Clamp(SimScalar(3), SimScalar(2), SimScalar(2)), SimScalar(2));
}

TEST(SimScalarMath, ClampWithMinimumAboveMaximumFails) {
  // The value 0.5 lies between the two bounds, yet their swapped order is still an error.
  EXPECT_THAT([] { SimScalarMath::Clamp(SimScalar::Decimal("0.5"), SimScalar(1), SimScalar(0)); },
              ThrowsSim<ArgumentException>("Minimum exceeds maximum", ""));
}

TEST(SimScalarMath, SqrtTruncatesTheExactRoot) {
  EXPECT_EQ(SimScalarMath::Sqrt(SimScalar(0)).Raw, 0);
  EXPECT_EQ(SimScalarMath::Sqrt(SimScalar(1)).Raw, kScale);
  EXPECT_EQ(SimScalarMath::Sqrt(SimScalar(2)).Raw, 6074000999);
  EXPECT_EQ(SimScalarMath::Sqrt(Raw(1)).Raw, 65536);
  EXPECT_THAT([] { SimScalarMath::Sqrt(Raw(-1)); },
              ThrowsSim<ArithmeticException>("Negative fixed sqrt"));
}

// SegmentRatio clamps to [-1, 2] and IntervalRatio to the bounds passed in. Clamping covers only
// the size of the quotient; a zero divisor or an interval without zero still throws.
TEST(SimScalarMath, RatiosClampInsteadOfFailing) {
  EXPECT_EQ(SimScalarMath::MultiplyDivide(SimScalar(3), SimScalar(4), SimScalar(2)), SimScalar(6));
  EXPECT_EQ(SimScalarMath::SegmentRatio(SimScalar(3), SimScalar(1)), SimScalar(2));
  EXPECT_EQ(SimScalarMath::SegmentRatio(SimScalar(-3), SimScalar(1)), SimScalar(-1));
  EXPECT_EQ(SimScalarMath::SegmentRatio(SimScalar(1), SimScalar(3)).Raw, 1431655765);
  EXPECT_EQ(SimScalarMath::IntervalRatio(SimScalar(-5), SimScalar(1), SimScalar(-1), SimScalar(2)),
            SimScalar(-1));
  EXPECT_EQ(SimScalarMath::IntervalRatio(SimScalar(1), SimScalar(3), SimScalar(0),
                                         SimScalar::Decimal("0.25")),
            SimScalar::Decimal("0.25"));
  EXPECT_THAT(
      [] {
        SimScalarMath::IntervalRatio(SimScalar(1), SimScalar(2), SimScalar::Decimal("0.5"),
                                     SimScalar(1));
      },
      ThrowsSim<ArgumentOutOfRangeException>("Interval must contain zero", "lower"));
  EXPECT_THAT([] { SimScalarMath::SegmentRatio(SimScalar(1), SimScalar(0)); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
}

// ---- SimScalarMath: trigonometry ----

TEST(SimScalarMath, ConstantsAreTheSinglePrecisionPi) {
  // Pi is 13176795 * 1024 raw: a float has 24 significant bits, which leaves the low ten bits
  // empty. True pi would truncate to 13493037704, which is 376 lower, so the angle results below
  // hold only with this constant.
  EXPECT_EQ(SimScalarMath::Pi.Raw, 13493038080);
  EXPECT_EQ(SimScalarMath::TwoPi.Raw, 26986076160);
  EXPECT_EQ(SimScalarMath::HalfPi.Raw, 6746519040);
}

TEST(SimScalarMath, SinAndCosMatchKnownRawValues) {
  // Sin(Pi) shows where small leftovers come from: 1 / TwoPi is truncated, so the angle lands 8
  // raw short of two quarter turns, and 8 * 1647099 / 2^20 truncates to 12. For the same reason
  // Sin(HalfPi) and Cos(0) stop one raw step below 1.
  struct Case {
    const char* name;
    SimScalar value;
    std::int64_t raw;
  };
  // Not exactly odd or even: Cos(1) and Cos(-1) differ in the low bits.
  const Case cases[] = {
      {"Sin(0)", SimScalarMath::Sin(SimScalar(0)), 0},
      {"Sin(1)", SimScalarMath::Sin(SimScalar(1)), 3614090271},
      {"Sin(-1)", SimScalarMath::Sin(SimScalar(-1)), -3614090271},
      {"Cos(1)", SimScalarMath::Cos(SimScalar(1)), 2320580691},
      {"Cos(-1)", SimScalarMath::Cos(SimScalar(-1)), 2320580681},
      {"Cos(0)", SimScalarMath::Cos(SimScalar(0)), 4294967295},
      {"Sin(HalfPi)", SimScalarMath::Sin(SimScalarMath::HalfPi), 4294967295},
      {"Cos(Pi)", SimScalarMath::Cos(SimScalarMath::Pi), -4294967295},
      {"Sin(Pi)", SimScalarMath::Sin(SimScalarMath::Pi), 12},
      {"Sin(2)", SimScalarMath::Sin(SimScalar(2)), 3905402825},
      {"Sin(10)", SimScalarMath::Sin(SimScalar(10)), -2336551872},
      {"Sin(-3.5)", SimScalarMath::Sin(SimScalar::Decimal("-3.5")), 1506602058},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Raw, c.raw);
  }
}

TEST(SimScalarMath, SinIsPeriodicOnlyUpToTruncation) {
  for (int x : {1, 2, -3, 10, 1000}) {
    SCOPED_TRACE(x);
    const std::int64_t once = SimScalarMath::Sin(SimScalar(x)).Raw;
    const std::int64_t again = SimScalarMath::Sin(SimScalar(x) + SimScalarMath::TwoPi).Raw;
    EXPECT_LE(once > again ? once - again : again - once, 100);
  }
}

// The sine as scalar steps: the turn's fraction, folded into a quarter,
// then the table read between two entries.
SimScalar ScalarStepSin(SimScalar radians) {
  // The reciprocal is truncated before it is multiplied. Dividing radians by TwoPi directly would
  // round differently and no longer match Sin in the low bits.
  const SimScalar turns = radians * (SimScalar::One / SimScalarMath::TwoPi);
  // Floor rather than truncation keeps the fraction in [0, 1) for negative angles too, so quarters
  // stays below 4 and the quadrant is 0 to 3.
  const SimScalar quarters = (turns - SimScalarMath::Floor(turns)) * 4;
  const int quadrant = static_cast<int>(quarters);
  SimScalar u = quarters - quadrant;
  // The table covers one rising quarter. Odd quadrants run back down it, and quadrants 2 and 3 are
  // negated: quarters = 3.25 gives quadrant 3, u = 0.75 and the result -Lookup(0.75).
  if ((quadrant & 1) != 0) u = SimScalar::One - u;
  const SimScalar s = SimScalarMath::Lookup(u);
  return quadrant < 2 ? s : -s;
}

// Raws on both sides of every quadrant edge and table step over several
// turns, both ends of the range and random raws of every size.
TEST(SimScalarMath, SinMatchesItsScalarSteps) {
  std::int64_t mismatches = 0;
  const auto check = [&](std::int64_t raw) {
    const std::int64_t got = SimScalarMath::Sin(Raw(raw)).Raw;
    const std::int64_t expected = ScalarStepSin(Raw(raw)).Raw;
    // Only the first twelve mismatches are printed; the count goes on and the final check reports
    // the total.
    if (got != expected && ++mismatches <= 12)
      ADD_FAILURE() << "Sin(raw " << raw << "): got " << got << ", expected " << expected;
  };
  // One table step is 2^20 raw of a turn's fraction, about 2^22.65 raw of radians.
  for (std::int64_t raw = -8 * SimScalarMath::TwoPi.Raw; raw <= 8 * SimScalarMath::TwoPi.Raw;
       raw += 99991)
    check(raw);
  // A turn has 4 * 4096 table steps, and step 4096 gives exactly HalfPi. The nudges cover a few
  // raw steps on both sides of each edge, where truncation decides which entry or quadrant is
  // read.
  for (int step = 0; step <= 4 * 4096; ++step) {
    const std::int64_t edge = SimScalarMath::TwoPi.Raw * step / (4 * 4096);
    for (std::int64_t nudge = -3; nudge <= 3; ++nudge) {
      check(edge + nudge);
      check(-edge + nudge);
    }
  }
  for (const std::int64_t raw : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 1}) check(raw);
  // The fixed seed makes a failure repeatable. Unsigned arithmetic wraps by definition, and the
  // top six bits choose a right shift of 0 to 63, so the sizes vary.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 1000000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    check(static_cast<std::int64_t>(state) >> (state >> 58));
  }
  EXPECT_EQ(mismatches, 0);
}

// Sin keeps the table in 32 bits and interpolates with a plain product: that
// holds while every entry below the last fits 32 bits, the last is exactly 1
// and the entries never fall.
TEST(SimScalarMath, SinTableFitsItsCompactForm) {
  const auto& raw = SimTrigTable::Raw;
  EXPECT_EQ(raw[4096], kScale);
  EXPECT_EQ(raw[0], 0);
  // Stops at 4095 because each pass also reads the entry after it.
  for (std::size_t i = 0; i < 4096; ++i) {
    ASSERT_LT(raw[i], kScale) << i;
    ASSERT_LE(raw[i], raw[i + 1]) << i;
  }
}

// Cos adds HalfPi to the angle before taking the sine, so its upper limit is MaxValue - HalfPi,
// and one raw step more overflows. Sin adds nothing and takes both ends of the range.
TEST(SimScalarMath, SinNeverFailsButCosOverflowsNearMaxValue) {
  EXPECT_NO_THROW(SimScalarMath::Sin(SimScalar::MaxValue));
  EXPECT_NO_THROW(SimScalarMath::Sin(SimScalar::MinValue));
  EXPECT_NO_THROW(SimScalarMath::Cos(SimScalar::MaxValue - SimScalarMath::HalfPi));
  EXPECT_THAT([] { SimScalarMath::Cos(SimScalar::MaxValue - SimScalarMath::HalfPi + Raw(1)); },
              ThrowsSim<OverflowException>(kOverflow));
}

TEST(SimScalarMath, LookupInterpolatesBetweenEntries) {
  EXPECT_EQ(SimScalarMath::Lookup(SimScalar(0)).Raw, 0);
  EXPECT_EQ(SimScalarMath::Lookup(SimScalar::Decimal("0.5")).Raw, 3037000448);  // entry 2048
  EXPECT_EQ(SimScalarMath::Lookup(SimScalar(1)).Raw, 4294967296);               // entry 4096
  // Halfway between entries 1 and 2: 1647099 + 1647099 * 0.5, truncated.
  EXPECT_EQ(SimScalarMath::Lookup(Raw(3 * (kScale / 4096) / 2)).Raw, 2470648);
  // An argument of 1 still reads the last entry, but -1 would need entry -4096.
  EXPECT_THAT([] { SimScalarMath::Lookup(SimScalar(-1)); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
}

TEST(SimScalarMath, Atan2MatchesKnownRawValues) {
  struct Case {
    int y;
    int x;
    std::int64_t raw;
  };
  // For (3, -4) the arc tangent of 3/4 is raw 2763825300, and since x is negative the result is Pi
  // minus that, 10729212780. The arc tangent is approximate: (1, 1) gives 3373308600 where HalfPi
  // / 2 is 3373259520. (0, 0) is defined as 0.
  const Case cases[] = {{1, 1, 3373308600},
                        {1, 0, SimScalarMath::HalfPi.Raw},
                        {0, -1, SimScalarMath::Pi.Raw},
                        {-1, 0, -SimScalarMath::HalfPi.Raw},
                        {-1, -1, -10119729480},
                        {1, 2, 1991364016},
                        {3, -4, 10729212780},
                        {0, 1, 0},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Atan2(" << c.y << ", " << c.x << ")");
    EXPECT_EQ(SimScalarMath::Atan2(SimScalar(c.y), SimScalar(c.x)).Raw, c.raw);
  }
}

TEST(SimScalarMath, Atan2NeverFailsAtTheExtremes) {
  // Equal magnitudes take the not-steep branch, which MinValue must survive.
  EXPECT_EQ(SimScalarMath::Atan2(SimScalar::MinValue, SimScalar::MinValue).Raw, -10119729480);
  // 1 / MinValue is raw -2, whose arc tangent truncates to raw 1.
  EXPECT_EQ(SimScalarMath::Atan2(SimScalar::MinValue, SimScalar(1)).Raw,
            -(SimScalarMath::HalfPi.Raw - 1));
  EXPECT_EQ(SimScalarMath::Atan2(SimScalar(1), SimScalar::MinValue).Raw, SimScalarMath::Pi.Raw - 1);
  // The magnitudes differ by one raw step, so the quotient truncates to one step below 1.
  EXPECT_EQ(SimScalarMath::Atan2(SimScalar::MaxValue, SimScalar::MinValue).Raw,
            SimScalarMath::Pi.Raw - SimScalarMath::AtanUnit(Raw(kScale - 1)).Raw);
  EXPECT_EQ(SimScalarMath::AtanUnit(SimScalar(1)).Raw, 3373308600);
}

// Atan2 as scalar steps: the quotient of the smaller magnitude over the larger
// by SimScalar division, its arc tangent by AtanUnit, then the octant.
SimScalar ScalarStepAtan2(SimScalar y, SimScalar x) {
  // With both zero the division below would be 0 / 0. If only x is zero, the steep branch divides
  // by y instead.
  if (x.Raw == 0 && y.Raw == 0) return SimScalar::Zero;
  // Magnitude is unsigned, so MinValue is compared without overflow. Equal magnitudes are not
  // steep.
  const bool steep = ScalarWide::Magnitude(y.Raw) > ScalarWide::Magnitude(x.Raw);
  SimScalar v = steep ? x / y : y / x;
  // The sign comes off after the division, when v is at most 1 in size; negating y or x first
  // would overflow for MinValue.
  if (v < SimScalar::Zero) v = -v;
  SimScalar a = SimScalarMath::AtanUnit(v);
  // Undoes the swapped quotient, since atan(y / x) = HalfPi - atan(x / y) for positive values.
  // Then a negative x mirrors the angle to Pi - a, and a negative y negates it last.
  if (steep) a = SimScalarMath::HalfPi - a;
  if (x < SimScalar::Zero) a = SimScalarMath::Pi - a;
  return y < SimScalar::Zero ? -a : a;
}

// Every quotient from 0 to 1 in steps of 2^12 raw with its neighbours, all
// four octant pairs, equal and opposite magnitudes, the extremes and random
// pairs of every size.
TEST(SimScalarMath, Atan2MatchesItsScalarSteps) {
  std::int64_t mismatches = 0;
  const auto check = [&](std::int64_t y, std::int64_t x) {
    const std::int64_t got = SimScalarMath::Atan2(Raw(y), Raw(x)).Raw;
    const std::int64_t expected = ScalarStepAtan2(Raw(y), Raw(x)).Raw;
    if (got != expected && ++mismatches <= 12)
      ADD_FAILURE() << "Atan2(raw " << y << ", raw " << x << "): got " << got << ", expected "
                    << expected;
  };
  for (std::int64_t v = 0; v <= kScale; v += 4096)
    for (std::int64_t nudge = -1; nudge <= 1; ++nudge) {
      // Only the first pass goes below zero and is raised to 0. At v = kScale the upper nudge
      // exceeds kScale, so the steep choice flips there.
      const std::int64_t small = v + nudge < 0 ? 0 : v + nudge;
      check(small, kScale);
      check(-kScale, small);
      check(-small, -kScale);
      check(kScale, -small);
    }
  const std::int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, INT64_MAX, -1, 0, 1, kScale};
  for (const std::int64_t y : extremes)
    for (const std::int64_t x : extremes) check(y, x);
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int64_t>(state) >> (state >> 58);
  };
  for (int i = 0; i < 300000; ++i) {
    const std::int64_t y = next();
    const std::int64_t x = next();
    check(y, x);
    // Halving y first keeps the negation in range even for the lowest raw. The next call adds -1
    // to 2, so x sits right around y, where the steep choice turns.
    check(y >> 1, -(y >> 1));
    check(y >> 1, (y >> 1) + (x & 3) - 1);
  }
  EXPECT_EQ(mismatches, 0);
}

// ---- SimMath facade ----

TEST(SimMath, ConstantsCopySimScalarMath) {
  // TwoPi and HalfPi are the bits of Pi moved by one place, so doubling and halving lose nothing.
  EXPECT_EQ(SimMath::TableSize, 4096);
  EXPECT_EQ(SimMath::Pi.Raw, 0x3243F6C00);
  EXPECT_EQ(SimMath::TwoPi.Raw, 0x6487ED800);
  EXPECT_EQ(SimMath::HalfPi.Raw, 0x1921FB600);
}

TEST(SimMath, ScalarCallsReachTheScalarFunctions) {
  // A scalar with a literal must pick the scalar overload, not the int one.
  EXPECT_EQ(SimMath::Min(SimScalar::Decimal("0.5"), 1), SimScalar::Decimal("0.5"));
  EXPECT_EQ(SimMath::Max(SimScalar::Decimal("1.5"), 1), SimScalar::Decimal("1.5"));
  EXPECT_EQ(SimMath::Clamp(SimScalar::Decimal("1.5"), 0, 1), SimScalar(1));
  EXPECT_EQ(SimMath::Sign(Raw(-1)), -1);
  EXPECT_THAT([] { SimMath::Abs(SimScalar::MinValue); }, ThrowsSim<OverflowException>(kOverflow));
  EXPECT_EQ(SimMath::Round(SimScalar::Decimal("2.5"), MidpointRule::AwayFromZero), SimScalar(3));
  EXPECT_EQ(SimMath::Floor(SimScalar::Decimal("-0.5")), SimScalar(-1));
  EXPECT_EQ(SimMath::Ceiling(SimScalar::Decimal("1.25")), SimScalar(2));
  EXPECT_EQ(SimMath::Sqrt(SimScalar(2)).Raw, 6074000999);
  EXPECT_EQ(SimMath::MultiplyDivide(SimScalar(3), 4, 2), SimScalar(6));
  EXPECT_EQ(SimMath::SegmentRatio(SimScalar(3), 1), SimScalar(2));
  EXPECT_EQ(SimMath::IntervalRatio(SimScalar(-5), 1, -1, 2), SimScalar(-1));
  // These repeat values already pinned for SimScalarMath, so a call passed to the wrong function
  // shows up.
  EXPECT_EQ(SimMath::Sin(SimScalar(1)).Raw, 3614090271);
  EXPECT_EQ(SimMath::Cos(SimScalar(1)).Raw, 2320580691);
  EXPECT_EQ(SimMath::Atan2(SimScalar(1), SimScalar(2)).Raw, 1991364016);
}

TEST(SimMath, IntHelpers) {
  EXPECT_EQ(SimMath::Min(3, -4), -4);
  EXPECT_EQ(SimMath::Max(3, -4), 3);
  EXPECT_EQ(SimMath::Abs(-7), 7);
  // The scalar Abs differs here: it throws for its MinValue.
  EXPECT_EQ(SimMath::Abs(INT_MIN), INT_MIN);  // unchecked, as for plain ints
  EXPECT_EQ(SimMath::Sign(-9), -1);
  EXPECT_EQ(SimMath::Sign(0), 0);
  EXPECT_EQ(SimMath::Sign(INT_MAX), 1);
  // 2^40 loses its only set bit when cut to 32 bits, so these two checks need 64-bit overloads.
  const std::int64_t big = std::int64_t{1} << 40;
  EXPECT_EQ(SimMath::Min(big, -big), -big);
  EXPECT_EQ(SimMath::Max(big, -big), big);
}

TEST(SimMath, IntClamp) {
  struct Case {
    int value, min, max, expected;
  };
  const Case cases[] = {{5, 0, 1, 1}, {-5, 0, 1, 0}, {3, 0, 9, 3}, {4, 4, 4, 4}, {9, 0, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max);
    EXPECT_EQ(SimMath::Clamp(c.value, c.min, c.max), c.expected);
  }
  // Swapped bounds fail as they do for scalars, with the same message.
  EXPECT_THAT([] { SimMath::Clamp(0, 1, 0); },
              ThrowsSim<ArgumentException>("Minimum exceeds maximum", ""));
}

}  // namespace
}  // namespace sim
