#pragma once
// An enemy support delivery in flight: a heal, a bombardment or a shield wave.
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct EnemyDeliveryState {
  int Id = 0;
  int OwnerId = 0;
  int TargetId = 0;
  int ReleaseTick = 0;
  int ArrivalTick = 0;
  int HitMask = 0;
  EnemyDeliveryKind Kind = EnemyDeliveryKind::Heal;
  Vec2 Origin{};
  Vec2 Point{};
  sim::Element Element = sim::Element::None;
  SimScalar Amount{};

  EnemyDeliveryState() = default;
  std::shared_ptr<EnemyDeliveryState> Clone() const {
    return std::shared_ptr<EnemyDeliveryState>(new EnemyDeliveryState(*this));
  }

 private:
  EnemyDeliveryState(const EnemyDeliveryState&) = default;
};

}  // namespace sim
