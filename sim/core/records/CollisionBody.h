#pragma once
// A moving circle handed to the collision calls. Callers keep reusable arrays
// of them and pass how many leading entries are valid.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct CollisionBody {
  Vec2 Position{};
  SimScalar Radius{};

  constexpr CollisionBody() noexcept = default;
  constexpr CollisionBody(Vec2 position, SimScalar radius) noexcept
      : Position(position), Radius(radius) {}

  friend constexpr bool operator==(const CollisionBody&, const CollisionBody&) = default;
};

}  // namespace sim
