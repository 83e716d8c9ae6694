#pragma once
// A hit an enemy, boss or hazard has queued on a player or an ice effigy this
// tick. The enemy reaction pass resolves the queue in order later in the same
// tick, deciding the reaction each hit takes part in.
#include <cstdint>
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"

namespace sim {

enum class AttackShape : std::int32_t {
  Burst = 0,  // a one-off strike
  Area = 1,   // a lasting area that hits repeatedly
};

// What follows a hit that lands.
enum class HitThen : std::int32_t {
  None = 0,
  Shove = 1,  // push away from ThenFrom
  Pull = 2,   // pull toward ThenFrom
};

struct PendingHit {
  std::shared_ptr<PlayerState> Target{};        // none for an effigy hit
  std::shared_ptr<EffigyState> TargetEffigy{};  // none for a player hit
  SimScalar Amount{};
  int SourceId = 0;
  sim::Element Element = sim::Element::None;
  bool Ticking = false;
  SimScalar Whole{};  // 0 when the hit is whole
  int SourceKey = 0;
  AttackShape Shape = AttackShape::Burst;
  PartnerSide Side = PartnerSide::Enemy;
  bool Tagged = false;
  ReactedState Tag = ReactedState::None;
  HitThen Then = HitThen::None;
  Vec2 ThenFrom{};
  SimScalar ThenPush{};
  AiAttack Cause = AiAttack::None;
};

}  // namespace sim
