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
  // The world's record pool resets a record by assigning a fresh one.
  EnemyDeliveryState& operator=(const EnemyDeliveryState&) = default;
  std::shared_ptr<EnemyDeliveryState> Clone() const {
    return std::shared_ptr<EnemyDeliveryState>(new EnemyDeliveryState(*this));
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("OwnerId", self.OwnerId...);
    v("TargetId", self.TargetId...);
    v("ReleaseTick", self.ReleaseTick...);
    v("ArrivalTick", self.ArrivalTick...);
    v("HitMask", self.HitMask...);
    v("Kind", self.Kind...);
    v("Origin", self.Origin...);
    v("Point", self.Point...);
    v("Element", self.Element...);
    v("Amount", self.Amount...);
  }

 private:
  EnemyDeliveryState(const EnemyDeliveryState&) = default;
};
static_assert(sizeof(EnemyDeliveryState) == 80,
              "a field was added: list it in EnemyDeliveryState::Fields, then update this size");

}  // namespace sim
