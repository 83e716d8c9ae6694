#pragma once
// A ready-at timer on float seconds of the caller's clock.
#include <algorithm>

namespace game {

class CooldownTimer {
 public:
  void Begin(float now, float duration) noexcept { _readyAt = now + duration; }
  bool IsReady(float now) const noexcept { return now >= _readyAt; }
  float Remaining(float now) const noexcept { return std::max(0.0f, _readyAt - now); }

 private:
  float _readyAt = 0.0f;
};

}  // namespace game
