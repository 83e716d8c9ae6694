/*
 * Takes an enemy's attack from the start of its wind-up to the strike or the cancellation.
 * StartWindUp fixes origin, direction and target on the enemy, AimCharge may keep turning a
 * charge, and Strike reads those stored values instead of choosing a target again. Strike either
 * hands over to a dash, rush or flight, or resolves the attack at once through shots, deliveries,
 * a shield wave or a shape test. Damage uses the multiplier that CommitAttack stores at the top of
 * Strike.
 */
#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/EliteHazards.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/DemolitionAttacks.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/EnemyTargets.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim::EnemySystem {

void StartWindUp(SimWorld& world, EnemyState& e, const EnemyTarget& target) {
  const Vec2 dir = (target.Position - e.Position).Normalized();
  // A wind-up lasts at least one tick, even if the room's modifiers shorten it to nothing.
  EnemyAi::Enter(world, e, StateId(AiAttacks::Of(e.Attack), AiStage::WindUp),
                 SimMath::Max(1, detail::WindUpTicks(world, e)));
  e.AttackOrigin = e.Position;
  // A swing follows the current facing, and so does any attack whose target stands exactly on the
  // enemy, where no direction exists.
  e.AttackDirection = e.Attack == AttackKind::Swing || dir == Vec2::Zero ? e.Facing : dir;
  e.AttackTargetId = target.Id;
  // A taunt is used up by the first wind-up aimed at the taunter.
  if (e.TauntTargetId == target.Id) e.TauntTargetId = 0;
  if (e.Attack == AttackKind::Leap || e.Attack == AttackKind::Bombard) {
    // The landing point can differ from the target's position, so the direction is taken again
    // toward the point itself.
    e.AttackPoint = EnemyAttacks::LandingPoint(*world.Room(), target.Position, e.Radius);
    const Vec2 toPoint = (e.AttackPoint - e.Position).Normalized();
    if (toPoint != Vec2::Zero) e.AttackDirection = toPoint;
  } else if (e.Attack == AttackKind::Charge) {
    EnemyBodies::UpdateChargeEndpoint(world, e);
  }
  // The amount is the wind-up's length in seconds, read from the state end tick, so this must
  // follow Enter.
  world.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                      .Subject = e.Id,
                      .Other = target.Id,
                      .Position = e.AttackOrigin,
                      .Amount = SimScalar(e.Ai.StateEndTick - world.Tick) * Tuning::TickSeconds});
}

bool AimCharge(SimWorld& world, EnemyState& e) {
  // The aim freezes for the last ticks of the wind-up. With an end tick of 100 and a lock of 10,
  // turning stops from tick 90 on.
  if (world.Tick >= e.Ai.StateEndTick - EnemyAttacks::ChargeLockTicks(e)) return false;
  const EnemyTarget target = EnemyTargets::Find(world, e.AttackTargetId);
  if (target.IsNone()) return false;
  // The aim is measured from the stored origin, not from the enemy's present position.
  const Vec2 toward = (target.Position - e.AttackOrigin).Normalized();
  if (toward == Vec2::Zero) return false;
  // The turn is capped per tick, so a fast target can outrun the aim. The endpoint depends on the
  // new direction and is updated after it.
  e.AttackDirection = Turning::TurnToward(world.Query.Turns, e.AttackDirection, toward,
                                          Tuning::ChargeAimTurnRate * Tuning::TickSeconds);
  EnemyBodies::UpdateChargeEndpoint(world, e);
  return true;
}

bool DamagePlayer(SimWorld& world, PlayerState& player, const EnemyState& e) {
  return PlayerSystem::Damage(world, player, e.AttackDamage * e.AttackMultiplier, e.Id,
                              DamageGroup::Direct, Element::None, ReactedState::None, false);
}

void DamageEffigy(SimWorld& world, EffigyState& effigy, EnemyState& e) {
  EffigySystem::Deal(world, effigy, &e, e.AttackDamage * e.AttackMultiplier, 0);
}

void HitAimedEffigy(SimWorld& world, EnemyState& e) {
  Demolition::EnemyAttack(world, e);
  EffigyState* effigy = world.FindEffigy(e.AttackTargetId);
  // Being aimed at is not enough: the effigy must still be touched by the attack's shape.
  if (effigy != nullptr &&
      EnemyAttacks::Hits(e, world.Tick, effigy->Position, Tuning::EffigyRadius))
    DamageEffigy(world, *effigy, e);
}

void HitAllInShape(SimWorld& world, EnemyState& e) {
  for (std::size_t p = 0; p < world.Players.size(); ++p) {
    PlayerState& player = *world.Players[p];
    if (player.Alive() && EnemyAttacks::Hits(e, world.Tick, player.Position, Tuning::PlayerRadius))
      DamagePlayer(world, player, e);
  }
  HitAimedEffigy(world, e);
}

void Strike(SimWorld& world, EnemyState& e, std::vector<PendingHit>& hits) {
  const AiAttack attack = AiAttacks::Of(e.Attack);
  // Mending skips CommitAttack, so a mender's empower is not spent on a heal.
  if (e.Attack != AttackKind::Mend) {
    EnemySupportSystem::CommitAttack(world, e);
    // These three leave before the cooldown, the attack event and the return to Idle below, none
    // of which is set here for them.
    switch (e.Attack) {
      case AttackKind::Lunge:
        StartDash(world, e);
        return;
      case AttackKind::Charge:
        StartRush(world, e);
        return;
      case AttackKind::Leap:
        TakeOff(world, e);
        return;
      default:
        break;
    }
  }
  // The active stage is entered and left within this call, as the attack resolves at once.
  EnemyAi::Enter(world, e, StateId(attack, AiStage::Active), -1);
  e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
  world.Emit(SimEvent{.Type = SimEventType::EnemyAttacked,
                      .Subject = e.Id,
                      .Other = e.AttackTargetId,
                      .Position = e.AttackOrigin},
             EnemyAttacks::StrikeOf(e, world.Tick));
  switch (e.Attack) {
    case AttackKind::Spit:
      // The shot starts at the edge of the body, one radius along the aim.
      world.FireShot(e.Id, e.AttackOrigin + e.AttackDirection * e.Radius, e.AttackDirection,
                     e.AttackDamage * e.AttackMultiplier, e.AttackTargetId);
      break;
    case AttackKind::Bombard:
      EnemySupportSystem::ReleaseBombardment(world, e);
      break;
    case AttackKind::Mend:
      EnemySupportSystem::ReleaseHeal(world, e);
      break;
    default:
      // An elemental Shielder sends a wave in place of the direct hit, so neither the shape test
      // nor the slam runs.
      if (e.Kind == EnemyKind::Shielder && e.ElementalAffinity != Element::None) {
        ShieldWaveSystem::Release(world, e, hits);
        break;
      }
      HitAllInShape(world, e);
      EliteHazards::Slam(world, e);
      break;
  }
  EnemyAi::Enter(world, e, StateId::Idle, -1);
}

// A cancelled attack costs the same cooldown as a struck one. The AI state is not changed here, so
// that is left to the caller.
void CancelWindUp(SimWorld& world, EnemyState& e) {
  e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
  world.Emit(
      SimEvent{.Type = SimEventType::TelegraphCancelled, .Subject = e.Id, .Position = e.Position});
}

}  // namespace sim::EnemySystem
