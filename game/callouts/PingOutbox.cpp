/*
 * Keeps one ping between Offer and TryFlush; a refusal by the stage leaves it pending for the next
 * try, while age or a changed context drops it.
 */
#include "game/callouts/PingOutbox.h"

namespace game {

void PingOutbox::Offer(const sim::PlayerAction& ping, double now, int context) noexcept {
  _ping = ping;
  _offeredAt = now;
  _context = context;
  _pending = true;
}

bool PingOutbox::TryFlush(const Stage& stage, double now, int context) {
  if (!_pending) return false;
  if (now - _offeredAt > MaxAgeSeconds || context != _context) {
    _pending = false;
    return false;
  }
  if (!stage(_ping)) return false;
  _pending = false;
  return true;
}

}  // namespace game
