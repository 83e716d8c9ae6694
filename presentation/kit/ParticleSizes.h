#pragma once
// How views resize particle effects authored at one size and shown at
// another, and the shared reach curve of ground pulse rings.
#include "platform/core/Transform.h"
#include "platform/particles/ParticleCurves.h"
#include "presentation/kit/PulseTimeline.h"

namespace presentation::ParticleSizes {

inline constexpr float FlatShare = 0.70710677f;
inline constexpr float EdgeRingArrives = 0.6f;
inline constexpr float EdgeRingFadesFrom = 0.62f;
inline constexpr float EdgeRingFadesIn = 0.02f;

// From a tenth of the reach, steeply out to the full reach at 0.6, then held.
platform::KeyCurve EdgeRingCurve();
float EdgeRingReach(float share) noexcept;
// Two constants keep both, scaled; every other kind becomes one constant of
// its greatest value times the scale.
platform::MinMaxCurve Scaled(const platform::MinMaxCurve& size, float scale);
// Every particle system under `root` (itself included) with its start size
// Scaled and its shape's radius times the scale, each set in the system's
// own settings, so a kept effect resized again allocates nothing.
void ScaleSystems(platform::Transform& root, float scale);

}  // namespace presentation::ParticleSizes
