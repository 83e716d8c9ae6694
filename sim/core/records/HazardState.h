#pragma once
// A ground hazard.
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

struct HazardState {
  int Id = 0;
  HazardKind Kind{};
  EnemyKind DropEnemy{};       // the enemy an orbital drop brings
  int OwnerEnemyId = 0;        // 0 for none
  bool ChargePending = false;  // a storm trail still following its charger
  Vec2 Position{};
  SimScalar Radius{};
  int LiveTick = 0;
  int EndTick = 0;
  int NextDamageTick = 0;
  Vec2 SegmentEnd{};
  int AppearTick = 0;
  SimScalar Damage{};

  HazardState() = default;
  // The world's record pool resets a record by assigning a fresh one.
  HazardState& operator=(const HazardState&) = default;
  std::shared_ptr<HazardState> Clone() const {
    return std::shared_ptr<HazardState>(new HazardState(*this));
  }

  // Whether its kind deals damage on ticks rather than in one strike.
  bool Ticks() const noexcept;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("Kind", self.Kind...);
    v("DropEnemy", self.DropEnemy...);
    v("OwnerEnemyId", self.OwnerEnemyId...);
    v("ChargePending", self.ChargePending...);
    v("Position", self.Position...);
    v("Radius", self.Radius...);
    v("LiveTick", self.LiveTick...);
    v("EndTick", self.EndTick...);
    v("NextDamageTick", self.NextDamageTick...);
    v("SegmentEnd", self.SegmentEnd...);
    v("AppearTick", self.AppearTick...);
    v("Damage", self.Damage...);
  }

 private:
  HazardState(const HazardState&) = default;
};
static_assert(sizeof(HazardState) == 96,
              "a field was added: list it in HazardState::Fields, then update this size");

}  // namespace sim
