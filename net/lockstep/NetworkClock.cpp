/*
 * Readings are measured from the source's value at construction and clamped to the largest so far,
 * so a backward step only holds time still.
 */
#include "net/lockstep/NetworkClock.h"

#include <algorithm>
#include <chrono>

namespace net::lockstep {

NetworkClock::NetworkClock(Source seconds) : _seconds(std::move(seconds)) {
  if (!_seconds)
    _seconds = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  _origin = _seconds();
}

float NetworkClock::Now() {
  _now = std::max(_now, static_cast<float>(_seconds() - _origin));
  return _now;
}

}  // namespace net::lockstep
