/*
 * Adds a quad renderer to its own object and recolours it after each frame from the time since
 * Begin. The scar's life drives its opacity, while the glow cools on a separate clock in seconds.
 * Once the life runs out the object is destroyed.
 */
#include "presentation/bosses/warden/WardenFloorCrack.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/kit/NovaClear.h"

namespace presentation {

namespace {
float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float u) noexcept { return u * u * (3.0f - 2.0f * u); }
}  // namespace

void WardenFloorCrack::Begin(const platform::MeshPtr& quad, const platform::MaterialPtr& material,
                             platform::Color colour, float seconds, platform::Color glow,
                             float glowSeconds) {
  _glow = glow;
  _glowSeconds = glowSeconds;
  auto& renderer = GameObject().AddComponent<platform::MeshRenderer>(quad, material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  // The nova's safe circles show through the scar.
  NovaClear::Mark(&renderer);
  _renderer = renderer;
  _colour = colour;
  _seconds = seconds;
  _born = platform::Time::ScaledTime();
  // Applied at age zero, so the quad starts fully transparent.
  Apply(0.0f, 0.0f);
}

void WardenFloorCrack::Apply(float age, float elapsed) {
  // Opaque from about 7 percent of its life to 55 percent, then fading to nothing.
  const float fade = Clamp01((age - 0.55f) / 0.45f);
  const float appear = Clamp01(14.0f * age);
  // Starts at 2.2 times the glow colour; halfway through the glow time f is 0.25, a quarter blend
  // toward 1.3 times it.
  const float g = _glowSeconds <= 0.0f ? 0.0f : 1.0f - Smooth(Clamp01(elapsed / _glowSeconds));
  const float f = g * g;
  const float m = std::min(f, 1.0f);
  const float e = 1.0f + 1.2f * f;
  const platform::Color c(
      _colour.r + (_glow.r * e - _colour.r) * m, _colour.g + (_glow.g * e - _colour.g) * m,
      _colour.b + (_glow.b * e - _colour.b) * m, (1.0f - Smooth(fade)) * appear);
  if (platform::MeshRenderer* r = _renderer.Get()) {
    r->SwapPropertyBlock(_block);
    _block.SetColor("_Color", c);
    r->SwapPropertyBlock(_block);
  }
}

void WardenFloorCrack::OnAfterFrame() {
  if (_renderer.Get() == nullptr) return;
  const float elapsed = platform::Time::ScaledTime() - _born;
  // A life of zero or less counts as already over.
  const float age = _seconds > 0.0f ? elapsed / _seconds : 1.0f;
  if (age >= 1.0f) {
    platform::Destroy(GameObject());
    return;
  }
  Apply(age, elapsed);
}

}  // namespace presentation
