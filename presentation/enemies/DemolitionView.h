#pragma once
// The burning fuse of a demolition barrel, as the looks and the fuse's loop
// read it.
#include <algorithm>
#include <cmath>

namespace presentation::DemolitionView {

// 0 until a second before the fuse tick, rising to 1 at it.
inline float FuseProgress(int fuseTick, float warningTick) noexcept {
  return 1.0f - std::clamp((static_cast<float>(fuseTick) - warningTick) / 30.0f, 0.0f, 1.0f);
}

// Beats faster as the fuse burns.
inline float FusePulse(float progress) noexcept {
  constexpr float tau = 6.28318530718f;
  return 0.5f + 0.5f * std::cos(tau * (2.0f * progress + 3.0f * progress * progress));
}

}  // namespace presentation::DemolitionView
