#pragma once
// A burst fired in the last few ticks.
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim {

struct RecentBurst {
  int Id = 0;
  sim::Element Element{};
  Capsule Shape{};
  SimScalar HitValue{};
  int FiredTick = 0;

  constexpr RecentBurst() noexcept = default;
  constexpr RecentBurst(int id, sim::Element element, Capsule shape, SimScalar hitValue,
                        int firedTick) noexcept
      : Id(id), Element(element), Shape(shape), HitValue(hitValue), FiredTick(firedTick) {}

};

}  // namespace sim
