/*
 * Stuns an enemy by pushing back its stun end and next attack and reporting it, with two entry
 * points that share ApplyStun and differ only in the ability the event names.
 */
#include "sim/combat/EnemyStuns.h"

#include <algorithm>

#include "sim/core/SimEvent.h"
#include "sim/core/SimHooks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace sim::EnemyStuns {

void Stun(SimWorld& world, EnemyState& e, SimScalar seconds, int ownerId) {
  ApplyStun(world, e, seconds, ownerId, false);
}

void HeatShockStun(SimWorld& world, EnemyState& e, int ownerId, SimScalar seconds) {
  ApplyStun(world, e, seconds, ownerId, true);
}

void ApplyStun(SimWorld& world, EnemyState& e, SimScalar seconds, int ownerId, bool heatShock) {
  // The Warden and the element bosses ignore control.
  if (e.IsBoss() || EnemyKinds::IsFixture(e.Kind) || e.Ward > SimScalar::Zero) return;
  Hooks.Interrupt(world, e, AiTrigger::ControlDenied);
  // The later end wins, so stuns do not add up: with 50 ticks left, one of 30 changes nothing,
  // though the event still reports its seconds.
  e.StunEndTick = std::max(e.StunEndTick, world.Tick + Tuning::Ticks(seconds));
  e.NextAttackTick = std::max(e.NextAttackTick, e.StunEndTick);
  SimEvent event{.Type = SimEventType::EnemyStunned,
                 .Subject = e.Id,
                 .Other = 0,
                 .Position = e.Position,
                 .Amount = seconds};
  event.Ability = heatShock ? AbilityId::Inferno : AbilityId::None;
  // A negative owner is reported as 0.
  event.Owner = std::max(0, ownerId);
  world.Emit(event);
}

}  // namespace sim::EnemyStuns
