/*
 * Turns the attack named in an enemy kind's catalog entry into the table of states that Step runs
 * the enemy by. Build lays down the standing and walking rows, then the wind-up, the stages that
 * carry out the attack, and Dead; small helpers fill one row each. AttackFor lists the attack's
 * stages a second time, so its switch and the one in Build must name the same stages for each
 * attack kind.
 */
#include "sim/enemies/EnemyMachines.h"

#include <vector>

#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EnemyMachines {

namespace {

constexpr Interrupt ToIdle(AiTrigger on) noexcept { return Interrupt{on, StateId::Idle}; }
constexpr Interrupt DeathToDead{AiTrigger::Death, Dead};

// Death is left out because Moving adds that interrupt to every row it builds.
constexpr Interruptible Breakable =
    Interruptible::Knockback | Interruptible::Moved | Interruptible::Taunt | Interruptible::Control;

bool Has(Interruptible set, Interruptible flag) noexcept { return HasAny(set & flag); }

// Props that only stand: no attacks and no interrupts.
bool IsProp(EnemyKind kind) noexcept {
  return kind == EnemyKind::Dummy || kind == EnemyKind::Anvil || kind == EnemyKind::Tome;
}

// Ranged and support attackers back away from a target that comes too close.
bool Retreats(AttackKind attack) noexcept {
  return attack == AttackKind::Spit || attack == AttackKind::Leap || attack == AttackKind::Charge ||
         attack == AttackKind::Bombard || attack == AttackKind::Mend;
}

StateRow WindUpRow(AttackKind kind, AiAttack a) {
  StateRow row;
  row.Id = StateId(a, AiStage::WindUp);
  row.Duration = StateDuration::Caller();
  // Step copies a swing's facing into its attack direction during the wind-up, so turning here
  // aims the blow.
  row.Can = kind == AttackKind::Swing ? Can::Turn : Can::None;
  row.Targeted = true;
  // Step tests held denials against this, so losing only Move leaves the wind-up running.
  row.Needs = Can::Attack;
  // Knockback and Moved are absent: a shoved or pulled enemy keeps winding up, and Step shifts the
  // attack along with it.
  row.Interrupts = {ToIdle(AiTrigger::Taunt), ToIdle(AiTrigger::ControlDenied), DeathToDead};
  return row;
}

// A fixed or open stage that only death breaks.
StateRow StillRow(AiAttack a, AiStage stage, StateDuration duration) {
  StateRow row;
  row.Id = StateId(a, stage);
  row.Duration = std::move(duration);
  row.Can = Can::None;
  row.Targeted = true;
  row.Interrupts = {DeathToDead};
  return row;
}

// No interrupt leads out of this row; Step itself enters Idle when it finds a living enemy here.
StateRow DeadRow() {
  StateRow row;
  row.Id = Dead;
  row.Duration = StateDuration::Open();
  row.Can = Can::None;
  row.Targeted = false;
  return row;
}

AttackRow AttackFor(AttackKind kind, AiAttack a) {
  AttackRow row;
  row.Attack = a;
  switch (kind) {
    case AttackKind::Lunge:
      row.Stages = {AiStage::WindUp, AiStage::Dash};
      break;
    case AttackKind::Charge:
      row.Stages = {AiStage::WindUp, AiStage::Rush};
      break;
    case AttackKind::Leap:
      row.Stages = {AiStage::WindUp, AiStage::Airborne, AiStage::Recovery};
      break;
    case AttackKind::Slam:
    case AttackKind::Spit:
    case AttackKind::Swing:
    case AttackKind::Bombard:
    case AttackKind::Mend:
      row.Stages = {AiStage::WindUp, AiStage::Active};
      break;
  }
  const bool travels =
      kind == AttackKind::Lunge || kind == AttackKind::Charge || kind == AttackKind::Leap;
  // Covers refuses an attack unless all of these are allowed: with Attack but not Move, a Slam can
  // start and a Lunge cannot.
  row.Requires = travels ? Can::Move | Can::Attack : Can::Attack;
  // A leap travels too but guards no lane, so this test cannot reuse travels.
  if (kind == AttackKind::Lunge || kind == AttackKind::Charge)
    row.Lane = LaneGuard::Body;
  else if (kind == AttackKind::Spit)
    row.Lane = LaneGuard::Shot;
  else
    row.Lane = LaneGuard::None;
  return row;
}

}  // namespace

StateRow Locomotion(AiStage stage, Interruptible reacts) {
  StateRow row;
  row.Id = StateId(stage);
  row.Duration = StateDuration::Open();
  row.Can = Can::All;
  row.Targeted = true;
  row.HoldsPlayers = false;
  row.Needs = Can::None;
  // Only None is told apart; any other value, even Taunt, adds just the Death interrupt.
  if (reacts != Interruptible::None) row.Interrupts = {DeathToDead};
  return row;
}

StateRow Moving(AiAttack attack, AiStage stage, bool targeted, Interruptible reacts) {
  StateRow row;
  row.Id = StateId(attack, stage);
  row.Duration = StateDuration::Caller();
  // Step hands a travelling enemy to StepMoving before it reads this, so None does not hold the
  // body still.
  row.Can = Can::None;
  row.Targeted = targeted;
  row.Needs = Can::Move;
  if (Has(reacts, Interruptible::Knockback)) row.Interrupts.push_back(ToIdle(AiTrigger::Knockback));
  if (Has(reacts, Interruptible::Moved)) row.Interrupts.push_back(ToIdle(AiTrigger::Moved));
  if (Has(reacts, Interruptible::Taunt)) row.Interrupts.push_back(ToIdle(AiTrigger::Taunt));
  if (Has(reacts, Interruptible::Control))
    row.Interrupts.push_back(ToIdle(AiTrigger::ControlDenied));
  // Added whatever reacts holds; its Death flag is never tested.
  row.Interrupts.push_back(DeathToDead);
  return row;
}

AiMachine Build(EnemyKind kind) {
  const EnemyDef& entry = EnemyCatalog::Get(kind);
  // Props leave before their attack is read, with a lone Idle row that has no interrupts and an
  // empty attack list.
  if (IsProp(kind)) {
    std::vector<StateRow> rows;
    rows.push_back(Locomotion(AiStage::Idle, Interruptible::None));
    return AiMachine(kind, entry.TriggerGap, std::move(rows), {});
  }

  const AttackKind attack = entry.Attack;
  const AiAttack a = AiAttacks::Of(attack);
  std::vector<StateRow> rows;
  rows.push_back(Locomotion(AiStage::Idle, Interruptible::Death));
  rows.push_back(Locomotion(AiStage::Chase, Interruptible::Death));
  rows.push_back(Locomotion(AiStage::Wander, Interruptible::Death));
  if (Retreats(attack)) rows.push_back(Locomotion(AiStage::Retreat, Interruptible::Death));
  rows.push_back(WindUpRow(attack, a));
  switch (attack) {
    case AttackKind::Lunge:
      rows.push_back(Moving(a, AiStage::Dash, true, Breakable));
      break;
    case AttackKind::Charge:
      rows.push_back(Moving(a, AiStage::Rush, true, Breakable));
      break;
    case AttackKind::Leap:
      // Death matches none of the flags Moving tests, so knockback, pulls, taunts and control add
      // no interrupt to a leap in flight.
      rows.push_back(Moving(a, AiStage::Airborne, false, Interruptible::Death));
      // The fixed length sets when Step sends the enemy back to Idle.
      rows.push_back(StillRow(a, AiStage::Recovery, StateDuration::Of(Tuning::LeapRecovery)));
      break;
    case AttackKind::Slam:
    case AttackKind::Spit:
    case AttackKind::Swing:
    case AttackKind::Bombard:
    case AttackKind::Mend:
      rows.push_back(StillRow(a, AiStage::Active, StateDuration::Open()));
      break;
  }
  rows.push_back(DeadRow());

  std::vector<AttackRow> attacks;
  // Keyed by the same AiAttacks::Of value that Covers looks up.
  attacks.push_back(AttackFor(attack, a));
  return AiMachine(kind, entry.TriggerGap, std::move(rows), std::move(attacks));
}

}  // namespace sim::EnemyMachines
