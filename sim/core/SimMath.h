#pragma once
// The maths facade the whole simulation calls: the SimScalar functions of
// SimScalarMath plus the same small helpers for int and int64.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/SimScalarMath.h"

namespace sim::SimMath {

inline constexpr int TableSize = 4096;
inline constexpr SimScalar Pi = SimScalarMath::Pi;
inline constexpr SimScalar TwoPi = SimScalarMath::TwoPi;
inline constexpr SimScalar HalfPi = SimScalarMath::HalfPi;

using SimScalarMath::Abs;
using SimScalarMath::Atan2;
using SimScalarMath::Ceiling;
using SimScalarMath::Clamp;
using SimScalarMath::Cos;
using SimScalarMath::Floor;
using SimScalarMath::IntervalRatio;
using SimScalarMath::Max;
using SimScalarMath::Min;
using SimScalarMath::MultiplyDivide;
using SimScalarMath::MultiplyHeld;
using SimScalarMath::Round;
using SimScalarMath::SegmentRatio;
using SimScalarMath::Sign;
using SimScalarMath::Sin;
using SimScalarMath::Sqrt;

constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }
constexpr std::int64_t Min(std::int64_t a, std::int64_t b) noexcept { return a < b ? a : b; }
constexpr std::int64_t Max(std::int64_t a, std::int64_t b) noexcept { return a > b ? a : b; }

// Unchecked: the most negative int comes back unchanged.
constexpr int Abs(int x) noexcept {
  return x < 0 ? static_cast<int>(0u - static_cast<unsigned>(x)) : x;
}

constexpr int Sign(int x) noexcept { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

constexpr int Clamp(int value, int min, int max) {
  if (min > max) [[unlikely]]
    detail::ThrowArgument("", SimScalarMath::kMinimumExceedsMaximum);
  if (value < min) return min;
  return value < max ? value : max;
}

}  // namespace sim::SimMath
