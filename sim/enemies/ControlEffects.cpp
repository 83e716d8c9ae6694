#include "sim/enemies/ControlEffects.h"

#include <array>

#include "sim/core/records/EnemyState.h"

namespace sim::ControlEffects {

namespace {

constexpr std::array<ControlRow, 3> Table{{
    {ControlEffect::Stun, Can::All, PushRule::Apply},
    {ControlEffect::Freeze, Can::All, PushRule::Apply},
    {ControlEffect::Carried, Can::All, PushRule::Apply},
}};

}  // namespace

std::span<const ControlRow> Rows() noexcept { return Table; }

bool IsOn(const EnemyState& e, ControlEffect c, int tick, bool carried) noexcept {
  switch (c) {
    case ControlEffect::Stun:
      return tick < e.StunEndTick;
    case ControlEffect::Freeze:
      return tick < e.FreezeEndTick;
    case ControlEffect::Carried:
      return carried;
  }
  return false;
}

Can Denied(const EnemyState& e, int tick, bool carried) noexcept {
  Can denied = Can::None;
  for (const ControlRow& row : Table) {
    if (IsOn(e, row.Effect, tick, carried)) denied |= row.Denies;
  }
  return denied;
}

PushRule Push(const EnemyState& e, int tick, bool carried) noexcept {
  PushRule result = PushRule::Apply;
  for (const ControlRow& row : Table) {
    if (!IsOn(e, row.Effect, tick, carried)) continue;
    if (row.Push == PushRule::Hold) return PushRule::Hold;
    if (row.Push == PushRule::Drop) result = PushRule::Drop;
  }
  return result;
}

Can Effective(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept {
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
