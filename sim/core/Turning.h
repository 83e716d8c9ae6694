#pragma once
// Turning a direction by degrees, as the enemy tick turns bodies and aims;
// shots, orbs, orbits and effect outlines turn the same way.
#include <array>
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::Turning {

// The turn limits and the full block turn come back call after call, so a
// world keeps the sine and cosine of recent angles. A pure function of the
// angle: nothing depends on what it holds, and a turn through it gives
// exactly what a turn without it gives.
class TurnCache {
 public:
  struct Turn {
    std::int64_t Degrees = 0;
    SimScalar Cos;
    SimScalar Sin;
  };

  TurnCache();
  const Turn& Of(SimScalar degrees);

 private:
  static constexpr std::size_t kSlots = 16;
  std::array<Turn, kSlots> _slots;
};

// Counter-clockwise by degrees.
Vec2 Rotate(TurnCache& cache, Vec2 direction, SimScalar degrees);
// from turned toward to by at most maxDegrees, normalised.
Vec2 TurnToward(TurnCache& cache, Vec2 from, Vec2 to, SimScalar maxDegrees);

// The same for a caller without a world at hand (a record's outline, a
// table built once): the angle's sine and cosine are worked out each call.
Vec2 Rotate(Vec2 direction, SimScalar degrees);
Vec2 TurnToward(Vec2 from, Vec2 to, SimScalar maxDegrees);

}  // namespace sim::Turning
