/*
 * Works out the unspent share of the cool-down: 0 before the first callout, 0.75 after 0.25 s of 1
 * s.
 */
#include "game/callouts/CalloutThrottle.h"

#include <algorithm>

namespace game {

double CalloutThrottle::Remaining01(double now) const noexcept {
  if (_cooldown <= 0.0) return 0.0;
  return std::clamp((_cooldown - (now - _last)) / _cooldown, 0.0, 1.0);
}

}  // namespace game
