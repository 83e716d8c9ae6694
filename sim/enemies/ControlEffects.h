#pragma once
// The control effects that take capabilities away from a regular enemy's
// state: stunned, frozen, or carried by a moving spell wall.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/AiMachine.h"

namespace sim {

enum class ControlEffect : std::uint8_t {
  Stun = 0,
  Freeze = 1,
  Carried = 2,
};
static_assert(sizeof(ControlEffect) == 1);

// What happens to a held enemy's knockback push.
enum class PushRule : std::uint8_t {
  Apply = 0,
  Hold = 1,
  Drop = 2,
};
static_assert(sizeof(PushRule) == 1);

struct ControlRow {
  ControlEffect Effect = ControlEffect::Stun;
  sim::Can Denies = sim::Can::None;
  PushRule Push = PushRule::Apply;
};

// `carried` says whether a spell effect carries the enemy this tick; a
// status is on while tick < its end tick.
namespace ControlEffects {

inline constexpr std::array<ControlRow, 3> Table{{
    {ControlEffect::Stun, Can::All, PushRule::Apply},
    {ControlEffect::Freeze, Can::All, PushRule::Apply},
    {ControlEffect::Carried, Can::All, PushRule::Apply},
}};

// Stun, Freeze, Carried, in that order.
std::span<const ControlRow> Rows() noexcept;

constexpr bool IsOn(const EnemyState& e, ControlEffect c, int tick, bool carried) noexcept {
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

// The union of what the effects that are on deny. Inline, as the enemy tick
// asks it of every enemy; unrolled over the fixed table, each row's effect
// is known where it is tested, so the test is one comparison per row.
inline Can Denied(const EnemyState& e, int tick, bool carried) noexcept {
  return [&]<std::size_t... k>(std::index_sequence<k...>) {
    return (Can::None | ... |
            (IsOn(e, Table[k].Effect, tick, carried) ? Table[k].Denies : Can::None));
  }
  (std::make_index_sequence<Table.size()>{});
}
// The first effect on with Hold wins; else Drop if any effect on drops.
PushRule Push(const EnemyState& e, int tick, bool carried) noexcept;
// The row's Can without what the effects on deny.
Can Effective(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept;
bool CanWalk(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept;
bool CanTurn(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept;
bool CanAttack(const StateRow& row, const EnemyState& e, int tick, bool carried) noexcept;

}  // namespace ControlEffects

}  // namespace sim
