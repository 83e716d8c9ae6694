/*
 * Pins the arithmetic of Vec2 down to the raw fixed-point bits: where it truncates, when it throws
 * and how it treats vectors on an axis or too short to have a direction. Hand-worked raw values
 * cover the operators, length, normalising, clamping, dot product, hash and text. The last two
 * tests instead feed generated vectors to NormalizedBy, LengthAtMost and LengthBelow and compare
 * them with the plain Normalized and Length, which act as the reference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/Vec2Text.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
// The raw value of 1, 2^32 in Q31.32, so n * kOne is the raw value of the whole number n.
constexpr std::int64_t kOne = SimScalar::Scale;

// Compares raw integers and prints them on failure, so a difference of one last bit is visible.
// The braces widen int literals to 64 bits and refuse a narrowing conversion.
MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

TEST(Vec2, ZeroIsTheOriginAndItsOwnNegation) {
  // Evaluated at compile time, so Zero, equality and negation must stay usable in constant
  // expressions.
  static_assert(Vec2::Zero == Vec2(0, 0));
  static_assert(-Vec2::Zero == Vec2::Zero);
  EXPECT_EQ(Vec2(), Vec2::Zero);
  EXPECT_NE(Vec2(Raw(1), 0), Vec2::Zero);
  EXPECT_NE(Vec2(0, Raw(1)), Vec2::Zero);
}

TEST(Vec2, ScalingTruncatesEachComponentTowardZero) {
  // Raw 3 * 0.5 is 1.5, which becomes 1, and -1.5 becomes -1; rounding down would give -2.
  EXPECT_THAT(Vec2(Raw(3), Raw(-3)) * SimScalar::Decimal("0.5"), HasRaw(1, -1));
  EXPECT_THAT(SimScalar::Decimal("0.5") * Vec2(Raw(3), Raw(-3)), HasRaw(1, -1));
  // 2^32 / 3 = 1431655765.33, cut to the whole raw value on both sides of zero.
  EXPECT_THAT(Vec2(1, -1) / SimScalar(3), HasRaw(1431655765, -1431655765));
  EXPECT_THAT(Vec2(1, 2) + Vec2(3, -5), HasRaw(4 * kOne, -3 * kOne));
  EXPECT_THAT(Vec2(1, 2) - Vec2(3, -5), HasRaw(-2 * kOne, 7 * kOne));
}

TEST(Vec2, ArithmeticFailsAsTheScalarDoes) {
  const char overflow[] = "Arithmetic operation resulted in an overflow.";
  EXPECT_THAT([] { (void)(Vec2(SimScalar::MaxValue, 0) + Vec2(Raw(1), 0)); },
              ThrowsSim<OverflowException>(overflow));
  // The smallest value has no positive counterpart in two's complement, so negating it overflows.
  EXPECT_THAT([] { (void)(-Vec2(0, SimScalar::MinValue)); },
              ThrowsSim<OverflowException>(overflow));
  EXPECT_THAT([] { (void)(Vec2(1, 1) / SimScalar::Zero); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
  // 2^30 / 0.25 = 2^32, beyond the largest whole part of Q31.32, just under 2^31. Division reports
  // this with its own message, not the one for sums.
  EXPECT_THAT([] { (void)(Vec2(1 << 30, 0) / SimScalar::Decimal("0.25")); },
              ThrowsSim<OverflowException>("Q31.32 quotient out of range"));
}

TEST(Vec2, LengthSkipsTheRootOnAnAxis) {
  struct Case {
    Vec2 v;
    std::int64_t length;
  };
  // The root is floored: for (1, 1) it is 6074000999.95 raw, kept as 6074000999.
  const Case cases[] = {
      {Vec2(3, 4), 5 * kOne},
      {Vec2(0, -2), 2 * kOne},
      {Vec2(-7, 0), 7 * kOne},
      {Vec2(Raw(1), 0), 1},  // no square to truncate away
      // Both components non-zero: the squares truncate to 0 before the root.
      {Vec2(Raw(1), Raw(1)), 0},
      {Vec2(1, 1), 6074000999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.X.Raw);
    EXPECT_EQ(c.v.Length().Raw, c.length);
  }
  EXPECT_EQ(Vec2(3, 4).LengthSquared(), SimScalar(25));
  // 65536 squared is 2^32, which scales back to raw 1 for each component, whatever its sign.
  EXPECT_EQ(Vec2(Raw(65536), Raw(-65536)).LengthSquared().Raw, 2);
}

TEST(Vec2, NormalizedNeedsALengthAboveRaw4294) {
  // Raw 4294 is just under a millionth and raw 4295 just over it. At or below the bound the result
  // is the zero vector, not an error, so callers must allow for a missing direction.
  EXPECT_EQ(Vec2(Raw(4294), 0).Normalized(), Vec2::Zero);
  EXPECT_EQ(Vec2(0, Raw(-4294)).Normalized(), Vec2::Zero);
  EXPECT_THAT(Vec2(Raw(4295), 0).Normalized(), HasRaw(kOne, 0));
  EXPECT_THAT(Vec2(0, Raw(-4295)).Normalized(), HasRaw(0, -kOne));
  // 0.6 * 2^32 = 2576980377.6 and 0.8 * 2^32 = 3435973836.8, both truncated.
  EXPECT_THAT(Vec2(3, 4).Normalized(), HasRaw(2576980377, 3435973836));
  // The exact value is 3037000499.98, but dividing by the floored length gives about
  // 3037000500.45, so the result ends in 500 and not 499.
  EXPECT_THAT(Vec2(1, 1).Normalized(), HasRaw(3037000500, 3037000500));
}

TEST(Vec2, ClampLengthScalesByOneTruncatedRatio) {
  // 2 / 5 = raw 1717986918, then multiplied into each component.
  EXPECT_THAT(Vec2(3, 4).ClampLength(2), HasRaw(5153960754, 6871947672));
  EXPECT_EQ(Vec2(3, 4).ClampLength(10), Vec2(3, 4));
  EXPECT_EQ(Vec2(3, 4).ClampLength(5), Vec2(3, 4));  // only longer vectors shrink
  // A vector too short to have a direction is left alone, even above max.
  EXPECT_EQ(Vec2(Raw(4294), 0).ClampLength(0), Vec2(Raw(4294), 0));
  // Just long enough to have a direction, so a maximum of zero does shrink it.
  EXPECT_EQ(Vec2(Raw(4295), 0).ClampLength(0), Vec2::Zero);
}

// Raw 1 * 0.5 truncates to 0 and raw 3 * 0.5 to 1, which add up to raw 1.
TEST(Vec2, DotTruncatesEachProductBeforeTheSum) {
  // Summed first, (1 + 3) * 0.5 would be raw 2.
  EXPECT_EQ(
      Vec2::Dot(Vec2(Raw(1), Raw(3)), Vec2(SimScalar::Decimal("0.5"), SimScalar::Decimal("0.5")))
          .Raw,
      1);
  EXPECT_EQ(Vec2::Dot(Vec2(2, -3), Vec2(4, 5)), SimScalar(-7));
  EXPECT_EQ(Vec2::Distance(Vec2(1, 1), Vec2(4, 5)), SimScalar(5));
  // The difference is (0, -3), so this distance takes the axis path without a root.
  EXPECT_EQ(Vec2::Distance(Vec2(1, 1), Vec2(1, -2)), SimScalar(3));
}

TEST(Vec2, PerpendicularTurnsAQuarterLikeObbAcross) {
  EXPECT_EQ(Vec2(1, 2).Perpendicular(), Vec2(-2, 1));
  const Vec2 axis(SimScalar::Decimal("0.75"), SimScalar::Decimal("-0.5"));
  // (0.75, -0.5) becomes (0.5, 0.75). Code that mixes the two calls relies on both turning the
  // same way.
  EXPECT_EQ(axis.Perpendicular(), Obb(Vec2::Zero, axis, 1, 1).Across());
}

TEST(Vec2, HashCodeMixesTheScalarHashesWithWrapping) {
  // Scalar hashes 5 ^ 3 = 6 and 1: 6 * 397 ^ 1.
  EXPECT_EQ(Vec2(Raw(0x0000000300000005), Raw(1)).HashCode(), 2383);
  // 0xFFFFFFFF * 397 wraps to -397.
  EXPECT_EQ(Vec2(Raw(0xFFFFFFFF), 0).HashCode(), -397);
  // Equal upper and lower halves cancel in the scalar hash, so this vector collides with Zero;
  // equal hashes do not mean equal vectors.
  EXPECT_EQ(Vec2(Raw(0x0000000100000001), Raw(0x0000000700000007)).HashCode(), 0);
}

TEST(Vec2, ToStringShowsUpToThreeFractionDigits) {
  EXPECT_EQ(ToString(Vec2(SimScalar::Decimal("1.5"), SimScalar::Decimal("-0.25"))), "(1.5, -0.25)");
  EXPECT_EQ(ToString(Vec2(SimScalar(1) / SimScalar(3), 2)), "(0.333, 2)");
  EXPECT_EQ(ToString(Vec2::Zero), "(0, 0)");
}

// The kept length normalises exactly as Vec2::Normalized, axes, the
// smallest direction and zero included.
TEST(Vec2, NormalizedByMatchesNormalized) {
  // Raw (3000, 3000) has squares that truncate to 0, so its length is 0 and it has no direction
  // although neither component is zero.
  std::vector<Vec2> cases = {Vec2::Zero,
                             Vec2(SimScalar::FromRaw(4294), SimScalar::Zero),
                             Vec2(SimScalar::FromRaw(4295), SimScalar::Zero),
                             Vec2(SimScalar::FromRaw(3000), SimScalar::FromRaw(3000)),
                             Vec2(SimScalar::Zero, SimScalar(-7)),
                             Vec2(SimScalar(3), SimScalar(-4))};
  // A fixed seed and wrapping unsigned arithmetic give the same vectors on each run.
  std::uint64_t state = 12345;
  for (int k = 0; k < 2000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift grows from 20 to 43 with k, so sizes run from up to 2^44 raw down to 2^21.
    // Subtracting 2^30 lets x fall below zero, and y takes its sign from k.
    const auto x = static_cast<std::int64_t>(state >> (20 + k % 24)) - (std::int64_t{1} << 30);
    const auto y = static_cast<std::int64_t>((state << 17) >> (20 + k % 24));
    cases.emplace_back(SimScalar::FromRaw(x), SimScalar::FromRaw(k % 3 == 0 ? -y : y));
  }
  for (const Vec2 v : cases) {
    SCOPED_TRACE(testing::Message() << v.X.Raw << " " << v.Y.Raw);
    // NormalizedBy expects the vector's own Length; the equality is shown for that argument alone.
    EXPECT_EQ(v.NormalizedBy(v.Length()), v.Normalized());
  }
}

// The rootless length tests agree with the length at, a raw below and a raw
// above every length, on and off the axes and for limits of zero and below.
TEST(Vec2, LengthAtMostAndBelowMatchTheLength) {
  std::vector<Vec2> cases = {
      Vec2::Zero, Vec2(SimScalar::Zero, SimScalar(-3)), Vec2(SimScalar(14), SimScalar::Zero),
      Vec2(SimScalar::FromRaw(1), SimScalar::FromRaw(1)), Vec2(SimScalar(3), SimScalar(4))};
  std::uint64_t state = 777;
  for (int k = 0; k < 3000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto x = static_cast<std::int64_t>(state >> (18 + k % 30)) - (std::int64_t{1} << 28);
    const auto y = static_cast<std::int64_t>((state << 21) >> (18 + k % 30));
    cases.emplace_back(SimScalar::FromRaw(x), SimScalar::FromRaw(k % 2 == 0 ? -y : y));
  }
  for (const Vec2 v : cases) {
    const SimScalar length = v.Length();
    // A zero length is thus also tested with a limit of raw -1, where both answers must be false.
    for (const std::int64_t off : {-1, 0, 1}) {
      const SimScalar limit = SimScalar::FromRaw(length.Raw + off);
      SCOPED_TRACE(testing::Message() << v.X.Raw << " " << v.Y.Raw << " " << off);
      EXPECT_EQ(v.LengthAtMost(limit), length <= limit);
      EXPECT_EQ(v.LengthBelow(limit), length < limit);
    }
  }
  const Vec2 diagonal(SimScalar::FromRaw(1), SimScalar::FromRaw(1));
  // Squaring the limit would turn -1 into 1 and let the vector pass, so the sign of the limit has
  // to count.
  EXPECT_FALSE(diagonal.LengthAtMost(-SimScalar(1)));
  EXPECT_TRUE(diagonal.LengthAtMost(SimScalar::Zero));  // the root of 2^-32 floors to 0
  EXPECT_FALSE(diagonal.LengthBelow(SimScalar::Zero));
}

}  // namespace
}  // namespace sim
