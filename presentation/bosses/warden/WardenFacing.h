#pragma once
// Which way the Warden's body faces: eased toward its record's facing (a
// pivot faster than a walk's turn), snapped on its first frame and after a
// landing, and during arc lines locked onto the lane nearest its target and
// eased back off it once the lines end; with the lean a turn puts on it.
// The arc lines' aim, interpolated between ticks, is kept here too, since
// their warning and the lock read the same one. A plain object owned by the
// Warden view, turned once a drawn frame.
#include <limits>

#include "platform/core/MathTypes.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace platform {
class Transform;
}

namespace sim {
class SimWorld;
struct EnemyState;
struct WardenState;
}  // namespace sim

namespace presentation {

class WardenFacing {
 public:
  // Turns `view` toward this frame's facing; false when nothing turned (no
  // facing, or the first frame's snap).
  bool Face(platform::Transform& view, const game::GameLoop* loop, const sim::SimWorld& world,
            const sim::WardenState& state, const sim::EnemyState& enemy, bool cancelSeen);
  // The next frame snaps to the facing instead of easing to it.
  void Snap() noexcept { _faced = false; }
  // The arc lines' aim in degrees at `alpha` between the last tick and
  // `tick`, from the aims seen on consecutive ticks.
  float ArcDegrees(sim::Vec2 aim, int tick, float alpha);

  // Degrees between the locked lane and the body while locked; NaN when not.
  float LockedYaw() const noexcept { return _lockedYaw; }
  float YawVelocity() const noexcept { return _yawVelocity; }
  float TurnLean() const noexcept { return _turnLean; }

 private:
  float _lockedYaw = std::numeric_limits<float>::quiet_NaN();
  float _yawVelocity = 0.0f;
  float _turnLean = 0.0f;
  bool _faced = false;
  // The arc lock: the lane held, the offset and time the lock began, and the
  // goal the facing eases back from.
  bool _arcBlend = false;
  int _arcLane = 0;
  float _arcOffset0 = 0.0f;
  float _arcLockAt = 0.0f;
  float _arcGoal = 0.0f;
  // The aims of the last two ticks seen.
  int _arcTick = -1;
  sim::Vec2 _arcFrom{};
  sim::Vec2 _arcTo{};
};

}  // namespace presentation
