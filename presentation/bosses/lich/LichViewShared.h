#pragma once
// Small steps the Lich view's files share: units, clamps, the ease, the
// view clock and the presentation's dice. Internal to the view and its parts; not part of their
// interface.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"

namespace presentation::LichViewShared {

// The squared length, in raw units, below which a spiral's start is no
// direction.
inline constexpr int MinSpinRaw = 4294;
inline constexpr sim::SimScalar MinSpin = sim::SimScalar::FromRaw(MinSpinRaw);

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
// The point k metres from p along dir.
inline sim::Vec2 At(sim::Vec2 p, sim::Vec2 dir, float k) {
  return sim::Vec2(sim::FromSingle(F(p.X) + F(dir.X) * k), sim::FromSingle(F(p.Y) + F(dir.Y) * k));
}
// v turned by degrees, counter-clockwise.
inline sim::Vec2 Rotate(sim::Vec2 v, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  const float x = F(v.X);
  const float y = F(v.Y);
  const float c = std::cos(a);
  const float s = std::sin(a);
  return sim::Vec2(sim::FromSingle(x * c - y * s), sim::FromSingle(x * s + y * c));
}
inline float Now() { return platform::Time::ScaledTime(); }
// The platform's generator: presentation draws never touch the simulation's.
inline platform::Random& Dice() { return platform::Random::Global(); }

// The floor direction d as a unit vector of the world.
inline platform::Vector3 WorldDir(sim::Vec2 d) {
  return Normalised(game::SimSpace::ToWorld(d, 0.0f));
}

}  // namespace presentation::LichViewShared
