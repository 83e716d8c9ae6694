#pragma once
// The simulation's maths on SimScalar. Everything is bit-exact: the constants
// are fixed raw values and every product truncates toward zero, so results
// are not exactly odd, even or periodic functions. Other code calls these
// through SimMath.
#include <cstdint>

#include "sim/core/ScalarErrors.h"
#include "sim/core/SimScalar.h"

namespace sim {

// How Round treats an exact half.
enum class MidpointRule : std::int32_t { ToEven = 0, AwayFromZero = 1 };

namespace SimScalarMath {

// The single-precision pi, not the exact one.
inline constexpr SimScalar Pi = SimScalar::FromRaw(0x3243F6C00);
inline constexpr SimScalar TwoPi = Pi * 2;
inline constexpr SimScalar HalfPi = Pi / 2;

inline constexpr const char kMinimumExceedsMaximum[] = "Minimum exceeds maximum";

constexpr SimScalar Min(SimScalar a, SimScalar b) noexcept { return a < b ? a : b; }
constexpr SimScalar Max(SimScalar a, SimScalar b) noexcept { return b < a ? a : b; }

// MinValue has no positive counterpart and fails with the overflow error.
constexpr SimScalar Abs(SimScalar x) { return x < SimScalar::Zero ? -x : x; }

constexpr int Sign(SimScalar x) noexcept { return x.Raw < 0 ? -1 : (x.Raw > 0 ? 1 : 0); }

constexpr SimScalar Clamp(SimScalar value, SimScalar min, SimScalar max) {
  if (max < min) [[unlikely]]
    detail::ThrowArgument("", kMinimumExceedsMaximum);
  return Min(Max(value, min), max);
}

// Toward minus infinity: -1.5 gives -2.
constexpr SimScalar Floor(SimScalar x) noexcept {
  return SimScalar::FromRaw(x.Raw & ~(SimScalar::Scale - 1));
}

// Fails for a value above 2147483647 that is not whole.
constexpr SimScalar Ceiling(SimScalar x) {
  const SimScalar floor = Floor(x);
  return floor == x ? x : floor + SimScalar::One;
}

// To the nearest whole number, halves by mode; fails when the whole number
// is outside the int range.
SimScalar Round(SimScalar x, MidpointRule mode);

inline SimScalar Sqrt(SimScalar x) { return SimScalar::FromRaw(ScalarWide::Sqrt(x.Raw)); }

// a * b, held at MinValue or MaxValue where it would leave the range.
constexpr SimScalar MultiplyHeld(SimScalar a, SimScalar b) {
  return SimScalar::FromRaw(ScalarWide::MultiplyHeld(a.Raw, b.Raw));
}

// a * b / denominator with one truncation.
constexpr SimScalar MultiplyDivide(SimScalar a, SimScalar b, SimScalar denominator) {
  return SimScalar::FromRaw(ScalarWide::MultiplyDivide(a.Raw, b.Raw, denominator.Raw));
}

// The quotient limited to [-1, 2] instead of failing: the form the segment
// and slab tests use.
constexpr SimScalar SegmentRatio(SimScalar numerator, SimScalar denominator) {
  return SimScalar::FromRaw(ScalarWide::Divide(numerator.Raw, denominator.Raw, true));
}

// The quotient clamped to [lower, upper], which must contain zero.
constexpr SimScalar IntervalRatio(SimScalar numerator, SimScalar denominator, SimScalar lower,
                                  SimScalar upper) {
  return SimScalar::FromRaw(
      ScalarWide::DivideClamped(numerator.Raw, denominator.Raw, lower.Raw, upper.Raw));
}

SimScalar Sin(SimScalar radians);
// Sin(radians + HalfPi); fails for an angle above MaxValue - HalfPi.
SimScalar Cos(SimScalar radians);
// The sine of a quarter-wave fraction in [0, 1], interpolated from the table.
SimScalar Lookup(SimScalar fraction);

// In [-Pi, Pi]; Atan2(0, 0) is 0.
SimScalar Atan2(SimScalar y, SimScalar x);
// The arc tangent of v in [0, 1], by a fixed odd polynomial.
SimScalar AtanUnit(SimScalar v);

}  // namespace SimScalarMath
}  // namespace sim
