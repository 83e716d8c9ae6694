/*
 * Computes the veil's linear fade and tests whether a point lies out of a blinded player's sight.
 */
#include "presentation/effects/BlindVeil.h"

#include <algorithm>

#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::BlindVeil {

float Opacity(float sinceChange, bool blind) noexcept {
  const float t = std::clamp(sinceChange / FadeSeconds, 0.0f, 1.0f);
  return blind ? t : 1.0f - t;
}

// Inverts Opacity: at 0.25 shown, regaining sight gives 0.15 seconds, where Opacity again returns
// 0.25.
float SinceAfterFlip(float shownOpacity, bool blind) noexcept {
  return blind ? shownOpacity * FadeSeconds : (1.0f - shownOpacity) * FadeSeconds;
}

bool Hides(const sim::PlayerState& player, sim::Vec2 at) noexcept {
  const sim::SimScalar range = sim::Tuning::BlindVisionRange;
  return (at - player.Position).LengthSquared() > range * range;
}

}  // namespace presentation::BlindVeil
