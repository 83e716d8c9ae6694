/*
 * Holds a number as a signed 64-bit count of 2^-32 steps and gives it the usual arithmetic and
 * ordering. Ints enter through the constructor, source decimals through Decimal and ready-made
 * counts through FromRaw; the operators then work on the raw counts and wrap the result again.
 * Compound assignments go through the binary operators, so both forms share one set of checks.
 */
#pragma once
// Q31.32 fixed point: the one number type of the simulation. Every operation
// is integer arithmetic with a fixed rounding rule so that every device gets
// the same bits; sums throw on overflow, products and quotients truncate
// toward zero.
#include <compare>
#include <cstdint>

#include "sim/core/ScalarWide.h"

namespace sim {

struct SimScalar {
  std::int64_t Raw = 0;

  // One whole unit in raw steps: 1.5 is stored as 6442450944.
  static constexpr std::int64_t Scale = std::int64_t{1} << 32;
  // Only declared here, because the type is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const SimScalar Zero, One, MinValue, MaxValue;

  constexpr SimScalar() noexcept = default;
  // Every int is exact; wider integers only enter as raw values.
  constexpr SimScalar(int value) noexcept : Raw(std::int64_t{value} * Scale) {}  // NOLINT
  // Without these deletions a long, double or bool would convert silently to int and lose its
  // range or fraction on the way in.
  SimScalar(long) = delete;
  SimScalar(long long) = delete;
  SimScalar(unsigned) = delete;
  SimScalar(unsigned long) = delete;
  SimScalar(float) = delete;
  SimScalar(double) = delete;
  SimScalar(bool) = delete;

  // Applies no scaling: FromRaw(1) is 2^-32, not 1.
  static constexpr SimScalar FromRaw(std::int64_t raw) noexcept {
    SimScalar s;
    s.Raw = raw;
    return s;
  }

  // An exact decimal written in source ("1.375", "-0.5"); a decimal that
  // Q31.32 cannot hold exactly fails to compile.
  static consteval SimScalar Decimal(const char* text);

  // Drops the fraction toward zero, so -1.5 gives -1. The quotient lies between -2^31 and 2^31 -
  // 1, so it fits an int for every raw value.
  constexpr explicit operator int() const noexcept { return static_cast<int>(Raw / Scale); }

  // The low 32 bits of Raw exclusive-or the high 32 bits.
  constexpr std::int32_t HashCode() const noexcept {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(Raw) ^
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(Raw) >> 32));
  }
  constexpr int CompareTo(SimScalar other) const noexcept {
    return Raw < other.Raw ? -1 : (Raw > other.Raw ? 1 : 0);
  }

  friend constexpr bool operator==(SimScalar, SimScalar) = default;
  friend constexpr auto operator<=>(SimScalar, SimScalar) = default;

  constexpr SimScalar& operator+=(SimScalar b);
  constexpr SimScalar& operator-=(SimScalar b);
  constexpr SimScalar& operator*=(SimScalar b);
  constexpr SimScalar& operator/=(SimScalar b);
};

inline constexpr SimScalar SimScalar::Zero = SimScalar::FromRaw(0);
inline constexpr SimScalar SimScalar::One = SimScalar::FromRaw(SimScalar::Scale);
inline constexpr SimScalar SimScalar::MinValue = SimScalar::FromRaw(INT64_MIN);
inline constexpr SimScalar SimScalar::MaxValue = SimScalar::FromRaw(INT64_MAX);

constexpr SimScalar operator+(SimScalar a, SimScalar b) {
  std::int64_t r;
  // Both operands share one scale, so the raw sum needs no rescaling, only the overflow check.
  if (__builtin_add_overflow(a.Raw, b.Raw, &r)) [[unlikely]]
    detail::ThrowOverflow();
  return SimScalar::FromRaw(r);
}

constexpr SimScalar operator-(SimScalar a, SimScalar b) {
  std::int64_t r;
  if (__builtin_sub_overflow(a.Raw, b.Raw, &r)) [[unlikely]]
    detail::ThrowOverflow();
  return SimScalar::FromRaw(r);
}

constexpr SimScalar operator-(SimScalar a) {
  // The most negative raw value has no positive counterpart in 64 bits.
  if (a.Raw == INT64_MIN) [[unlikely]]
    detail::ThrowOverflow();
  return SimScalar::FromRaw(-a.Raw);
}

constexpr SimScalar operator*(SimScalar a, SimScalar b) {
  return SimScalar::FromRaw(ScalarWide::Multiply(a.Raw, b.Raw));
}

constexpr SimScalar operator/(SimScalar a, SimScalar b) {
  return SimScalar::FromRaw(ScalarWide::Divide(a.Raw, b.Raw, false));
}

// Remainder with the sign of the dividend: the exact fixed-point remainder.
constexpr SimScalar operator%(SimScalar a, SimScalar b) {
  // Every raw value is a multiple of -1, and INT64_MIN % -1 would be undefined in C++, so this
  // case must not reach the division.
  if (b.Raw == -1) return SimScalar::Zero;
  if (b.Raw == 0) [[unlikely]]
    detail::ThrowDivideByZero();
  // Equal scales cancel, so the raw remainder is already in scale: -5.5 % 2 gives -1.5.
  return SimScalar::FromRaw(a.Raw % b.Raw);
}

// The operator throws before the assignment, so on overflow the left side keeps its value.
constexpr SimScalar& SimScalar::operator+=(SimScalar b) { return *this = *this + b; }
constexpr SimScalar& SimScalar::operator-=(SimScalar b) { return *this = *this - b; }
constexpr SimScalar& SimScalar::operator*=(SimScalar b) { return *this = *this * b; }
constexpr SimScalar& SimScalar::operator/=(SimScalar b) { return *this = *this / b; }

// Runs only in the compiler, where reaching a throw is a compile error. For "1.375" the whole part
// is 1 and the fraction 375/1000, giving raw 2^32 + 1610612736.
consteval SimScalar SimScalar::Decimal(const char* text) {
  using ScalarWide::U128;
  int i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  if (text[i] < '0' || text[i] > '9') throw "decimal needs a digit";
  U128 whole = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
    // Checked after each digit so that whole cannot wrap; 2^31 itself must pass here because
    // -2147483648 is valid.
    if (whole > (U128{1} << 31)) throw "decimal out of range";
  }
  U128 numerator = 0;
  U128 denominator = 1;
  if (text[i] == '.') {
    for (++i; text[i] >= '0' && text[i] <= '9'; ++i) {
      numerator = numerator * 10 + static_cast<unsigned>(text[i] - '0');
      denominator *= 10;
      // Allows 24 fraction digits and keeps numerator below 2^80, so the shift by 32 below fits in
      // 128 bits.
      if (denominator > U128{1} << 80) throw "too many digits";
    }
  }
  if (text[i] != '\0') throw "not a decimal";
  const U128 scaled = numerator << 32;
  // "0.5" passes, as 5 * 2^32 divides by 10; "0.1" leaves a remainder and is refused.
  if (scaled % denominator != 0) throw "decimal is not exact in Q31.32";
  const U128 magnitude = (whole << 32) + scaled / denominator;
  // The negative side reaches one step further, to 2^63, which is MinValue.
  if (negative ? magnitude > (U128{1} << 63) : magnitude >= (U128{1} << 63))
    throw "decimal out of range";
  return FromRaw(negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(magnitude))
                          : static_cast<std::int64_t>(magnitude));
}

}  // namespace sim
