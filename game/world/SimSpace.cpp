/*
 * Carries points and directions between the float world and the fixed-point plane. Move and ToAim
 * bring raw input into range before FromSingle sees it, while ToSim leaves that to its caller.
 */
#include "game/world/SimSpace.h"

#include <algorithm>
#include <cmath>

#include "sim/core/SimScalarFloat.h"

namespace game::SimSpace {
namespace {

constexpr float AimLimit = 8192.0f;

float ClampAim(float value) {
  // A NaN passes any clamp untouched and would make FromSingle throw.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, -AimLimit, AimLimit);
}

}  // namespace

platform::Vector3 ToWorld(sim::Vec2 point, float height) {
  return {sim::ToSingle(point.X), height, sim::ToSingle(point.Y)};
}

sim::Vec2 ToSim(platform::Vector3 point) {
  return {sim::FromSingle(point.x), sim::FromSingle(point.z)};
}

sim::Vec2 Move(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return sim::Vec2::Zero;
  float squared = x * x + y * y;
  if (std::isinf(squared)) {
    // The squares overflow; scale first so the direction survives.
    const float largest = std::max(std::fabs(x), std::fabs(y));
    // Afterwards the larger component is 1 or -1, so the new sum of squares is at most 2 and
    // cannot overflow.
    x /= largest;
    y /= largest;
    squared = x * x + y * y;
  }
  // Shorter directions keep their length, so a half-pushed stick stays at half. (3, 4) has length
  // 5 and becomes (0.6, 0.8).
  if (squared > 1.0f) {
    const float length = std::sqrt(squared);
    x /= length;
    y /= length;
  }
  return {sim::FromSingle(std::clamp(x, -1.0f, 1.0f)), sim::FromSingle(std::clamp(y, -1.0f, 1.0f))};
}

sim::Vec2 ToAim(platform::Vector3 point) {
  return {sim::FromSingle(ClampAim(point.x)), sim::FromSingle(ClampAim(point.z))};
}

}  // namespace game::SimSpace
