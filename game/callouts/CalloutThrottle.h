#pragma once
// The cool-down between callouts; it starts only when a callout was queued,
// and the first callout is always ready.
#include <limits>

namespace game {

class CalloutThrottle {
 public:
  explicit CalloutThrottle(double cooldown) noexcept : _cooldown(cooldown) {}

  bool Ready(double now) const noexcept { return _cooldown <= now - _last; }
  void Consume(double now) noexcept { _last = now; }
  // The part of the cool-down still to run, 0 to 1.
  double Remaining01(double now) const noexcept;

 private:
  double _cooldown;
  double _last = -std::numeric_limits<double>::infinity();
};

}  // namespace game
