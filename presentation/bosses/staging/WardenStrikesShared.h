// Small steps the Warden's strike effects share: clamps, the presentation's
// dice and clock, and directions. Internal to the strikes; not part of
// their interface.
#pragma once

#include <cmath>

#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"

namespace presentation::WardenStrikesShared {

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline platform::Random& Dice() { return platform::Random::Global(); }

inline float NowS() { return platform::Time::ScaledTime(); }

// The unit direction `degrees` round from the simulation's x axis.
inline sim::Vec2 Unit(float degrees) {
  const float r = degrees * 0.017453292f;
  return sim::Vec2(sim::FromSingle(std::cos(r)), sim::FromSingle(std::sin(r)));
}

}  // namespace presentation::WardenStrikesShared
