/*
 * Turns a pulse's three times into values read by age and into curves for the particle system.
 * Both ways of building one settle Gone, then Arrives, then FadesFrom, because each is the bound
 * of the next. Reach and Fading take an age in seconds, while SizeCurve and Alpha divide by Gone
 * to get shares of the lifetime.
 */
#include "presentation/kit/PulseTimeline.h"

#include <algorithm>

#include "presentation/kit/ParticleSizes.h"

namespace presentation::ParticleSizes {

PulseTimeline::PulseTimeline(float arrives, float fadesFrom, float gone) noexcept
    : Gone(std::max(gone, 0.01f)) {
  Arrives = std::clamp(arrives, 0.005f, Gone);
  // Uses the clamped Arrives, not the argument: (0.5, 0.2, 1.0) raises FadesFrom to 0.5.
  FadesFrom = std::clamp(fadesFrom, Arrives, Gone);
}

PulseTimeline PulseTimeline::Authored(float seconds) noexcept {
  PulseTimeline timeline;
  timeline.Gone = std::max(seconds, 0.01f);
  timeline.Arrives = std::clamp(EdgeRingArrives * seconds, 0.005f, timeline.Gone);
  timeline.FadesFrom = std::clamp(EdgeRingFadesFrom * seconds, timeline.Arrives, timeline.Gone);
  return timeline;
}

float PulseTimeline::Reach(float age) const noexcept {
  return EdgeRingReach(EdgeRingArrives * std::clamp(age / Arrives, 0.0f, 1.0f));
}

float PulseTimeline::Fading(float age) const noexcept {
  // Without a fade span the division below would be by zero, so such a ring never counts as
  // fading, even past Gone.
  if (FadesFrom == Gone) return 0.0f;
  return std::clamp((age - FadesFrom) / (Gone - FadesFrom), 0.0f, 1.0f);
}

platform::MinMaxCurve PulseTimeline::SizeCurve() const {
  const float arrives = Arrives / Gone;
  return platform::MinMaxCurve(1.0f, platform::KeyCurve({{0.0f, 0.1f, 0.0f, 1.56f / arrives},
                                                         {arrives, 1.0f, 0.0f, 0.0f},
                                                         {1.0f, 1.0f, 0.0f, 0.0f}}));
}

platform::Gradient PulseTimeline::Alpha() const {
  platform::Gradient gradient;
  gradient.SetKeys({{platform::Vector3(1.0f), 0.0f}, {platform::Vector3(1.0f), 1.0f}},
                   {{0.0f, 0.0f}, {1.0f, EdgeRingFadesIn}, {1.0f, FadesFrom / Gone}, {0.0f, 1.0f}});
  return gradient;
}

}  // namespace presentation::ParticleSizes
