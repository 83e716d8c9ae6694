/*
 * Converts colours between float channels and bytes.
 */
#include "platform/particles/Particle.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::uint8_t Channel(float value) noexcept {
  // NaN counts as 0.
  const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
  // Halves round up: 0.5 gives 127.5 and is stored as 128, which reads back as about 0.502, so a
  // float may shift slightly on a round trip.
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}
}  // namespace

Color32 Color32::From(Color color) noexcept {
  return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

Color Color32::ToColor() const noexcept {
  constexpr float scale = 1.0f / 255.0f;
  return {R * scale, G * scale, B * scale, A * scale};
}

}  // namespace platform
