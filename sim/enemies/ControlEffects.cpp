/*
 * Combines the effects now on an enemy with its state's row to tell what it may still do and what
 * becomes of its push.
 */
#include "sim/enemies/ControlEffects.h"

namespace sim::ControlEffects {

std::span<const ControlRow> Rows() noexcept { return Table; }

PushRule Push(const EnemyState& e, int tick, bool carried) noexcept {
  PushRule result = PushRule::Apply;
  for (const ControlRow& row : Table) {
    if (!IsOn(e, row.Effect, tick, carried)) continue;
    // Hold can return at once because nothing outranks it, but Drop must keep scanning in case a
    // later row holds.
    if (row.Push == PushRule::Hold) return PushRule::Hold;
    if (row.Push == PushRule::Drop) result = PushRule::Drop;
  }
  return result;
}

Can Effective(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept {
  // Denials only remove bits: an effect never grants what the row withholds.
  return row.Can & ~Denied(e, tick, carried);
}

bool CanWalk(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept {
  return HasAny(Effective(row, e, tick, carried) & Can::Move);
}

bool CanTurn(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept {
  return HasAny(Effective(row, e, tick, carried) & Can::Turn);
}

bool CanAttack(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept {
  return HasAny(Effective(row, e, tick, carried) & Can::Attack);
}

}  // namespace sim::ControlEffects
