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

 private:
  PickupState(const PickupState&) = default;
};

}  // namespace sim
