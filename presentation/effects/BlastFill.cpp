/*
 * Holds the stateless arithmetic of an explosion fill: which role a particle system plays, how
 * many particles it gets, where they start, how fast, how late, and how the flash fades.
 */
#include "presentation/effects/BlastFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace presentation::BlastFill {

using platform::Vector2;

EruptionRole RoleOf(const platform::ParticleSystem& system) {
  // The render mode outranks the name, so a stretched system named "Smoke" is still an Ember.
  const platform::ParticleRenderMode mode = system.Settings().Renderer.Mode;
  if (mode == platform::ParticleRenderMode::Stretched) return EruptionRole::Ember;
  if (mode == platform::ParticleRenderMode::Vertical) return EruptionRole::Tongue;
  const std::string& name = system.GameObject().Name();
  if (name == "Blast") return EruptionRole::Fireball;
  if (name == "Flash") return EruptionRole::Flash;
  if (name == "Smoke") return EruptionRole::Smoke;
  return EruptionRole::Other;
}

float EruptionGravity(EruptionRole role) noexcept {
  switch (role) {
    case EruptionRole::Tongue:
    case EruptionRole::Fireball:
      return 0.9f;
    case EruptionRole::Smoke:
      return 0.0f;
    case EruptionRole::Ember:
      return 0.5f;
    case EruptionRole::Other:
    case EruptionRole::Flash:
      break;
  }
  return std::numeric_limits<float>::quiet_NaN();
}

// A base speed of 10, a lifetime of 1 and a longest of 4 give k = 22 and the range 11 to 22. The
// floor of 0.05 guards the division.
Vector2 ExplosionSpeed(float baseSpeed, float lifetimeMax, float longest) noexcept {
  const float k = baseSpeed * longest * 0.55f / std::max(lifetimeMax, 0.05f);
  return {k * 0.5f, k};
}

// The area is a rectangle plus the two round ends. A size of 10 by 4 has r = 2 and an area of
// about 36.6, so the multiplier is about 3.05.
float BlastFillMultiplier(Vector2 size) noexcept {
  const float r = std::min(size.x, size.y) * 0.5f;
  const float area = 2.0f * r * std::abs(size.x - size.y) + 3.14159265f * r * r;
  return std::clamp(area / BlastFillCellArea, 1.0f, BlastFillMaxMultiplier);
}

Vector2 PointInCapsule(Vector2 lineHalf, float radius, float u, float v, float w) noexcept {
  const float squared = glm::dot(lineHalf, lineHalf);
  const Vector2 axis = squared <= 1e-8f ? Vector2(1.0f, 0.0f) : lineHalf / std::sqrt(squared);
  const float l = 2.0f * std::sqrt(squared);
  const float box = l * 2.0f * radius;
  // w alone chooses between rectangle and round ends, in proportion to their areas, which leaves u
  // and v free to place the point.
  if (box > (3.14159265f * radius * radius + box) * w) {
    const float along = (u - 0.5f) * l, across = (2.0f * v - 1.0f) * radius;
    return along * axis + across * Vector2(-axis.y, axis.x);
  }
  // The square root spreads points evenly over a disc, whose halves are then pushed out to the two
  // ends.
  const float rho = std::sqrt(u) * radius, angle = 6.28318531f * v;
  const Vector2 p(rho * std::cos(angle), rho * std::sin(angle));
  return p + axis * (glm::dot(p, axis) >= 0.0f ? l * 0.5f : -l * 0.5f);
}

float EruptionDelay(float out01, float jitter01) noexcept {
  return EruptionRippleSeconds * std::clamp(out01, 0.0f, 1.0f) +
         EruptionRippleJitter * std::clamp(jitter01, 0.0f, 1.0f);
}

// Full until the hold ends, then a squared fall: at age 0.205 half the fade is over and the
// strength is 0.25.
float BlastFlashStrength(float age) noexcept {
  if (age <= BlastFlashHold) return 1.0f;
  const float t =
      1.0f - std::clamp((age - BlastFlashHold) / (BlastFlashSeconds - BlastFlashHold), 0.0f, 1.0f);
  return t * t;
}

int RoundHalfEven(float value) noexcept {
  return static_cast<int>(std::nearbyint(value));  // the default rounding is to nearest even
}

// Smoke emits at least 1 even for n = 0; the other roles return n unchanged.
int FillParticles(EruptionRole role, int n) noexcept {
  if (role != EruptionRole::Smoke) return n;
  return std::max(1, RoundHalfEven(EruptionSmokeShare * static_cast<float>(n)));
}

}  // namespace presentation::BlastFill
