#pragma once
// Turns the people's callout pings into the one current order the bots obey.
#include <cstdint>
#include <span>

#include "sim/bots/orders/BotOrder.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;

class BotOrderBook {
 public:
  BotOrder Current{};

  // Issues the pings of the seats that botMask (bit actor - 1) does not mark.
  void Observe(const SimWorld& world, std::int32_t botMask, std::span<const PlayerCommand> humans);
  void Issue(const SimWorld& world, std::int32_t caller, Callout callout, Vec2 spot);
  // Drops an order that ended or whose attack target is gone.
  void Refresh(const SimWorld& world);
  void Clear() noexcept { Current = BotOrder(); }
  void Restore(const SimWorld& world, const BotOrder& order);
};

}  // namespace sim
