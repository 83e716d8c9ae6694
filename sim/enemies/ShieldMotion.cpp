/*
 * Sets each shield's offset: a swing's wind-up computes it afresh from the share of the wind-up
 * that has passed, and otherwise it creeps from its last value back to zero, except that a frozen
 * enemy's offset stays as it was.
 */
#include "sim/enemies/ShieldMotion.h"

#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ShieldMotion {

void Step(SimWorld& world) {
  for (const std::shared_ptr<EnemyState>& enemy : world.Enemies)
    if (enemy->Alive() && enemy->Shielded) Tick(world, *enemy);
}

void Tick(SimWorld& world, EnemyState& enemy) {
  if (!enemy.Shielded || enemy.IsFrozen(world.Tick)) return;
  const AiState& state = enemy.Ai;
  if (state.State.Attack == AiAttack::Swing && state.State.Stage == AiStage::WindUp) {
    // At least 1, so a wind-up of no length does not divide by zero.
    const int span = SimMath::Max(1, state.StateEndTick - state.StateStartTick);
    enemy.ShieldOffset =
        WindUpOffset(SimScalar(world.Tick - state.StateStartTick) / SimScalar(span));
    return;
  }
  // A shortened attack interval brings the shield back faster.
  const RoomSpec* spec = world.Run ? &world.Run->Current : nullptr;
  const int interval =
      SimMath::Max(1, ModifierEffects::AttackIntervalTicks(spec, world.Tick, enemy));
  // An interval cut from 60 ticks to 30 gives q = 2, which doubles the drift.
  const SimScalar q = SimScalar(enemy.AttackIntervalTicks) / SimScalar(interval);
  const SimScalar b = DriftRate * Tuning::TickSeconds * q;
  // Stopping at zero from either side keeps a long step from overshooting the rest position.
  if (enemy.ShieldOffset > SimScalar::Zero)
    enemy.ShieldOffset = SimMath::Max(SimScalar::Zero, enemy.ShieldOffset - b);
  else
    enemy.ShieldOffset = SimMath::Min(SimScalar::Zero, enemy.ShieldOffset + b);
}

SimScalar Smooth(SimScalar x) {
  const SimScalar t = SimMath::Clamp(x, SimScalar::Zero, SimScalar::One);
  return t * t * (SimScalar(3) - SimScalar(2) * t);
}

// The offset falls from 0 to -0.3 by phase 0.5, holds until 0.8, then ends at -0.3 + 0.7 = 0.4.
SimScalar WindUpOffset(SimScalar phase) {
  return -PullBack * Smooth(SimScalar(2) * phase) +
         Thrust * Smooth((phase - ThrustStart) / ThrustSpan);
}

}  // namespace sim::ShieldMotion
