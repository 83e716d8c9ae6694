#pragma once
// A ground hazard.
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/EnemyKind.h"

namespace sim {

struct HazardState {
  int Id = 0;
  HazardKind Kind{};
  EnemyKind DropEnemy{};  // the enemy an orbital drop brings
  int OwnerEnemyId = 0;   // 0 for none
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
  std::shared_ptr<HazardState> Clone() const {
    return std::shared_ptr<HazardState>(new HazardState(*this));
  }

  // Whether its kind deals damage on ticks rather than in one strike.
  bool Ticks() const noexcept;

 private:
  HazardState(const HazardState&) = default;
};

}  // namespace sim
