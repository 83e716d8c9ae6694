/*
 * Observe turns arrival times into a smoothed jitter estimate, and that estimate sets how far
 * behind the newest tick RenderTick aims. Until Observe has accepted a state, RenderTick and
 * Estimate return 0. A state that is not newer changes nothing unless it resets.
 */
#include "net/authority/guest/AuthorityGamePlaybackClock.h"

#include <algorithm>
#include <cmath>

#include "sim/core/Errors.h"

namespace net {

namespace {
constexpr double TicksPerSecond = 30;
constexpr double DelayCap = 7;
constexpr double SampleCap = 5;
constexpr double JitterGain = 0.25;
constexpr double RenderLead = 3;
}  // namespace

double AuthorityGamePlaybackClock::DelayTicks() const noexcept {
  return _buffered ? std::min(DelayCap, 2 * _jitter + MinimumDelayTicks) : 0;
}

void AuthorityGamePlaybackClock::Observe(std::int32_t tick, double now, bool reset) {
  if (tick < 0 || !std::isfinite(now))
    throw sim::ArgumentOutOfRangeException("now", "A state needs a tick of 0 or more and a time.");
  if (reset || LatestTick < 0) {
    LatestTick = tick;
    _renderAt = _receivedAt = now;
    _jitter = 0;
    _render = std::max(0.0, tick - DelayTicks());
    return;
  }
  if (tick <= LatestTick || now < _receivedAt) return;
  const double d = tick - LatestTick;
  const double a = (now - _receivedAt) * TicksPerSecond;
  // The arrival error and half of the gap beyond 2 ticks compete. If 4 ticks arrive after 5 ticks'
  // time, both give 1, so jitter rises from 0 to 0.25 and a buffered delay becomes 2.5.
  const double s = std::min(
      SampleCap, std::max(std::abs(a - d), std::max(0.0, d - NormalPublicationTicks) * 0.5));
  _jitter += (s - _jitter) * JitterGain;
  LatestTick = tick;
  _receivedAt = now;
}

double AuthorityGamePlaybackClock::RenderTick(double now) noexcept {
  if (LatestTick < 0) return 0;
  const double e = std::max(0.0, now - _renderAt) * TicksPerSecond;
  const double target =
      std::max(0.0, LatestTick - DelayTicks() + (now - _receivedAt) * TicksPerSecond);
  const double free = _render + e;
  // Drift changes the speed by at most half: 2 elapsed ticks advance 1 to 3, before the cap.
  const double correction = std::clamp(target - free, -0.5 * e, 0.5 * e);
  _render = std::min(LatestTick + RenderLead, std::max(_render, free + correction));
  _renderAt = now;
  return _render;
}

double AuthorityGamePlaybackClock::Estimate(double now) const noexcept {
  if (LatestTick < 0) return 0;
  return LatestTick + std::clamp(now - _receivedAt, 0.0, 0.5) * TicksPerSecond;
}

}  // namespace net
