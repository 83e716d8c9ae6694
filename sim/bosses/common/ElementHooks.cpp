/*
 * Fills a table of hooks that answer for a boss's body from its fight record. Each body question
 * first looks the record up through BossRules::StateOf, and an enemy without one gets the plain
 * answer: not invulnerable, not staggered, floor zero. The two floors split by damage kind,
 * HealthFloor following the phase lines and StatusFloor the death rule alone.
 */
#include "sim/bosses/common/ElementHooks.h"

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/BossTiers.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ElementHooks {

namespace {

// Only the Lich's arena has the grave pillars; its own entry says so.
void Begin(SimWorld& world, EnemyKind kind, int floor, Vec2 seat, int encounter) {
  BossSystem::Begin(world, kind, floor, seat, encounter, false);
}

// Dereferences world.Boss, so the record must already be in place when this hook runs.
void Restored(SimWorld& world) { BossSystem::Reserve(world, *world.Boss); }

bool Invulnerable(const SimWorld& world, const EnemyState& enemy) {
  const BossState* state = BossRules::StateOf(world, enemy);
  return state != nullptr && state->Untouchable(world.Tick);
}

// Blind and Freeze are refused at all times, other statuses just while the body is invulnerable.
bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status) {
  return status == StatusKind::Blind || status == StatusKind::Freeze || Invulnerable(world, enemy);
}

bool Staggered(const SimWorld& world, const EnemyState& enemy) {
  const BossState* state = BossRules::StateOf(world, enemy);
  return state != nullptr && state->Staggered(world.Tick);
}

SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy) {
  const BossState* state = BossRules::StateOf(world, enemy);
  if (state == nullptr) return SimScalar::Zero;
  SimScalar line = SimScalar::Zero;
  switch (state->Phase) {
    case BossPhase::Rising:
      return SimScalar::Zero;
    case BossPhase::One:
      line = enemy.MaxHealth * Tuning::PhaseLine2;
      break;
    case BossPhase::Two:
      line = enemy.MaxHealth * Tuning::PhaseLine3;
      break;
    case BossPhase::Three:
      break;
  }
  // Phases One and Two stop at the next phase's health line: with 1000 health and a line of 0.6,
  // phase One can't go below 600. Phase Three leaves the line at zero and falls through to the
  // death rule, as does a line tuned to zero.
  if (line > SimScalar::Zero) return line;
  return BossTiers::DeathFloor(state->Encounter, BossRules::PhaseIndex(state->Phase),
                               state->UltimateDone);
}

SimScalar StatusFloor(const SimWorld& world, const EnemyState& enemy) {
  const BossState* state = BossRules::StateOf(world, enemy);
  if (state == nullptr || state->Phase == BossPhase::Rising) return SimScalar::Zero;
  return BossTiers::DamageFloor(state->Encounter, BossRules::PhaseIndex(state->Phase),
                                DamageGroup::Status);
}

}  // namespace

BossHooks Shared() {
  BossHooks hooks;
  hooks.Begin = Begin;
  hooks.End = BossSystem::End;
  hooks.Restored = Restored;
  hooks.Row = BossAi::Row;
  hooks.Untouchable = BossAi::Untouchable;
  hooks.AttackEnd = BossAi::AttackEnd;
  hooks.Damaged = BossSystem::DamageTaken;
  hooks.Invulnerable = Invulnerable;
  hooks.Ignores = Ignores;
  hooks.Staggered = Staggered;
  hooks.HealthFloor = HealthFloor;
  hooks.StatusFloor = StatusFloor;
  return hooks;
}

}  // namespace sim::ElementHooks
