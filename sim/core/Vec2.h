#pragma once
// A point or direction of the ground plane. Every operation is built from the
// SimScalar operators, so products and quotients truncate per component and
// sums are overflow-checked.
#include <cstdint>

#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"

namespace sim {

struct Vec2 {
  SimScalar X{};
  SimScalar Y{};

  static const Vec2 Zero;

  constexpr Vec2() noexcept = default;
  constexpr Vec2(SimScalar x, SimScalar y) noexcept : X(x), Y(y) {}

  friend constexpr bool operator==(Vec2, Vec2) = default;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("X", self.X...);
    v("Y", self.Y...);
  }

  constexpr SimScalar LengthSquared() const {
    return SimScalar::FromRaw(ScalarWide::Square(X.Raw)) +
           SimScalar::FromRaw(ScalarWide::Square(Y.Raw));
  }

  // An axis-aligned vector skips the root, so its length is exact.
  SimScalar Length() const {
    if (X == SimScalar::Zero) return SimMath::Abs(Y);
    if (Y == SimScalar::Zero) return SimMath::Abs(X);
    return SimMath::Sqrt(LengthSquared());
  }

  Vec2 Normalized() const;
  // Normalized(), given this vector's Length().
  Vec2 NormalizedBy(SimScalar length) const;
  Vec2 ClampLength(SimScalar max) const;
  // ClampLength(max), given this vector's Length().
  Vec2 ClampLengthBy(SimScalar length, SimScalar max) const;
  // Length() <= limit and Length() < limit, without the root off the axes.
  bool LengthAtMost(SimScalar limit) const;
  bool LengthBelow(SimScalar limit) const;

  static SimScalar Distance(Vec2 a, Vec2 b);
  static constexpr SimScalar Dot(Vec2 a, Vec2 b) { return a.X * b.X + a.Y * b.Y; }

  // A quarter turn, the same turn as Obb::Across.
  constexpr Vec2 Perpendicular() const { return Vec2(-Y, X); }

  constexpr std::int32_t HashCode() const noexcept {
    const auto x = static_cast<std::uint32_t>(X.HashCode());
    const auto y = static_cast<std::uint32_t>(Y.HashCode());
    return static_cast<std::int32_t>((x * 397u) ^ y);
  }

  constexpr Vec2& operator+=(Vec2 b);
  constexpr Vec2& operator-=(Vec2 b);
  constexpr Vec2& operator*=(SimScalar s);
  constexpr Vec2& operator/=(SimScalar s);
};
static_assert(sizeof(Vec2) == 16,
              "a field was added: list it in Vec2::Fields, then update this size");

inline constexpr Vec2 Vec2::Zero = Vec2();

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return Vec2(a.X + b.X, a.Y + b.Y); }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return Vec2(a.X - b.X, a.Y - b.Y); }
constexpr Vec2 operator-(Vec2 a) { return Vec2(-a.X, -a.Y); }
constexpr Vec2 operator*(Vec2 a, SimScalar s) { return Vec2(a.X * s, a.Y * s); }
constexpr Vec2 operator*(SimScalar s, Vec2 a) { return Vec2(a.X * s, a.Y * s); }
constexpr Vec2 operator/(Vec2 a, SimScalar s) { return Vec2(a.X / s, a.Y / s); }

constexpr Vec2& Vec2::operator+=(Vec2 b) { return *this = *this + b; }
constexpr Vec2& Vec2::operator-=(Vec2 b) { return *this = *this - b; }
constexpr Vec2& Vec2::operator*=(SimScalar s) { return *this = *this * s; }
constexpr Vec2& Vec2::operator/=(SimScalar s) { return *this = *this / s; }

namespace detail {
// Below this length (about 1e-6) a vector has no usable direction.
inline constexpr SimScalar kMinDirectionLength = SimScalar::FromRaw(4294);
}  // namespace detail

inline Vec2 Vec2::NormalizedBy(SimScalar length) const {
  if (length > detail::kMinDirectionLength) return Vec2(X / length, Y / length);
  return Zero;
}

inline Vec2 Vec2::Normalized() const { return NormalizedBy(Length()); }

namespace detail {
// Whether a length off the axes, floor(sqrt(s * 2^32)) of its squared
// length s, is below the bound: exactly when s * 2^32 < bound^2.
inline bool RootBelow(SimScalar squared, std::uint64_t bound) {
  const ScalarWide::U128 wide = bound;
  return (static_cast<ScalarWide::U128>(squared.Raw) << 32) < wide * wide;
}
}  // namespace detail

inline bool Vec2::LengthAtMost(SimScalar limit) const {
  if (X == SimScalar::Zero || Y == SimScalar::Zero) return Length() <= limit;
  const SimScalar squared = LengthSquared();
  return limit >= SimScalar::Zero &&
         detail::RootBelow(squared, static_cast<std::uint64_t>(limit.Raw) + 1);
}

inline bool Vec2::LengthBelow(SimScalar limit) const {
  if (X == SimScalar::Zero || Y == SimScalar::Zero) return Length() < limit;
  const SimScalar squared = LengthSquared();
  return limit > SimScalar::Zero &&
         detail::RootBelow(squared, static_cast<std::uint64_t>(limit.Raw));
}

inline Vec2 Vec2::ClampLengthBy(SimScalar length, SimScalar max) const {
  if (length > max && length > detail::kMinDirectionLength) return *this * (max / length);
  return *this;
}

inline Vec2 Vec2::ClampLength(SimScalar max) const { return ClampLengthBy(Length(), max); }

inline SimScalar Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

}  // namespace sim
