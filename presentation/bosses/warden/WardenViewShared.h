// Small steps the Warden view's files share: units and the flash setting.
// Internal to the view; not part of its interface.
#pragma once

#include "game/profile/Preferences.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation::WardenViewShared {

inline constexpr float kRadians = 0.017453292f;

inline float F(sim::SimScalar v) { return sim::ToSingle(v); }
inline sim::SimScalar S(float v) { return sim::FromSingle(v); }

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline float FlashSetting() { return game::Preferences::FlashScale(); }

}  // namespace presentation::WardenViewShared
