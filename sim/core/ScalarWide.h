#pragma once
// Magnitude arithmetic behind SimScalar's products, quotients and roots: work
// on unsigned magnitudes with a 128-bit intermediate, apply the sign last.
// Every result here is exact floor arithmetic on magnitudes, so any correct
// implementation gives the same bits; the x86-64 path only picks a faster
// instruction for the same floor division.
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "sim/core/ScalarErrors.h"

namespace sim::ScalarWide {

__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// floor(a / b) for any b but zero, at any integer width.
template <class T>
constexpr T FloorDivide(T a, T b) {
  const T q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr std::uint64_t Magnitude(std::int64_t value) noexcept {
  const auto bits = static_cast<std::uint64_t>(value);
  return value < 0 ? 0 - bits : bits;
}

constexpr std::int64_t Signed(std::uint64_t magnitude, bool negative) {
  if (negative) {
    if (magnitude <= kSignBit) return static_cast<std::int64_t>(0 - magnitude);
  } else if (magnitude < kSignBit) {
    return static_cast<std::int64_t>(magnitude);
  }
  detail::ThrowOverflow(detail::kResultOutOfRange);
}

constexpr int LeadingZeros(std::uint64_t value) noexcept { return std::countl_zero(value); }
constexpr int BitLength(std::uint64_t value) noexcept { return std::bit_width(value); }

// floor((high * 2^64 + low) / divisor); callers guarantee high < divisor, so
// the quotient fits one word.
constexpr std::uint64_t DivideWords(std::uint64_t high, std::uint64_t low,
                                    std::uint64_t divisor) noexcept {
  if (high == 0) return low / divisor;
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) {
    std::uint64_t quotient, remainder;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
  }
#endif
  return static_cast<std::uint64_t>(((U128{high} << 64) | low) / divisor);
}

// The product as the magnitudes define it: also the path that tells the two
// overflow failures apart.
constexpr std::int64_t MultiplyMagnitudes(std::int64_t a, std::int64_t b) {
  const U128 product = U128{Magnitude(a)} * Magnitude(b);
  if ((product >> 96) != 0) [[unlikely]]
    detail::ThrowOverflow(detail::kProductOutOfRange);
  return Signed(static_cast<std::uint64_t>(product >> 32), (a < 0) != (b < 0));
}

constexpr std::int64_t Multiply(std::int64_t a, std::int64_t b) {
  // One signed 128-bit product. Truncating toward zero is the floor of the
  // product plus 2^32 - 1 when the product is negative. The bias is read off
  // the product's high word rather than the operands' signs: the bits are the
  // same (the two differ only for a zero product, which stays zero), but the
  // operands' a ^ b had to stay alive beside the product, and its register
  // copies made the inlined multiply three instructions longer, up to a
  // quarter slower in a tight loop depending on where the loop fell. The
  // price is a bias that waits for the high word: a chain of dependent
  // products is two to three cycles longer a step. That floor over 2^32 fits
  // 64 bits exactly when the biased high word fits 32; anything else takes
  // the exact magnitude path.
  const I128 product = I128{a} * b;
  const auto productHigh = static_cast<std::int64_t>(product >> 64);
  const std::uint64_t bias = static_cast<std::uint64_t>(productHigh >> 63) >> 32;
  const std::uint64_t low = static_cast<std::uint64_t>(product) + bias;
  const auto high = productHigh + (low < bias);
  if (static_cast<std::int32_t>(high) == high) [[likely]]
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | (low >> 32));
  return MultiplyMagnitudes(a, b);
}

// Multiply(a, a): the square is never negative, so the floor is the
// quotient and only its size needs a check.
constexpr std::int64_t Square(std::int64_t a) {
  const I128 product = I128{a} * a;
  if ((static_cast<std::uint64_t>(product >> 64) >> 31) == 0) [[likely]]
    return static_cast<std::int64_t>(product >> 32);
  return MultiplyMagnitudes(a, a);
}

// The product held at the nearest end of the range instead of failing; equal
// to Multiply wherever Multiply has a result.
constexpr std::int64_t MultiplyHeld(std::int64_t a, std::int64_t b) {
  const U128 whole = (U128{Magnitude(a)} * Magnitude(b)) >> 32;
  const bool negative = (a < 0) != (b < 0);
  if (whole > U128{negative ? kSignBit : kSignBit - 1}) return negative ? INT64_MIN : INT64_MAX;
  return Multiply(a, b);
}

constexpr std::int64_t MultiplyDivide(std::int64_t a, std::int64_t b, std::int64_t denominator) {
  if (denominator == 0) [[unlikely]]
    detail::ThrowDivideByZero();
  const U128 product = U128{Magnitude(a)} * Magnitude(b);
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const std::uint64_t divisor = Magnitude(denominator);
  if (high >= divisor) [[unlikely]]
    detail::ThrowOverflow(detail::kProductQuotientOutOfRange);
  const bool negative = ((a < 0) != (b < 0)) != (denominator < 0);
  return Signed(DivideWords(high, static_cast<std::uint64_t>(product), divisor), negative);
}

// With segment set the quotient is clamped to [-1, 2] instead of failing.
constexpr std::int64_t Divide(std::int64_t a, std::int64_t b, bool segment) {
  if (b == 0) [[unlikely]]
    detail::ThrowDivideByZero();
  const std::uint64_t dividend = Magnitude(a);
  const std::uint64_t divisor = Magnitude(b);
  const bool negative = (a < 0) != (b < 0);
  if ((dividend >> 32) < divisor) [[likely]] {
    std::uint64_t quotient = DivideWords(dividend >> 32, dividend << 32, divisor);
    if (segment) {
      const std::uint64_t limit = negative ? std::uint64_t{1} << 32 : std::uint64_t{1} << 33;
      if (quotient > limit) quotient = limit;
    }
    return Signed(quotient, negative);
  }
  if (segment) return negative ? -(std::int64_t{1} << 32) : std::int64_t{1} << 33;
  detail::ThrowOverflow(detail::kQuotientOutOfRange);
}

constexpr std::int64_t DivideClamped(std::int64_t a, std::int64_t b, std::int64_t lower,
                                     std::int64_t upper) {
  if (b == 0) [[unlikely]]
    detail::ThrowDivideByZero();
  if (lower > 0 || upper < 0) [[unlikely]]
    detail::ThrowArgumentOutOfRange("lower", "Interval must contain zero");
  const std::uint64_t dividend = Magnitude(a);
  const std::uint64_t divisor = Magnitude(b);
  const bool negative = (a < 0) != (b < 0);
  if ((dividend >> 32) >= divisor) return negative ? lower : upper;
  std::uint64_t quotient = DivideWords(dividend >> 32, dividend << 32, divisor);
  const std::uint64_t limit = negative ? Magnitude(lower) : static_cast<std::uint64_t>(upper);
  if (quotient > limit) quotient = limit;
  return Signed(quotient, negative);
}

// Square-root seed table: entry i (512..2047) is ceil(32 * sqrt(i + 1)).
std::array<std::uint16_t, 2048> BuildSqrtSeed();
const std::array<std::uint16_t, 2048>& SqrtSeed();

// floor(sqrt(n)) for n >= 2^32.
std::uint64_t Sqrt64(std::uint64_t n);

// Raw square root: floor(sqrt(raw * 2^32)); fails for a negative raw.
std::int64_t Sqrt(std::int64_t raw);

}  // namespace sim::ScalarWide
