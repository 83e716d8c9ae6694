#include "sim/enemies/ControlEffects.h"

#include <array>
#include <cstddef>
#include <utility>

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
  // Unrolled over the fixed table, each row's effect is known where it is
  // tested, so the test is one comparison instead of a switch per row.
  return [&]<std::size_t... k>(std::index_sequence<k...>) {
    return (Can::None | ... |
            (IsOn(e, Table[k].Effect, tick, carried) ? Table[k].Denies : Can::None));
  }
  (std::make_index_sequence<Table.size()>{});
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
