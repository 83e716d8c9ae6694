#pragma once
// How big and busy burn flames are for a burn's strength; players' flames
// scale these.
#include <algorithm>

namespace presentation::EnemyStatusLook {

inline float BurnFlameHeight(float strength) noexcept {
  return std::clamp(1.5f + 1.1f * strength, 1.5f, 2.6f);
}

inline float BurnFlameRate(float strength) noexcept {
  return std::clamp(12.0f + 20.0f * strength, 12.0f, 32.0f);
}

inline float BurnStrength(float pool) noexcept {
  return pool <= 0.0f ? 0.0f : 0.45f + 0.55f * std::min(pool / 60.0f, 1.0f);
}

}  // namespace presentation::EnemyStatusLook
