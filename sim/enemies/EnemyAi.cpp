/*
 * Moves regular enemies between states and tests the lane to a target. Interrupt and Locomote
 * decide whether a change applies and then go through Enter, which resolves the length, lets Exit
 * clear old attack data and finally writes the new state. The lane tests change nothing and depend
 * on the attack row's lane guard.
 */
#include "sim/enemies/EnemyAi.h"

#include "sim/combat/Collision.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/EnemySystem.h"

namespace sim::EnemyAi {

namespace {

constexpr SimScalar kNoDistance = SimScalar::FromRaw(4294);  // 0.000001

bool IsLocomotion(AiStage stage) noexcept {
  return stage == AiStage::Idle || stage == AiStage::Chase || stage == AiStage::Wander ||
         stage == AiStage::Retreat;
}

}  // namespace

void Enter(SimWorld& world, EnemyState& e, StateId next, int durationTicks) {
  // The row lookup and the length check come first, so when either throws the enemy is still
  // unchanged.
  const StateRow& row = AiMachines::For(e.Kind).Row(next);
  if (durationTicks < 0) {
    if (row.Duration.Kind == DurationKind::Caller)
      throw InvalidOperationException(ToString(next) + " has a caller-resolved length");
    durationTicks = AiCore::DefaultTicks(row, 0, 1);
  }
  // Must run before Set, which overwrites the state being left.
  Exit(e, e.Ai.State, next);
  AiCore::Set(e.Ai, next, world.Tick, durationTicks);
}

void Exit(EnemyState& e, StateId leaving, StateId next) {
  // Stages of one attack share its data, so moving between them keeps it. Returning to a state
  // without an attack keeps it too; it is cleared when a different attack starts.
  if (next.Attack != AiAttack::None && next.Attack != leaving.Attack) ClearAttackData(e);
}

void ClearAttackData(EnemyState& e) {
  e.AttackOrigin = Vec2::Zero;
  e.AttackDirection = Vec2::Zero;
  e.AttackPoint = Vec2::Zero;
  e.AttackTargetId = 0;
  e.RushHits = 0;
}

bool Interrupt(SimWorld& world, EnemyState& e, AiTrigger on) {
  if (e.IsBoss()) return false;
  const AiMachine& machine = AiMachines::For(e.Kind);
  if (!machine.Has(e.Ai.State)) return false;
  StateId to;
  if (!machine.TryInterrupt(e.Ai.State, on, to)) return false;
  // The old stage picks the cleanup, so this has to happen before Enter replaces it. Death skips
  // the cleanup.
  if (on != AiTrigger::Death) {
    const AiStage stage = e.Ai.State.Stage;
    if (stage == AiStage::Rush || stage == AiStage::Dash)
      EnemySystem::StopRush(world, e);
    else if (stage == AiStage::WindUp)
      EnemySystem::CancelWindUp(world, e);
  }
  Enter(world, e, to, -1);
  return true;
}

void Locomote(SimWorld& world, EnemyState& e, AiStage stage) {
  const StateId current = e.Ai.State;
  if (current.Attack != AiAttack::None) return;
  // Staying in the same stage returns early, as entering it again would restart its start and end
  // ticks. A stage outside locomotion is left to run its course.
  if (stage == current.Stage || !IsLocomotion(current.Stage)) return;
  Enter(world, e, StateId(stage), -1);
}

namespace {

bool ClearOf(const SimWorld& world, const EnemyState& e, const EnemyTarget& target, LaneGuard lane,
             SimScalar length) {
  const Vec2 d = target.Position - e.Position;
  // Guards the division below; a target this close counts as clear.
  if (length <= kNoDistance) return true;
  const Vec2 dir = d / length;
  const bool shot = lane == LaneGuard::Shot;
  const SimScalar radius = shot ? Tuning::ShotRadius : e.Radius;
  const Vec2 start = shot ? e.Position + dir * e.Radius : e.Position;
  const SimScalar reach = target.Radius + radius;
  // Already touching at the start. Without this the end point would lie behind the start and the
  // sweep would run backwards.
  if ((start - target.Position).LengthAtMost(reach)) return true;
  Vec2 stop;
  // The sweep ends where the two circles touch. A body of radius 0.5 and a target of radius 0.5 at
  // distance 5 give a sweep from 0 to 4, so walls beyond the contact point don't count.
  return !Collision::SweepHitsWall(*world.Room(), start, target.Position - dir * reach, radius,
                                   stop, false);
}

}  // namespace

// Measures the distance only once the attack turns out to have a lane guard.
bool LaneClear(const SimWorld& world, const EnemyState& e, const EnemyTarget& target) {
  const LaneGuard lane = AiMachines::For(e.Kind).Attack(AiAttacks::Of(e.Attack)).Lane;
  if (lane == LaneGuard::None) return true;
  return ClearOf(world, e, target, lane, (target.Position - e.Position).Length());
}

bool LaneClear(const SimWorld& world, const EnemyState& e, const EnemyTarget& target,
               SimScalar length) {
  const LaneGuard lane = AiMachines::For(e.Kind).Attack(AiAttacks::Of(e.Attack)).Lane;
  if (lane == LaneGuard::None) return true;
  return ClearOf(world, e, target, lane, length);
}

}  // namespace sim::EnemyAi
