#pragma once
// The shapes the simulation tests for overlap. None of them checks its fields:
// an inverted box, a non-unit axis or a negative radius is stored as given.
#include <concepts>
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

// Anything a player can stand in; a concept so that Box stays a plain value.
template <class T>
concept IStandZone = requires(const T& zone, Vec2 position) {
  { zone.Holds(position) } -> std::same_as<bool>;
};

// Axis-aligned rectangle from Min to Max.
struct Box {
  Vec2 Min{};
  Vec2 Max{};

  constexpr Box() noexcept = default;
  constexpr Box(Vec2 min, Vec2 max) noexcept : Min(min), Max(max) {}

  // The half size is the same truncated product on both sides, so an odd raw
  // size comes out one raw smaller.
  static constexpr Box FromCentre(Vec2 centre, Vec2 size) {
    return Box(centre - size * SimScalar::Decimal("0.5"),
               centre + size * SimScalar::Decimal("0.5"));
  }

  // All four edges inclusive.
  constexpr bool Holds(Vec2 position) const noexcept {
    return Min.X <= position.X && position.X <= Max.X && Min.Y <= position.Y && position.Y <= Max.Y;
  }
};

static_assert(IStandZone<Box>);

// Oriented rectangle: Axis is the unit direction of its length. The fields
// are set once, by the constructor, which also works out the box's bound.
struct Obb {
  // Raws around the centre; see Geometry::detail::OffObbBound.
  struct RawBound {
    std::int64_t MinX = INT64_MIN;
    std::int64_t MinY = INT64_MIN;
    std::int64_t MaxX = INT64_MAX;
    std::int64_t MaxY = INT64_MAX;
  };

  Vec2 Centre{};
  Vec2 Axis{};
  SimScalar HalfLength{};
  SimScalar HalfWidth{};

  constexpr Obb() noexcept = default;
  constexpr Obb(Vec2 centre, Vec2 axis, SimScalar halfLength, SimScalar halfWidth) noexcept
      : Centre(centre),
        Axis(axis),
        HalfLength(halfLength),
        HalfWidth(halfWidth),
        _bound(BoundOf(centre, axis, halfLength.Raw, halfWidth.Raw)) {}

  // The unit direction across the box.
  constexpr Vec2 Across() const { return Vec2(-Axis.Y, Axis.X); }

  constexpr const RawBound& Bound() const noexcept { return _bound; }

 private:
  // Centre +- E on each axis, E >= 2^32 (|ax| L + |ay| W) / s on x and the
  // same with ax, ay swapped on y, where s = ax^2 + ay^2 in raws. s is at least
  // 2^64 - 2^40 here, so 2^32 / s <= 2^-32 (1 + 2^-23): the shifts and the 2 take
  // up the rest. Boxes beyond the limits get the whole range, which tells
  // nothing; the zero box is one of them.
  static constexpr RawBound BoundOf(Vec2 centre, Vec2 axis, std::int64_t length,
                                    std::int64_t width) noexcept {
    __extension__ using UWide = unsigned __int128;
    constexpr std::int64_t kCentre = std::int64_t{1} << 43;
    constexpr std::int64_t kHalf = std::int64_t{1} << 44;
    constexpr std::int64_t kAxis = std::int64_t{1} << 33;
    const std::int64_t ax = axis.X.Raw;
    const std::int64_t ay = axis.Y.Raw;
    const std::int64_t cx = centre.X.Raw;
    const std::int64_t cy = centre.Y.Raw;
    if (length < 0 || width < 0 || length > kHalf || width > kHalf || ax > kAxis || ax < -kAxis ||
        ay > kAxis || ay < -kAxis || cx > kCentre || cx < -kCentre || cy > kCentre || cy < -kCentre)
      return {};
    const auto mx = static_cast<std::uint64_t>(ax < 0 ? -ax : ax);
    const auto my = static_cast<std::uint64_t>(ay < 0 ? -ay : ay);
    const UWide s = UWide{mx} * mx + UWide{my} * my;
    if (s < (UWide{1} << 64) - (UWide{1} << 40)) return {};
    const auto l = static_cast<std::uint64_t>(length);
    const auto w = static_cast<std::uint64_t>(width);
    const UWide px = UWide{mx} * l + UWide{my} * w;
    const UWide py = UWide{my} * l + UWide{mx} * w;
    const auto ex = static_cast<std::int64_t>((px >> 32) + (px >> 55) + 2);
    const auto ey = static_cast<std::int64_t>((py >> 32) + (py >> 55) + 2);
    return {cx - ex, cy - ey, cx + ex, cy + ey};
  }

  RawBound _bound{};
};

// Every point within Radius of the segment A-B; A = B makes a circle.
struct Capsule {
  Vec2 A{};
  Vec2 B{};
  SimScalar Radius{};

  constexpr Capsule() noexcept = default;
  constexpr Capsule(Vec2 a, Vec2 b, SimScalar radius) noexcept : A(a), B(b), Radius(radius) {}

  static constexpr Capsule Circle(Vec2 centre, SimScalar radius) noexcept {
    return Capsule(centre, centre, radius);
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("A", self.A...);
    v("B", self.B...);
    v("Radius", self.Radius...);
  }
};
static_assert(sizeof(Capsule) == 40,
              "a field was added: list it in Capsule::Fields, then update this size");

struct Circle {
  Vec2 Centre{};
  SimScalar Radius{};

  constexpr Circle() noexcept = default;
  constexpr Circle(Vec2 centre, SimScalar radius) noexcept : Centre(centre), Radius(radius) {}
};

}  // namespace sim
