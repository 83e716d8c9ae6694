#pragma once
// A guest's presentation tick from the irregular arrival of host states: it
// follows the newest tick, keeps a jitter-dependent delay behind it (when
// buffered) so interpolation always has a later state to move to, runs at 30
// ticks a second between arrivals, corrects drift gently and never runs back.
// Times are seconds of the caller's monotonic clock.
#include <cstdint>

namespace net {

class AuthorityGamePlaybackClock {
 public:
  static constexpr double MinimumDelayTicks = 2;
  static constexpr double NormalPublicationTicks = 2;

  explicit AuthorityGamePlaybackClock(bool buffered) noexcept : _buffered(buffered) {}

  double DelayTicks() const noexcept;
  // ArgumentOutOfRangeException("now") for a negative tick or a time that is
  // not finite.
  void Observe(std::int32_t tick, double now, bool reset);
  double RenderTick(double now) noexcept;
  double Estimate(double now) const noexcept;
  void Pause(double now) noexcept { _renderAt = _receivedAt = now; }

  std::int32_t LatestTick = -1;

 private:
  bool _buffered;
  double _receivedAt = 0;
  double _render = 0;
  double _renderAt = 0;
  double _jitter = 0;
};

}  // namespace net
