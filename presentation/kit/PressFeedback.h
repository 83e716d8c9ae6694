#pragma once
// Press prediction for the local character in a delayed party: the poses
// play at the press when the simulation's own readiness rules say it will
// be accepted, and each prediction is remembered until the tick that
// confirms it, so the confirming event does not play the pose twice.
#include <array>
#include <limits>

#include "sim/core/SimScalar.h"

namespace sim {
struct PlayerState;
class SimWorld;
}  // namespace sim

namespace presentation {

class PredictedPoses {
 public:
  static constexpr int DashKey = 4;
  static constexpr int MarginTicks = 1;
  static constexpr int None = std::numeric_limits<int>::min();

  void Note(int key, int untilTick) noexcept {
    if (key >= 0 && key < Keys) _untilTick[static_cast<std::size_t>(key)] = untilTick;
  }
  // True (and the key emptied) when the key's prediction stands at `tick`.
  bool Consume(int key, int tick) noexcept;
  int Until(int key) const noexcept {
    return key >= 0 && key < Keys ? _untilTick[static_cast<std::size_t>(key)] : None;
  }

 private:
  static constexpr int Keys = 5;
  std::array<int, Keys> _untilTick{None, None, None, None, None};
};

namespace PressFeedback {

// The floor intro or a boss holds the players at the next tick, or the
// player is still rising from a revive then.
bool Held(const sim::SimWorld& world, const sim::PlayerState* player);
bool CastPoseReady(const sim::SimWorld& world, const sim::PlayerState* player, int slot);
bool DashPoseReady(const sim::SimWorld& world, const sim::PlayerState* player);
float RunSpeed(float inputSpeed, float drawnSpeed, float sinceInputChanged, float window) noexcept;

}  // namespace PressFeedback

}  // namespace presentation
