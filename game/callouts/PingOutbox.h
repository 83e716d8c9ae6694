#pragma once
// One ping that could not be handed to the authority host at once. It is
// tried again for at most a second, and only in the world (the context) it
// was made in: a ping offered in one room never lands in another.
#include <functional>

#include "sim/core/PlayerCommand.h"

namespace game {

class PingOutbox {
 public:
  static constexpr double MaxAgeSeconds = 1.0;
  // Answers whether the ping was staged.
  using Stage = std::function<bool(const sim::PlayerAction&)>;

  // Replaces an earlier pending ping.
  void Offer(const sim::PlayerAction& ping, double now, int context) noexcept;
  bool TryFlush(const Stage& stage, double now, int context);
  void Clear() noexcept { _pending = false; }
  bool Pending() const noexcept { return _pending; }

 private:
  sim::PlayerAction _ping;
  double _offeredAt = 0.0;
  int _context = 0;
  bool _pending = false;
};

}  // namespace game
