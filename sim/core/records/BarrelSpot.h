#pragma once
// One explosive barrel spot of a demolition room; a spot's index in the
// world's list is its identity.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BarrelSpot {
  Vec2 Position{};
  SimScalar Health{};  // 0: no barrel, or a spent one
  int FuseTick = 0;    // a destroyed barrel explodes then
  int RefillTick = 0;  // an exploded spot may be refilled from then
  int CueTick = 0;     // end of a refill cue

  // A barrel stands there, intact or burning.
  constexpr bool Solid() const noexcept { return Health > SimScalar::Zero || FuseTick > 0; }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Position", self.Position...);
    v("Health", self.Health...);
    v("FuseTick", self.FuseTick...);
    v("RefillTick", self.RefillTick...);
    v("CueTick", self.CueTick...);
  }

  friend constexpr bool operator==(const BarrelSpot&, const BarrelSpot&) = default;
};
static_assert(sizeof(BarrelSpot) == 40,
              "a field was added: list it in BarrelSpot::Fields, then update this size");

}  // namespace sim
