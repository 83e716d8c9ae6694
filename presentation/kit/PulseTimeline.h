#pragma once
// The timing of a ground pulse: an edge ring that reaches its full reach,
// holds, then fades out. Times are seconds since the pulse started.
#include "platform/particles/ParticleCurves.h"

namespace presentation::ParticleSizes {

struct PulseTimeline {
  float Arrives = 0.005f;
  float FadesFrom = 0.005f;
  float Gone = 0.01f;

  PulseTimeline() = default;
  // Gone at least 0.01; Arrives within [0.005, Gone]; FadesFrom within [Arrives, Gone].
  PulseTimeline(float arrives, float fadesFrom, float gone) noexcept;
  static PulseTimeline Authored(float seconds) noexcept;

  // The ring's reach as a share of its full reach.
  float Reach(float age) const noexcept;
  float Fading(float age) const noexcept;
  platform::MinMaxCurve SizeCurve() const;
  platform::Gradient Alpha() const;
  friend bool operator==(const PulseTimeline&, const PulseTimeline&) = default;
};

}  // namespace presentation::ParticleSizes
