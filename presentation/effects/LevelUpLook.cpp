/*
 * Pure functions that turn level counts and ages into the burst's strength, ring size and ring
 * fade.
 */
#include "presentation/effects/LevelUpLook.h"

#include <algorithm>

namespace presentation::LevelUpLook {

// One level gives 1, two give 1.3, three or more 1.6.
float Intensity(int levels) noexcept {
  return levels >= 2 ? 1.0f + 0.3f * static_cast<float>(std::min(levels, MaxLevels) - 1) : 1.0f;
}

void Collect(std::span<const sim::SimEvent> events, std::map<int, int>& levels) {
  levels.clear();
  for (const sim::SimEvent& e : events)
    if (e.Type == sim::SimEventType::LevelUp) ++levels[e.Subject];
}

float RingRadius(float age, float intensity) noexcept {
  const float a = std::clamp(age / RingSeconds, 0.0f, 1.0f);
  // Fast start, slow end: half way through the time, 87.5% of the growth is done.
  const float e = std::clamp(1.0f - (1.0f - a) * (1.0f - a) * (1.0f - a), 0.0f, 1.0f);
  return ((1.0f + 0.35f * (intensity - 1.0f)) * RingReach - 0.4f) * e + 0.4f;
}

float RingFade(float age) noexcept {
  const float a = std::clamp(age / RingSeconds, 0.0f, 1.0f);
  // The ring stays full until 0.3 s, then eases to nothing at 0.75 s.
  if (a <= 0.4f) return 1.0f;
  const float x = std::clamp((a - 0.4f) / 0.6f, 0.0f, 1.0f);
  return 1.0f - x * x * (3.0f - 2.0f * x);
}

}  // namespace presentation::LevelUpLook
