#include "game/session/TickAccumulator.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

// Beyond this many intervals in one frame the count is taken by division:
// subtracting one interval at a time from a huge float would never end.
constexpr float kCountedIntervals = 1024.0f;

}  // namespace

int TickAccumulator::Advance(float deltaTime, float interval) noexcept {
  if (!(interval > 0.0f)) return 1;
  if (std::isfinite(deltaTime) && deltaTime > 0.0f) _elapsed += deltaTime;
  if (!std::isfinite(_elapsed)) _elapsed = std::numeric_limits<float>::max();
  int count = 0;
  if (_elapsed >= interval * kCountedIntervals) {
    const float whole = std::floor(_elapsed / interval);
    count = whole >= static_cast<float>(std::numeric_limits<int>::max())
                ? std::numeric_limits<int>::max()
                : static_cast<int>(whole);
    _elapsed = std::fmod(_elapsed, interval);
  }
  while (_elapsed >= interval) {
    _elapsed -= interval;
    ++count;
  }
  return count;
}

}  // namespace game
