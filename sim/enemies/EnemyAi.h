#pragma once
// How the enemy tick changes a regular enemy's state: entering a state,
// reacting to a trigger, picking and applying a locomotion stage, and testing
// whether the lane to a target is clear. The world's tick is the current tick.
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyTarget.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::EnemyAi {

// durationTicks below 0 asks for the row's default length; a caller-resolved
// row then throws InvalidOperationException.
void Enter(SimWorld& world, EnemyState& e, StateId next, int durationTicks);
// Clears the attack data when next belongs to an attack other than leaving's.
void Exit(EnemyState& e, StateId leaving, StateId next);
void ClearAttackData(EnemyState& e);
// Whether the state changed. Bosses route their own triggers: always false.
bool Interrupt(SimWorld& world, EnemyState& e, AiTrigger on);
// Asked for every enemy every tick, so defined here.
constexpr AiStage Locomotion(bool hasTarget, bool canWalk, bool retreat, bool closing) {
  if (hasTarget && canWalk && !retreat) return closing ? AiStage::Chase : AiStage::Idle;
  if (canWalk) return hasTarget ? AiStage::Retreat : AiStage::Wander;
  return AiStage::Idle;
}
void Locomote(SimWorld& world, EnemyState& e, AiStage stage);
bool LaneClear(const SimWorld& world, const EnemyState& e, const EnemyTarget& target);
// length is the target's distance as Vec2::Length gives it.
bool LaneClear(const SimWorld& world, const EnemyState& e, const EnemyTarget& target,
               SimScalar length);

}  // namespace sim::EnemyAi
