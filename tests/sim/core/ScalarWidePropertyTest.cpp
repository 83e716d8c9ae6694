// Seeded comparison of ScalarWide against a plain 128-bit reference: the same
// raw result, or the same failure with the same message, for operands biased
// towards the magnitudes where rounding, range checks and clamps change.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <variant>

#include "sim/core/Errors.h"
#include "sim/core/ScalarWide.h"

namespace sim {
namespace {

__extension__ typedef __int128 I128;
using U128 = ScalarWide::U128;
using Outcome = std::variant<std::int64_t, std::string>;

constexpr U128 kTwo64 = U128{1} << 64;
const std::string kDivideByZero = "DivideByZero:Attempted to divide by zero.";

std::string Overflow(const char* message) { return std::string("Overflow:") + message; }

Outcome Capture(const std::function<std::int64_t()>& call) {
  try {
    return call();
  } catch (const OverflowException& e) {
    return "Overflow:" + e.Message();
  } catch (const DivideByZeroException& e) {
    return "DivideByZero:" + e.Message();
  } catch (const ArithmeticException& e) {
    return "Arithmetic:" + e.Message();
  } catch (const ArgumentOutOfRangeException& e) {
    return "ArgumentOutOfRange:" + e.ParamName() + ":" + e.Message();
  } catch (const Exception& e) {
    return "Exception:" + e.Message();
  }
}

std::string Describe(const Outcome& outcome) {
  if (const auto* raw = std::get_if<std::int64_t>(&outcome)) return "raw " + std::to_string(*raw);
  return std::get<std::string>(outcome);
}

// ---- Reference: exact signed arithmetic, then the documented range rules ----

U128 Abs128(I128 v) { return v < 0 ? U128{0} - static_cast<U128>(v) : static_cast<U128>(v); }

Outcome RefFits(I128 value) {
  if (value < I128{INT64_MIN} || value > I128{INT64_MAX})
    return Overflow("Q31.32 result out of range");
  return static_cast<std::int64_t>(value);
}

// Exact product truncated toward zero; a magnitude of 2^64 or more cannot
// even be formed, anything else must fit the signed range.
Outcome RefMultiply(std::int64_t a, std::int64_t b) {
  const I128 product = static_cast<I128>(a) * b;  // |product| <= 2^126
  const I128 shifted = product / (I128{1} << 32);
  if (Abs128(shifted) >= kTwo64) return Overflow("Q31.32 product out of range");
  return RefFits(shifted);
}

Outcome RefDivide(std::int64_t a, std::int64_t b, bool segment) {
  if (b == 0) return kDivideByZero;
  const I128 quotient = (static_cast<I128>(a) * (I128{1} << 32)) / b;
  if (segment) {
    // Clamped to [-1, 2] in value.
    if (quotient < -(I128{1} << 32)) return -(std::int64_t{1} << 32);
    if (quotient > (I128{1} << 33)) return std::int64_t{1} << 33;
    return static_cast<std::int64_t>(quotient);
  }
  if (Abs128(quotient) >= kTwo64) return Overflow("Q31.32 quotient out of range");
  return RefFits(quotient);
}

Outcome RefMultiplyDivide(std::int64_t a, std::int64_t b, std::int64_t d) {
  if (d == 0) return kDivideByZero;
  const U128 product = Abs128(a) * Abs128(b);
  const U128 quotient = product / Abs128(d);
  // High word >= divisor is the same as a quotient of 2^64 or more.
  if (quotient >= kTwo64) return Overflow("Q31.32 product quotient out of range");
  const bool negative = ((a < 0) != (b < 0)) != (d < 0);
  return RefFits(negative ? -static_cast<I128>(quotient) : static_cast<I128>(quotient));
}

Outcome RefDivideClamped(std::int64_t a, std::int64_t b, std::int64_t lower, std::int64_t upper) {
  if (b == 0) return kDivideByZero;
  if (lower > 0 || upper < 0)
    return std::string("ArgumentOutOfRange:lower:Interval must contain zero");
  const I128 quotient = (static_cast<I128>(a) * (I128{1} << 32)) / b;
  if (quotient < lower) return lower;
  if (quotient > upper) return upper;
  return static_cast<std::int64_t>(quotient);
}

U128 FloorSqrt(U128 n) {
  U128 low = 0, high = U128{1} << 48;  // sqrt(2^95) < 2^48
  while (low < high) {
    const U128 mid = (low + high + 1) >> 1;
    if (mid * mid <= n)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

Outcome RefSqrt(std::int64_t raw) {
  if (raw < 0) return std::string("Arithmetic:Negative fixed sqrt");
  return static_cast<std::int64_t>(FloorSqrt(static_cast<U128>(raw) << 32));
}

// The square root as it was before it lost its divisions: a seed table, two
// Newton steps on the top bits and one 128-by-64 division. Kept verbatim as
// the bit-exact reference for the one that replaced it.
namespace three_divisions {

std::array<std::uint16_t, 2048> Seeds() {
  std::array<std::uint16_t, 2048> table{};
  std::uint32_t a = 0;
  for (std::uint32_t i = 512; i < 2048; ++i) {
    const std::uint32_t target = (i + 1) * 1024;
    while (a * a < target) ++a;
    table[i] = static_cast<std::uint16_t>(a);
  }
  return table;
}

std::uint64_t Sqrt64(std::uint64_t n) {
  static const std::array<std::uint16_t, 2048> seeds = Seeds();
  const int length = std::bit_width(n);
  const int shift = (length & 1) == 0 ? length - 10 : length - 11;
  const std::uint64_t seed = std::uint64_t{seeds[n >> shift]} << (shift / 2 - 5);
  const std::uint64_t y = (seed + n / seed) >> 1;
  const std::uint64_t z = n / y + y;
  const std::uint64_t c = (z >> 33) != 0 ? 0xFFFFFFFFu : z >> 1;
  return c * c > n ? c - 1 : c;
}

std::int64_t Sqrt(std::int64_t raw) {
  if (raw == 0) return 0;
  const auto bits = static_cast<std::uint64_t>(raw);
  const std::uint64_t high = bits >> 32;
  const std::uint64_t low = bits << 32;
  if (high == 0) return static_cast<std::int64_t>(Sqrt64(low));
  const int k = (std::bit_width(high) + 1) & ~1;
  const std::uint64_t top = (high << (64 - k)) | (low >> k);
  const std::uint64_t y = (Sqrt64(top) + 1) << (k / 2);
  const U128 n = (U128{high} << 64) | low;
  const std::uint64_t d = y + static_cast<std::uint64_t>(n / y);
  const std::uint64_t r = d >> 1;
  return static_cast<std::int64_t>(U128{r} * r > n ? r - 1 : r);
}

}  // namespace three_divisions

// The division-free root as it was while the reciprocal took a Newton step
// of its own between the root's two: the same table, kept verbatim as the
// bit-exact reference for the shorter chain that replaced it.
namespace refined_reciprocal {

constexpr std::uint64_t RootByBits(U128 n) {
  U128 root = 0;
  U128 bit = U128{1} << 126;
  while (bit > n) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<std::uint64_t>(root);
}

struct Edge {
  std::uint32_t Root;
  std::uint32_t RootStep;
  std::uint32_t Reciprocal;
  std::uint32_t ReciprocalStep;
};

constexpr std::array<Edge, 256> BuildEdges() {
  std::array<Edge, 256> table{};
  for (std::uint32_t j = 64; j < 256; ++j) {
    const std::uint64_t root = RootByBits(U128{j} << 56);
    const std::uint64_t nextRoot = RootByBits(U128{j + 1} << 56);
    const std::uint64_t reciprocal = RootByBits((U128{1} << 68) / j);
    const std::uint64_t nextReciprocal = RootByBits((U128{1} << 68) / (j + 1));
    table[j] =
        Edge{static_cast<std::uint32_t>(root - (std::uint64_t{1} << 31)),
             static_cast<std::uint32_t>(nextRoot - root), static_cast<std::uint32_t>(reciprocal),
             static_cast<std::uint32_t>(reciprocal - nextReciprocal)};
  }
  return table;
}

constexpr std::array<Edge, 256> kEdges = BuildEdges();

std::int64_t Sqrt(std::int64_t raw) {
  if (raw == 0) return 0;
  const auto bits = static_cast<std::uint64_t>(raw);
  const int shift = std::countl_zero(bits) & ~1;
  const std::uint64_t m = bits << shift;
  const Edge& edge = kEdges[m >> 56];
  const std::uint64_t along = (m >> 24) & 0xFFFFFFFFu;
  const std::uint64_t s0 = (std::uint64_t{edge.Root} + (std::uint64_t{1} << 31)) +
                           ((std::uint64_t{edge.RootStep} * along) >> 32);
  const auto y0 = static_cast<std::int64_t>(edge.Reciprocal -
                                            ((std::uint64_t{edge.ReciprocalStep} * along) >> 32));
  const auto residual0 = static_cast<std::int64_t>(m - s0 * s0);
  const std::uint64_t s1 = s0 + static_cast<std::uint64_t>(
                                    static_cast<std::int64_t>((I128{residual0} * (y0 << 1)) >> 64));
  const auto ay2 =
      static_cast<std::int64_t>(((m >> 32) * (static_cast<std::uint64_t>(y0 * y0) >> 30)) >> 32);
  const std::int64_t y = (y0 * ((std::int64_t{3} << 30) - ay2)) >> 31;
  const auto residual1 = static_cast<std::int64_t>(m - s1 * s1);
  const auto step = static_cast<std::int64_t>((I128{residual1} * (y << 17)) >> 64);
  std::uint64_t r = ((s1 << 16) + static_cast<std::uint64_t>(step)) >> (shift / 2);
  auto rest = static_cast<std::int64_t>((bits << 32) - r * r);
  while (rest < 0) {
    --r;
    rest += static_cast<std::int64_t>(2 * r + 1);
  }
  while (rest > static_cast<std::int64_t>(2 * r)) {
    rest -= static_cast<std::int64_t>(2 * r + 1);
    ++r;
  }
  return static_cast<std::int64_t>(r);
}

}  // namespace refined_reciprocal

// ---- Operands ----

struct SplitMix64 {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
};

std::int64_t WithSign(std::uint64_t magnitude, bool negative) {
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

// Biased raw operand: edges of the range, powers of two, small raws and
// log-uniform magnitudes, each nudged by a few raws.
std::int64_t Operand(SplitMix64& g) {
  const std::uint64_t r = g.Next();
  const bool negative = (r & 1) != 0;
  const auto nudge = static_cast<std::int64_t>(g.Below(9)) - 4;
  switch (g.Below(10)) {
    case 0:
      return WithSign(g.Below(6), negative);  // 0, ±1 ...
    case 1:
      return WithSign((std::uint64_t{1} << 31) + nudge, negative);
    case 2:
      return WithSign((std::uint64_t{1} << 32) + nudge, negative);  // ±1.0
    case 3:
      return negative ? INT64_MIN + static_cast<std::int64_t>(g.Below(5))
                      : INT64_MAX - static_cast<std::int64_t>(g.Below(5));
    case 4:
      return WithSign((std::uint64_t{1} << g.Below(64)) + nudge, negative);
    case 5:
      return WithSign(std::uint64_t{1} << g.Below(64), negative);
    case 6:
      return static_cast<std::int64_t>(g.Next());  // anything
    default:
      return WithSign(g.Next() >> g.Below(64), negative);  // log-uniform
  }
}

// A pair whose product or quotient lands near a range edge.
void EdgePair(SplitMix64& g, std::int64_t& a, std::int64_t& b) {
  const U128 target = U128{1} << (g.Below(2) == 0 ? 63 : 64);
  const auto nudge = static_cast<std::int64_t>(g.Below(9)) - 4;
  std::uint64_t mb = (g.Next() >> g.Below(62)) | 1;
  if (g.Below(2) == 0) {
    // Product: |a| * |b| >> 32 near 2^63 or 2^64.
    const U128 ma = ((U128{target} << 32) / mb) + nudge;
    if (ma >= (U128{1} << 63) || ma == 0) mb = 1;
    a = WithSign(static_cast<std::uint64_t>(ma >= (U128{1} << 63) ? 1 : ma), g.Below(2) == 0);
  } else {
    // Quotient: |a| * 2^32 / |b| near 2^63 or 2^64.
    mb &= (std::uint64_t{1} << 31) - 1;
    if (mb == 0) mb = 1;
    const U128 ma = ((U128{mb} * target) >> 32) + nudge;
    a = WithSign(static_cast<std::uint64_t>(ma >= (U128{1} << 63) ? (U128{1} << 63) - 1 : ma),
                 g.Below(2) == 0);
  }
  b = WithSign(mb, g.Below(2) == 0);
}

// A raw whose root in Q31.32 sits next to a whole step: raw * 2^32 near s^2.
std::int64_t NearSquare(SplitMix64& g) {
  const U128 s = g.Next() >> (16 + g.Below(48));
  const U128 square = s * s;
  const auto raw =
      static_cast<std::int64_t>(square >> 32) + static_cast<std::int64_t>(g.Below(3)) - 1;
  return raw < 0 ? 0 : raw;
}

// Compares outcomes and tallies the expected ones, so a test can show that
// its operands reached every failure and every edge it is meant to cover.
struct Mismatches {
  int Count = 0;
  std::map<std::string, int> Seen;
  void Check(const char* what, std::int64_t a, std::int64_t b, const Outcome& got,
             const Outcome& expected) {
    const auto* raw = std::get_if<std::int64_t>(&expected);
    ++Seen[std::string(what) + " " +
           (raw == nullptr                     ? std::get<std::string>(expected)
            : *raw == INT64_MIN                ? "min"
            : *raw == INT64_MAX                ? "max"
            : *raw == std::int64_t{1} << 33    ? "two"
            : *raw == -(std::int64_t{1} << 32) ? "minus one"
                                               : "raw")];
    if (got == expected) return;
    if (++Count <= 12)
      ADD_FAILURE() << what << "(" << a << ", " << b << "): got " << Describe(got) << ", expected "
                    << Describe(expected);
  }

  void ExpectSeen(std::initializer_list<const char*> outcomes) const {
    for (const char* outcome : outcomes) {
      const auto found = Seen.find(outcome);
      EXPECT_GE(found == Seen.end() ? 0 : found->second, 20) << "operands rarely reach " << outcome;
    }
  }
};

constexpr int kPairs = 300000;

TEST(ScalarWideProperty, MultiplyAndDivideMatchTheReference) {
  SplitMix64 g{0x0123456789ABCDEFull};
  Mismatches mismatches;
  for (int i = 0; i < kPairs; ++i) {
    std::int64_t a, b;
    if (i % 4 == 3) {
      EdgePair(g, a, b);
    } else {
      a = Operand(g);
      b = Operand(g);
    }
    mismatches.Check("Multiply", a, b, Capture([&] { return ScalarWide::Multiply(a, b); }),
                     RefMultiply(a, b));
    mismatches.Check("Divide", a, b, Capture([&] { return ScalarWide::Divide(a, b, false); }),
                     RefDivide(a, b, false));
    mismatches.Check("SegmentDivide", a, b, Capture([&] { return ScalarWide::Divide(a, b, true); }),
                     RefDivide(a, b, true));
  }
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"Multiply raw", "Multiply min", "Multiply max",
                         "Multiply Overflow:Q31.32 product out of range",
                         "Multiply Overflow:Q31.32 result out of range", "Divide raw", "Divide min",
                         "Divide max", "Divide DivideByZero:Attempted to divide by zero.",
                         "Divide Overflow:Q31.32 quotient out of range",
                         "Divide Overflow:Q31.32 result out of range", "SegmentDivide raw",
                         "SegmentDivide two", "SegmentDivide minus one",
                         "SegmentDivide DivideByZero:Attempted to divide by zero."});
}

// The product's fast path rounds a negative product up by adding 2^32 - 1
// before its range check, so the cases that matter are fractions of either
// sign, a zero beside a negative factor, and products within a fraction of
// +-2^95 (the result's ends) and 2^96 (the product's), both signs.
TEST(ScalarWideProperty, MultiplyTruncatesTowardZeroUpToTheEndsOfTheRange) {
  constexpr std::int64_t kOne = std::int64_t{1} << 32;
  struct Case {
    std::int64_t A, B, Product;
  };
  for (const Case& c : std::initializer_list<Case>{
           {-1, 1, 0},
           {1, -1, 0},
           {-1, -1, 0},
           {0, -5, 0},
           {-5, 0, 0},
           {0, INT64_MIN, 0},
           {INT64_MIN, 0, 0},
           {-1, kOne, -1},
           {-(kOne + 1), 1, -1},
           {-(kOne + 1), kOne - 1, -(kOne - 1)},
           {kOne + 1, kOne - 1, kOne - 1},
           {-3 * kOne, kOne / 2, -3 * kOne / 2},
           {-kOne - kOne / 2, kOne + kOne / 2, -2 * kOne - kOne / 4},
           {INT64_MIN, kOne, INT64_MIN},
           {INT64_MIN, 1, -kOne / 2},
           {INT64_MIN + 1, -kOne, INT64_MAX},
           {INT64_MAX, -kOne, INT64_MIN + 1},
       }) {
    EXPECT_EQ(ScalarWide::Multiply(c.A, c.B), c.Product) << c.A << " * " << c.B;
  }
  EXPECT_EQ(Describe(Capture([] { return ScalarWide::Multiply(INT64_MAX, kOne + 1); })),
            Overflow("Q31.32 result out of range"));
  EXPECT_EQ(Describe(Capture([] { return ScalarWide::Multiply(INT64_MIN, -kOne); })),
            Overflow("Q31.32 result out of range"));
  EXPECT_EQ(Describe(Capture([] { return ScalarWide::Multiply(INT64_MIN, INT64_MIN); })),
            Overflow("Q31.32 product out of range"));

  SplitMix64 g{0x7E57ED6E5ull};
  Mismatches mismatches;
  for (int i = 0; i < 20000; ++i) {
    const U128 target = U128{1} << (i % 2 == 0 ? 95 : 96);
    const std::uint64_t ma = (g.Next() >> (1 + g.Below(40))) | 1;
    const U128 quotient = target / ma;
    if (quotient >= (U128{1} << 63)) continue;
    const auto mb = static_cast<std::int64_t>(quotient) + static_cast<std::int64_t>(g.Below(5)) - 2;
    if (mb <= 0) continue;
    for (const bool negativeA : {false, true})
      for (const bool negativeB : {false, true}) {
        const std::int64_t a = WithSign(ma, negativeA);
        const std::int64_t b = negativeB ? -mb : mb;
        mismatches.Check("Multiply", a, b, Capture([&] { return ScalarWide::Multiply(a, b); }),
                         RefMultiply(a, b));
      }
  }
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"Multiply raw", "Multiply min", "Multiply max",
                         "Multiply Overflow:Q31.32 product out of range",
                         "Multiply Overflow:Q31.32 result out of range"});
}

// Square is Multiply(a, a) with the sign work left out: the same raw or the
// same failure, random operands and those whose square crosses 2^95 (the
// result's limit) and 2^96 (the product's).
TEST(ScalarWideProperty, SquareMatchesTheReference) {
  SplitMix64 g{0x5EC0DD5EC0DD5EC0ull};
  Mismatches mismatches;
  const auto check = [&](std::int64_t a) {
    mismatches.Check("Square", a, a, Capture([&] { return ScalarWide::Square(a); }),
                     RefMultiply(a, a));
  };
  for (int i = 0; i < kPairs; ++i) check(Operand(g));
  // floor(sqrt(2^95)) and 2^48 with their neighbours, both signs.
  for (const std::int64_t edge : {std::int64_t{199032864766430}, std::int64_t{1} << 48})
    for (std::int64_t nudge = -40; nudge <= 40; ++nudge) {
      check(edge + nudge);
      check(-(edge + nudge));
    }
  for (const std::int64_t a : {INT64_MIN, INT64_MIN + 1, INT64_MAX, std::int64_t{0}}) check(a);
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"Square raw", "Square Overflow:Q31.32 product out of range",
                         "Square Overflow:Q31.32 result out of range"});
}

TEST(ScalarWideProperty, MultiplyDivideMatchesTheReference) {
  SplitMix64 g{0x2545F4914F6CDD1Dull};
  Mismatches mismatches;
  for (int i = 0; i < kPairs; ++i) {
    std::int64_t a, b;
    if (i % 4 == 3) {
      EdgePair(g, a, b);
    } else {
      a = Operand(g);
      b = Operand(g);
    }
    // Denominators near the product's high word exercise the overflow edge.
    std::int64_t d;
    if (g.Below(3) == 0) {
      const U128 product = U128{ScalarWide::Magnitude(a)} * ScalarWide::Magnitude(b);
      const auto high = static_cast<std::uint64_t>(product >> 64);
      const std::uint64_t m = high + g.Below(3);
      d = WithSign(m > (std::uint64_t{1} << 63) ? (std::uint64_t{1} << 63) : m, g.Below(2) == 0);
    } else {
      d = Operand(g);
    }
    mismatches.Check("MultiplyDivide", a, b,
                     Capture([&] { return ScalarWide::MultiplyDivide(a, b, d); }),
                     RefMultiplyDivide(a, b, d));
  }
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"MultiplyDivide raw", "MultiplyDivide min", "MultiplyDivide max",
                         "MultiplyDivide DivideByZero:Attempted to divide by zero.",
                         "MultiplyDivide Overflow:Q31.32 product quotient out of range",
                         "MultiplyDivide Overflow:Q31.32 result out of range"});
}

TEST(ScalarWideProperty, DivideClampedMatchesTheReference) {
  SplitMix64 g{0x9E3779B97F4A7C15ull};
  Mismatches mismatches;
  for (int i = 0; i < kPairs; ++i) {
    std::int64_t a, b;
    if (i % 4 == 3) {
      EdgePair(g, a, b);
    } else {
      a = Operand(g);
      b = Operand(g);
    }
    std::int64_t lower = -static_cast<std::int64_t>(ScalarWide::Magnitude(Operand(g)) >> 1);
    std::int64_t upper = static_cast<std::int64_t>(ScalarWide::Magnitude(Operand(g)) >> 1);
    switch (g.Below(8)) {
      case 0:
        lower = INT64_MIN;
        break;
      case 1:
        upper = INT64_MAX;
        break;
      case 2:
        lower = 0;
        break;
      case 3:
        upper = 0;
        break;
      case 4:  // one end on the wrong side of zero, or both close to it
        (g.Below(2) == 0 ? lower : upper) = WithSign(1 + g.Below(4), g.Below(2) == 0);
        break;
      default:
        break;
    }
    mismatches.Check("DivideClamped", a, b,
                     Capture([&] { return ScalarWide::DivideClamped(a, b, lower, upper); }),
                     RefDivideClamped(a, b, lower, upper));
  }
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"DivideClamped raw", "DivideClamped min", "DivideClamped max",
                         "DivideClamped DivideByZero:Attempted to divide by zero.",
                         "DivideClamped ArgumentOutOfRange:lower:Interval must contain zero"});
}

TEST(ScalarWideProperty, SqrtMatchesTheReference) {
  SplitMix64 g{0xD1B54A32D192ED03ull};
  Mismatches mismatches;
  for (int i = 0; i < kPairs; ++i) {
    const std::int64_t raw = i % 2 == 0 ? Operand(g) : NearSquare(g);
    mismatches.Check("Sqrt", raw, 0, Capture([&] { return ScalarWide::Sqrt(raw); }), RefSqrt(raw));
    // Sqrt64 is only defined from 2^32 up.
    const std::uint64_t n = ScalarWide::Magnitude(raw) | (std::uint64_t{1} << 32);
    const auto got = ScalarWide::Sqrt64(n);
    const auto expected = static_cast<std::uint64_t>(FloorSqrt(n));
    if (got != expected && ++mismatches.Count <= 12)
      ADD_FAILURE() << "Sqrt64(" << n << "): got " << got << ", expected " << expected;
  }
  EXPECT_EQ(mismatches.Count, 0);
  mismatches.ExpectSeen({"Sqrt raw", "Sqrt Arithmetic:Negative fixed sqrt"});
}

// Every raw from 0 to 2^20, the 2^20 raws below the maximum, each power of
// two and its neighbours, raws next to perfect squares at every magnitude
// and random raws of every bit length, each handed to check; returns how
// many were.
std::int64_t EachSqrtProbe(const std::function<void(std::int64_t)>& check) {
  std::int64_t checked = 0;
  const auto probe = [&](std::int64_t raw) {
    ++checked;
    check(raw);
  };
  for (std::int64_t raw = 0; raw <= (std::int64_t{1} << 20); ++raw) probe(raw);
  for (std::int64_t raw = INT64_MAX; raw > INT64_MAX - (std::int64_t{1} << 20); --raw) probe(raw);
  for (int bit = 0; bit < 63; ++bit)
    for (std::int64_t nudge = -64; nudge <= 64; ++nudge) {
      const std::int64_t raw = (std::int64_t{1} << bit) + nudge;
      if (raw >= 0) probe(raw);
    }
  SplitMix64 g{0x5A17C0DE5A17C0DEull};
  for (int i = 0; i < 1000000; ++i) {
    // s * s = raw * 2^32 within a few raws, for roots of every length.
    const U128 root = g.Next() >> (17 + g.Below(47));
    const auto near = static_cast<std::int64_t>((root * root) >> 32);
    for (std::int64_t nudge = -2; nudge <= 2; ++nudge)
      if (near + nudge >= 0) probe(near + nudge);
    probe(static_cast<std::int64_t>(g.Next() >> (1 + g.Below(63))));
  }
  return checked;
}

// The same root as each earlier one over every probe.
TEST(ScalarWideProperty, SqrtMatchesTheEarlierRoots) {
  const struct {
    const char* Name;
    std::int64_t (*Root)(std::int64_t);
  } earlier[] = {{"three-division root", three_divisions::Sqrt},
                 {"refined-reciprocal root", refined_reciprocal::Sqrt}};
  for (const auto& reference : earlier) {
    std::int64_t mismatches = 0;
    const std::int64_t checked = EachSqrtProbe([&](std::int64_t raw) {
      const std::int64_t got = ScalarWide::Sqrt(raw);
      const std::int64_t expected = reference.Root(raw);
      if (got != expected && ++mismatches <= 12)
        ADD_FAILURE() << "Sqrt(" << raw << "): got " << got << ", " << reference.Name << " "
                      << expected;
    });
    EXPECT_EQ(mismatches, 0) << reference.Name;
    EXPECT_GT(checked, 7000000);
  }
}

// The root's estimate is linear between table edges at m = j * 2^56 (m being
// the raw shifted up to [2^62, 2^64) by an even count): raws at and next to
// every edge, at every slice's middle where the line strays furthest, and
// next to the squares there, at every shift, against the exact floor.
TEST(ScalarWideProperty, SqrtAtEverySliceEdgeAndMiddle) {
  std::int64_t mismatches = 0;
  const auto check = [&](std::uint64_t m, int shift) {
    const std::uint64_t raw = m >> shift;
    if (raw > static_cast<std::uint64_t>(INT64_MAX)) return;
    const auto got = ScalarWide::Sqrt(static_cast<std::int64_t>(raw));
    const auto expected = static_cast<std::int64_t>(FloorSqrt(U128{raw} << 32));
    if (got != expected && ++mismatches <= 12)
      ADD_FAILURE() << "Sqrt(" << raw << "): got " << got << ", expected " << expected;
  };
  for (std::uint64_t j = 64; j < 256; ++j)
    for (int shift = 0; shift < 63; shift += 2)
      for (std::uint64_t nudge = 0; nudge < 8; ++nudge) {
        check((j << 56) + (nudge << shift), shift);
        if (j > 64) check((j << 56) - ((nudge + 1) << shift), shift);
        // Around the square next to the slice's middle.
        const std::uint64_t root = static_cast<std::uint64_t>(FloorSqrt(U128{(2 * j + 1)} << 55));
        check(root * root + ((nudge - 4) << shift), shift);
      }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace sim
