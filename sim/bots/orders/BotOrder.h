#pragma once
// The one human callout order the bots obey: issued from a ping, obeyed
// after a short reaction delay, held for a fixed time from its last issue.
#include <cstdint>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BotOrder {
  static constexpr std::int32_t ObeyDelayTicks = 6;
  static constexpr std::int32_t LifeTicks = 120;

  sim::Callout Callout = sim::Callout::Ping;
  std::int32_t Caller = 0;  // 0: no order
  Vec2 Spot{};
  std::int32_t StartTick = 0;
  std::int32_t EndTick = 0;
  // An enemy id, or a barrel's negative target id, for an attack order.
  std::int32_t Target = 0;

  constexpr BotOrder() noexcept = default;
  constexpr BotOrder(sim::Callout callout, std::int32_t caller, Vec2 spot, std::int32_t startTick,
                     std::int32_t endTick, std::int32_t target) noexcept
      : Callout(callout),
        Caller(caller),
        Spot(spot),
        StartTick(startTick),
        EndTick(endTick),
        Target(target) {}

  constexpr bool Present() const noexcept { return Caller != 0; }
  constexpr bool Obeyed(std::int32_t tick) const noexcept {
    return Caller != 0 && StartTick + ObeyDelayTicks <= tick && tick < EndTick;
  }
  // A caller never obeys its own order.
  constexpr bool AppliesTo(std::int32_t actor, std::int32_t tick) const noexcept {
    return Obeyed(tick) && actor != Caller;
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Callout", self.Callout...);
    v("Caller", self.Caller...);
    v("Spot", self.Spot...);
    v("StartTick", self.StartTick...);
    v("EndTick", self.EndTick...);
    v("Target", self.Target...);
  }

  friend constexpr bool operator==(const BotOrder&, const BotOrder&) = default;
};
static_assert(sizeof(BotOrder) == 40,
              "a field was added: list it in BotOrder::Fields, then update this size");

}  // namespace sim
