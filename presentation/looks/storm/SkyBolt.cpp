/*
 * Pure formulas scale a bolt by stage: Ramp feeds FlashLifetime, and FlashStrength shapes the
 * flash over its age.
 */
#include "presentation/looks/storm/SkyBolt.h"

#include <algorithm>

namespace presentation {

namespace {
float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float SkyBolt::Ramp(int stage) noexcept {
  // Stage 2 gives 1 + 1.65 / 3 = 1.55.
  return 1.0f + (MaxRamp - 1.0f) * Clamp01(static_cast<float>(stage - 1) / 3.0f);
}

float SkyBolt::FlashLifetime(float seconds, float ramp) noexcept {
  const float r = Clamp01((ramp - 1.0f) / (MaxRamp - 1.0f));
  return seconds * (1.0f + 0.4f * r);
}

float SkyBolt::FlashStrength(float age, float seconds, float fullSeconds) noexcept {
  const float flicker = age >= FlickerFrom && age < FlickerUntil ? FlickerLevel : 1.0f;
  // Equal times would divide by zero, so a stays 0 and the flash does not fade.
  const float a =
      seconds == fullSeconds ? 0.0f : Clamp01((age - fullSeconds) / (seconds - fullSeconds));
  return flicker * (1.0f - a * a);
}

}  // namespace presentation
