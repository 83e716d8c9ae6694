#pragma once
// One callout press on a screen: a quick tap is a plain ping; holding or
// dragging opens the wheel at the press point, and the release picks one of
// its four wedges (or the centre, a ping). Screen points are in the
// caller's coordinates; with y up, Rally is up, Retreat down, Attack right
// and Careful left.
#include <optional>

#include "game/callouts/CalloutThresholds.h"
#include "platform/core/MathTypes.h"
#include "sim/core/PlayerCommand.h"

namespace game {

class CalloutGesture {
 public:
  explicit CalloutGesture(CalloutThresholds thresholds) noexcept : _t(thresholds) {}

  void Begin(platform::Vector2 point, double now) noexcept;
  void Move(platform::Vector2 point, double now) noexcept;
  // Opens the wheel once the press is old enough.
  void Advance(double now) noexcept;
  // The callout of an active gesture, which ends; none when idle.
  std::optional<sim::Callout> End(platform::Vector2 point, double now) noexcept;
  // A tie between the axes goes to the vertical wedges.
  static sim::Callout Pick(platform::Vector2 offset, float wedge) noexcept;
  void Cancel() noexcept;
  void Reset() noexcept { Cancel(); }

  bool Active() const noexcept { return _active; }
  bool WheelOpen() const noexcept { return _wheelOpen; }
  platform::Vector2 Origin() const noexcept { return _origin; }
  sim::Callout Highlighted() const noexcept { return _highlighted; }

 private:
  bool PastTap(double now) const noexcept;

  CalloutThresholds _t;
  double _startTime = 0.0;
  bool _active = false;
  bool _wheelOpen = false;
  platform::Vector2 _origin{0.0f, 0.0f};
  sim::Callout _highlighted = sim::Callout::Ping;
};

}  // namespace game
