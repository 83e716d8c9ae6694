#pragma once
// The shapes the simulation tests for overlap. None of them checks its fields:
// an inverted box, a non-unit axis or a negative radius is stored as given.
#include <concepts>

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

// Oriented rectangle: Axis is the unit direction of its length.
struct Obb {
  Vec2 Centre{};
  Vec2 Axis{};
  SimScalar HalfLength{};
  SimScalar HalfWidth{};

  constexpr Obb() noexcept = default;
  constexpr Obb(Vec2 centre, Vec2 axis, SimScalar halfLength, SimScalar halfWidth) noexcept
      : Centre(centre), Axis(axis), HalfLength(halfLength), HalfWidth(halfWidth) {}

  // The unit direction across the box.
  constexpr Vec2 Across() const { return Vec2(-Axis.Y, Axis.X); }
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
