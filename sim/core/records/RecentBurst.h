/*
 * Holds one burst as a freely copyable value, so Partner can keep its own copy instead of a
 * pointer.
 */
#pragma once
// A burst fired in the last few ticks.
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim {

struct RecentBurst {
  int Id = 0;
  // Qualified because the member takes the type's own name.
  sim::Element Element{};
  Capsule Shape{};
  SimScalar HitValue{};
  int FiredTick = 0;

  // Must stay constexpr: Partner::None and Partner::Frost are compile-time constants that contain
  // a RecentBurst.
  constexpr RecentBurst() noexcept = default;
  constexpr RecentBurst(int id, sim::Element element, Capsule shape, SimScalar hitValue,
                        int firedTick) noexcept
      : Id(id), Element(element), Shape(shape), HitValue(hitValue), FiredTick(firedTick) {}

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("Element", self.Element...);
    v("Shape", self.Shape...);
    v("HitValue", self.HitValue...);
    v("FiredTick", self.FiredTick...);
  }
};
static_assert(sizeof(RecentBurst) == 64,
              "a field was added: list it in RecentBurst::Fields, then update this size");

}  // namespace sim
