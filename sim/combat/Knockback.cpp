/*
 * Turns a shove in metres into velocity on an enemy. FromPoint only works out a direction, and
 * Along applies the immunity check, the weight factor and the interrupt.
 */
#include "sim/combat/Knockback.h"

#include "sim/core/SimHooks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::Knockback {

namespace {
// Below this squared length the enemy stands on the point.
constexpr SimScalar kOnThePoint = SimScalar::FromRaw(4294);
}  // namespace

bool Immune(const EnemyState& enemy) {
  return enemy.IsBoss() || enemy.Ward > SimScalar::Zero || enemy.Kind == EnemyKind::Dummy ||
         EnemyKinds::IsFixture(enemy.Kind);
}

SimScalar Factor(const EnemyState& enemy) {
  return enemy.Heavy ? Tuning::HeavyMovementFactor : SimScalar::One;
}

void FromPoint(SimWorld& world, EnemyState& enemy, Vec2 point, SimScalar metres) {
  Vec2 dir = (enemy.Position - point).Normalized();
  // Without this fallback, Along could drop the shove for having a zero direction.
  if (dir.LengthSquared() < kOnThePoint) dir = Vec2(0, 1);
  Along(world, enemy, dir, metres);
}

void Along(SimWorld& world, EnemyState& enemy, Vec2 direction, SimScalar metres) {
  if (!enemy.Targetable() || metres <= SimScalar::Zero || direction == Vec2::Zero || Immune(enemy))
    return;
  const SimScalar m = metres * Factor(enemy);
  // Added to the current velocity, so several shoves in one tick combine.
  enemy.Velocity = enemy.Velocity + direction * (m * Tuning::KnockbackDecay);
  // Reached only when a shove was really applied, so immune enemies are not interrupted.
  Hooks.Interrupt(world, enemy, AiTrigger::Knockback);
}

}  // namespace sim::Knockback
