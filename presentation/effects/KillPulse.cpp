/*
 * Flashes up to two point lights at kills and fades them out. Pulse decides whether a request
 * counts, creates missing lights, and starts one at its peak. After each frame Advance dims the
 * lit ones in a straight line and switches them off after DecaySeconds. The two share a start time
 * and a peak per slot, so the time given to Advance must come from the same clock Pulse reads.
 */
#include "presentation/effects/KillPulse.h"

#include <algorithm>
#include <string>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/FeedbackRules.h"

namespace presentation {

float KillPulse::Now() const { return Clock ? Clock() : platform::Time::ScaledTime(); }

platform::Light* KillPulse::LightAt(int slot) const noexcept {
  return slot < 0 || slot >= PoolSize ? nullptr : _lights[static_cast<std::size_t>(slot)].Get();
}

void KillPulse::Pulse(platform::Vector3 at, Colour colour, int tier, float alpha) {
  const float flash = FlashScale ? FlashScale() : game::Preferences::FlashScale();
  const float now = Now();
  // The gap runs from the last accepted pulse, so refused calls do not prolong it.
  if (tier < 1 || flash * alpha <= 0.0f || now - _lastStart < GapSeconds) return;
  std::size_t chosen = PoolSize;
  for (std::size_t i = 0; i < PoolSize; ++i) {
    if (_lights[i].Get() == nullptr) {
      auto& object =
          platform::GameObject::Create("KillPulseLight" + std::to_string(i), &Transform());
      auto& light = object.AddComponent<platform::Light>();
      light.SetType(platform::LightType::Point);
      light.SetShadows(platform::LightShadows::None);
      light.SetEnabled(false);
      _lights[i] = &light;
    }
    // A lit light is still fading, so only a disabled one counts as free.
    if (chosen == PoolSize && !_lights[i]->Enabled()) chosen = i;
  }
  // With both lit, the one started earlier is restarted; a tie takes slot 0.
  if (chosen == PoolSize) chosen = _start[0] <= _start[1] ? 0 : 1;
  _lastStart = now;
  _start[chosen] = now;
  const auto t = static_cast<std::size_t>(std::min(tier, 3));
  // Tier 5 is capped to 3, so full flash and alpha give 2.2 * 5 = 11.
  _peak[chosen] = flash * alpha * Intensity[t] * Gain;
  platform::Light& light = *_lights[chosen];
  light.Transform().SetPosition(at + platform::Vector3(0.0f, Height, 0.0f));
  light.SetColor(EscalationLook::Tint(colour, static_cast<int>(t)));
  light.SetRange(Range[t]);
  light.SetIntensity(_peak[chosen]);
  light.SetEnabled(true);
}

void KillPulse::Advance(float now) {
  for (std::size_t i = 0; i < PoolSize; ++i) {
    platform::Light* light = _lights[i].Get();
    if (light == nullptr || !light->Enabled()) continue;
    const float f = 1.0f - (now - _start[i]) / DecaySeconds;
    if (f <= 0.0f)
      light->SetEnabled(false);
    else
      light->SetIntensity(f * _peak[i]);
  }
}

void KillPulse::OnAfterFrame() { Advance(Now()); }

}  // namespace presentation
