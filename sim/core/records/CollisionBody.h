#pragma once
// A moving circle handed to the collision calls. Callers keep reusable arrays
// of them and pass how many leading entries are valid.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::Collision {

struct Body {
  Vec2 Position{};
  SimScalar Radius{};

  constexpr Body() noexcept = default;
  constexpr Body(Vec2 position, SimScalar radius) noexcept : Position(position), Radius(radius) {}

  friend constexpr bool operator==(const Body&, const Body&) = default;
};

}  // namespace sim::Collision
