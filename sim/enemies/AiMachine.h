#pragma once
// A kind's state machine as data: state rows (what a body may do in a state,
// how long it lasts, where triggers send it) and attack rows (the ordered
// stages of each attack). Immutable once built and shared by every world.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/StateRow.h"

namespace sim {

struct AttackRow {
  AiAttack Attack = AiAttack::None;
  std::vector<AiStage> Stages{};       // in order; the first is where the attack starts
  sim::Can Requires = sim::Can::None;  // what the current state must allow to start it
  LaneGuard Lane = LaneGuard::None;
  std::vector<Interrupt> GroupInterrupts{};  // shared by every stage of the attack

  AttackRow() = default;
};

class AiMachine {
 public:
  // Fails with ArgumentException when two rows share a state or two attack
  // rows share an attack.
  AiMachine(EnemyKind kind, SimScalar stopDistance, std::vector<StateRow> rows,
            std::vector<AttackRow> attacks);

  const EnemyKind Kind;
  const SimScalar StopDistance;  // where a chasing body stops short of its target
  const std::vector<StateRow> Rows;
  const std::vector<AttackRow> Attacks;

  // Fails with InvalidOperationException when the machine has no such row.
  // Inline: every enemy reads its row several times a tick.
  const StateRow& Row(StateId id) const {
    const StateRow* row = Find(id);
    if (row == nullptr) [[unlikely]]
      ThrowNoRow(id);
    return *row;
  }
  bool Has(StateId id) const noexcept { return Find(id) != nullptr; }
  const AttackRow& Attack(AiAttack a) const;

  // Where a time-out of `from` leads: the row's OnTimeout, else the attack's
  // next stage, else Idle.
  StateId Next(StateId from) const;
  StateId FirstStage(AiAttack a) const;
  // The row's own list first, then the attack's shared list; false with `to`
  // Idle when neither names the trigger.
  bool TryInterrupt(StateId from, AiTrigger on, StateId& to) const;

 private:
  const StateRow* Find(StateId id) const noexcept {
    const std::size_t slot = _attackSlot[static_cast<std::size_t>(id.Attack)];
    const auto stage = static_cast<std::size_t>(id.Stage);
    if (slot == 0 || stage >= _stages) return nullptr;
    const std::uint16_t at = _rowTable[(slot - 1) * _stages + stage];
    return at == 0 ? nullptr : &Rows[at - 1u];
  }
  [[noreturn]] [[gnu::cold]] void ThrowNoRow(StateId id) const;
  const AttackRow* FindAttack(AiAttack a) const noexcept;

  // Rows are looked up every tick for every enemy, so by two indexings: the
  // slot + 1 of each attack some row names (0 = none), then row index + 1 by
  // slot and stage (0 = none).
  std::vector<std::uint16_t> _attackSlot;
  std::size_t _stages = 0;
  std::vector<std::uint16_t> _rowTable;
  // Attack row index + 1 by attack value; 0 = none.
  std::vector<std::uint16_t> _attackIndex;
};

// The state operations shared by the regular enemies and the boss fights.
namespace AiCore {

// An open state when durationTicks is below 1.
constexpr void Set(AiState& ai, StateId next, int tick, int durationTicks) noexcept {
  ai.State = next;
  ai.StateStartTick = tick;
  ai.StateEndTick = durationTicks >= 1 ? tick + durationTicks : 0;
}

constexpr bool TimedOut(const AiState& ai, int tick) noexcept {
  return ai.StateEndTick != 0 && tick >= ai.StateEndTick;
}

// The row's default length in ticks; 0 (open) for Open and Caller rows.
// Regular enemies ask with tier 0 and floor 1.
int DefaultTicks(const StateRow& row, int tier, int floor);

}  // namespace AiCore

}  // namespace sim
