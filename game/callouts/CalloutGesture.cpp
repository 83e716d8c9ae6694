/*
 * Turns one press into a callout from its start point, its age and the pointer's offset. Begin
 * arms the state, Move and Advance may open the wheel, and End runs a last Move before it picks,
 * so a late or distant release opens the wheel by itself. Once open, the wheel stays open until
 * the gesture ends or is cancelled.
 */
#include "game/callouts/CalloutGesture.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace game {

void CalloutGesture::Begin(platform::Vector2 point, double now) noexcept {
  _origin = point;
  _active = true;
  _wheelOpen = false;
  _startTime = now;
  _highlighted = sim::Callout::Ping;
}

bool CalloutGesture::PastTap(double now) const noexcept {
  return now - _startTime >= static_cast<double>(_t.TapSeconds);
}

void CalloutGesture::Move(platform::Vector2 point, double now) noexcept {
  if (!_active) return;
  if (!_wheelOpen) {
    if (glm::distance(_origin, point) >= _t.TapPixels || PastTap(now))
      _wheelOpen = true;
    else
      return;
  }
  _highlighted = Pick(point - _origin, _t.WedgePixels);
}

void CalloutGesture::Advance(double now) noexcept {
  if (_active && !_wheelOpen && PastTap(now)) _wheelOpen = true;
}

std::optional<sim::Callout> CalloutGesture::End(platform::Vector2 point, double now) noexcept {
  if (!_active) return std::nullopt;
  Move(point, now);
  const sim::Callout result =
      _wheelOpen ? Pick(point - _origin, _t.WedgePixels) : sim::Callout::Ping;
  Cancel();
  return result;
}

// With a wedge of 40, the offset (30, 20) is about 36 long and stays a Ping; (30, 40) is 50 long
// and its larger vertical part gives Rally.
sim::Callout CalloutGesture::Pick(platform::Vector2 offset, float wedge) noexcept {
  if (offset.x * offset.x + offset.y * offset.y <= wedge * wedge) return sim::Callout::Ping;
  if (std::fabs(offset.y) >= std::fabs(offset.x))
    return offset.y > 0.0f ? sim::Callout::Rally : sim::Callout::Retreat;
  return offset.x > 0.0f ? sim::Callout::Attack : sim::Callout::Careful;
}

void CalloutGesture::Cancel() noexcept {
  _active = false;
  _wheelOpen = false;
  _highlighted = sim::Callout::Ping;
}

}  // namespace game
