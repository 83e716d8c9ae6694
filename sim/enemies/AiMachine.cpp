/*
 * Answers two questions from a kind's rows: which row a state has, and which state follows it. The
 * constructor numbers the attacks that state rows name and fills a grid of attack slot by stage,
 * storing row index + 1 so that 0 can mean no row. Next and TryInterrupt read the state's own row
 * first and fall back on its attack's row, while DefaultTicks separately turns a row's duration
 * into ticks.
 */
#include "sim/enemies/AiMachine.h"

#include <algorithm>
#include <string>

#include "sim/core/Errors.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// Both tables indexed by attack value have this many entries and are read without a bounds check,
// so every AiAttack value must stay below it.
constexpr std::size_t AttackValues = 256;

[[noreturn]] [[gnu::cold]] void ThrowNoState(EnemyKind kind, StateId id) {
  throw InvalidOperationException(ToString(kind) + " has no state " + ToString(id));
}

[[noreturn]] [[gnu::cold]] void ThrowNoAttack(EnemyKind kind, AiAttack a) {
  throw InvalidOperationException(ToString(kind) + " has no attack " + ToString(a));
}

}  // namespace

AiMachine::AiMachine(EnemyKind kind, SimScalar stopDistance, std::vector<StateRow> rows,
                     std::vector<AttackRow> attacks)
    : Kind(kind),
      StopDistance(stopDistance),
      Rows(std::move(rows)),
      Attacks(std::move(attacks)),
      _attackSlot(AttackValues, 0),
      _attackIndex(AttackValues, 0) {
  std::size_t slots = 0;
  for (const StateRow& row : Rows) {
    std::uint16_t& slot = _attackSlot[ToUnderlying(row.Id.Attack)];
    // Slots count from 1 in order of first appearance: rows naming attacks A, B, A give A slot 1
    // and B slot 2.
    if (slot == 0) slot = static_cast<std::uint16_t>(++slots);
    _stages = std::max<std::size_t>(_stages, std::size_t{ToUnderlying(row.Id.Stage)} + 1);
  }
  // One run of _stages cells per slot. With 5 stages, slot 2 and stage 3 share cell (2 - 1) * 5 +
  // 3 = 8, which is why Find must refuse a stage of 5 or more: it would read the next slot's
  // cells.
  _rowTable.assign(slots * _stages, 0);
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    const StateId id = Rows[i].Id;
    std::uint16_t& at =
        _rowTable[(_attackSlot[ToUnderlying(id.Attack)] - 1u) * _stages + ToUnderlying(id.Stage)];
    if (at != 0)
      throw ArgumentException(ToString(kind) + " has two rows for the state " + ToString(id));
    at = static_cast<std::uint16_t>(i + 1);
  }
  for (std::size_t i = 0; i < Attacks.size(); ++i) {
    std::uint16_t& slot = _attackIndex[ToUnderlying(Attacks[i].Attack)];
    if (slot != 0)
      throw ArgumentException(ToString(kind) + " has two rows for the attack " +
                              ToString(Attacks[i].Attack));
    slot = static_cast<std::uint16_t>(i + 1);
  }
}

const AttackRow* AiMachine::FindAttack(AiAttack a) const noexcept {
  const std::uint16_t slot = _attackIndex[ToUnderlying(a)];
  return slot == 0 ? nullptr : &Attacks[slot - 1u];
}

void AiMachine::ThrowNoRow(StateId id) const { ThrowNoState(Kind, id); }

const AttackRow& AiMachine::Attack(AiAttack a) const {
  const AttackRow* row = FindAttack(a);
  if (row == nullptr) [[unlikely]]
    ThrowNoAttack(Kind, a);
  return *row;
}

// Only the first match in the stage list counts, so a stage should appear once per attack. With
// stages A, B, C, A leads to B and C falls through to Idle; writing the bound as i + 1 keeps an
// empty list from wrapping below zero.
StateId AiMachine::Next(StateId from) const {
  const StateRow& row = Row(from);
  if (row.OnTimeout) return *row.OnTimeout;
  const AttackRow* attack = FindAttack(from.Attack);
  if (attack == nullptr) return StateId::Idle;
  const std::vector<AiStage>& stages = attack->Stages;
  for (std::size_t i = 0; i + 1 < stages.size(); ++i) {
    if (stages[i] == from.Stage) return StateId(from.Attack, stages[i + 1]);
  }
  return StateId::Idle;
}

StateId AiMachine::FirstStage(AiAttack a) const {
  const AttackRow& attack = Attack(a);
  if (attack.Stages.empty()) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  return StateId(a, attack.Stages.front());
}

bool AiMachine::TryInterrupt(StateId from, AiTrigger on, StateId& to) const {
  // Set before Row can throw, so the caller never keeps a stale target.
  to = StateId::Idle;
  const StateRow& row = Row(from);
  for (const Interrupt& entry : row.Interrupts) {
    if (entry.On == on) {
      to = entry.To;
      return true;
    }
  }
  if (const AttackRow* attack = FindAttack(from.Attack)) {
    for (const Interrupt& entry : attack->GroupInterrupts) {
      if (entry.On == on) {
        to = entry.To;
        return true;
      }
    }
  }
  return false;
}

namespace AiCore {

int DefaultTicks(const StateRow& row, int tier, int floor) {
  const StateDuration& duration = row.Duration;
  switch (duration.Kind) {
    case DurationKind::Seconds:
      return Tuning::Ticks(duration.Seconds);
    case DurationKind::Tier:
      return Tuning::Ticks(Tuning::Tier(duration.Tier, tier));
    case DurationKind::Scaled:
      return BossLadder::Ticks(duration.Seconds, floor);
    case DurationKind::Open:
    case DurationKind::Caller:
      return 0;
  }
  // Reached only by a value outside the enumerators; 0 then makes Set leave the state open.
  return 0;
}

}  // namespace AiCore

}  // namespace sim
