#pragma once
// Small steps the Lich view's files share: units, clamps, the ease, the
// view clock and the presentation's dice. Internal to the view and its parts; not part of their
// interface.
#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation::LichViewShared {

// The squared length, in raw units, below which a spiral's start is no
// direction.
inline constexpr int MinSpinRaw = 4294;

inline float F(sim::SimScalar v) { return sim::ToSingle(v); }
inline float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float x) noexcept {
  const float c = Clamp01(x);
  return c * c * (3.0f - 2.0f * c);
}
// v scaled to unit length; none when it is shorter than floor.
inline platform::Vector3 Normalised(platform::Vector3 v, float floor = 1e-5f) noexcept {
  const float length = glm::length(v);
  return length <= floor ? platform::Vector3(0.0f) : v / length;
}
inline float Now() { return platform::Time::ScaledTime(); }
// The platform's generator: presentation draws never touch the simulation's.
inline platform::Random& Dice() { return platform::Random::Global(); }

}  // namespace presentation::LichViewShared
