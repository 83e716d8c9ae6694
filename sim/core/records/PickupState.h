/*
 * Holds one heal orb as plain values that Clone duplicates and Fields lists for generic code.
 */
#pragma once
// A heal orb lying in the room.
#include <memory>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct PickupState {
  int Id = 0;
  Vec2 Position{};
  int EndTick = 0;
  SimScalar HealFraction{};

  PickupState() = default;
  std::shared_ptr<PickupState> Clone() const {
    return std::shared_ptr<PickupState>(new PickupState(*this));
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("Position", self.Position...);
    v("EndTick", self.EndTick...);
    v("HealFraction", self.HealFraction...);
  }

 private:
  PickupState(const PickupState&) = default;
};
// Order counts as well as content: each int is padded to 8 bytes here, and placing the two side by
// side would make 32.
static_assert(sizeof(PickupState) == 40,
              "a field was added: list it in PickupState::Fields, then update this size");

}  // namespace sim
