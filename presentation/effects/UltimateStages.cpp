/*
 * Drives an effect's visuals over its life from the simulation state its view holds. After each
 * frame it ages the run, turns that age into a swell at the start and a tell before the end, and
 * from both sizes the parts and brightens the light. Sizes are multiples of the recorded authored
 * scales, so the record has to be taken before the first resize. Once the state is dead, the end
 * burst plays and the sizing stops.
 */
#include "presentation/effects/UltimateStages.h"

#include <algorithm>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffectView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

// Rises linearly from 0 to 1; a zero or negative length counts as already full, which also avoids
// the division.
float UltimateStages::Swell(float age, float seconds) {
  return seconds <= 0.0f ? 1.0f : std::clamp(age / seconds, 0.0f, 1.0f);
}

// Stays 0 until the last tell seconds, then climbs to 1: with duration 5 and tell 1, age 4.5 gives
// (4.5 - 4) / 1 = 0.5.
float UltimateStages::Tell(float age, float duration, float tell) {
  if (duration <= 0.0f || tell <= 0.0f) return 0.0f;
  return std::clamp((age - (duration - tell)) / tell, 0.0f, 1.0f);
}

// Radius 4, full swell, tell 0.5 and tighten 0.2 give 4 * 0.9 = 3.6.
float UltimateStages::Scale(float radius, float swell, float tell, float tighten) {
  return radius * swell * (1.0f - tell * tighten);
}

void UltimateStages::OnCreate() { Record(); }

void UltimateStages::Record() {
  // Parts are authored before the copy hook fills them in, so the record is
  // taken again on the first frame that finds it incomplete.
  _authored.clear();
  // An empty part still gets an entry, so both lists share one index.
  for (const auto& part : Scaled)
    _authored.push_back(part.Get() != nullptr ? part.Get()->LocalScale() : platform::Vector3(1.0f));
  _recorded = !Scaled.empty();
}

void UltimateStages::OnAfterFrame() {
  EffectView* view = View.Get();
  const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
  if (state == nullptr) return;
  if (!_recorded || _authored.size() != Scaled.size()) Record();
  const float dt = platform::Time::DeltaTime();
  _run.Age += dt;
  if (state->Dead) {
    // Latched so the burst starts once, though dead frames keep coming here.
    if (!_run.Ended) {
      _run.Ended = true;
      if (platform::ParticleSystem* burst = EndBurst.Get()) burst->Play(true);
    }
    return;
  }
  const float duration =
      sim::ToSingle(sim::SimScalar(state->EndTick - state->StartTick) * sim::Tuning::TickSeconds);
  const float tell = Tell(_run.Age, duration, TellSeconds);
  const float swell = Swell(_run.Age, SwellSeconds);
  const float size = Scale(sim::ToSingle(state->Radius), swell, tell, TellTighten);
  for (std::size_t i = 0; i < Scaled.size(); ++i) {
    platform::Transform* part = Scaled[i].Get();
    if (part == nullptr) continue;
    // Set from the authored scale, not the current one, so sizes don't compound over frames.
    part->SetLocalScale(_authored[i] * size);
    if (SpinDegreesPerSecond != 0.0f)
      part->SetLocalRotation(part->LocalRotation() *
                             platform::AngleAxis(SpinDegreesPerSecond * dt, platform::Axes::Up));
  }
  if (platform::Light* light = Glow.Get())
    light->SetIntensity(LightIntensity * (1.0f + tell * TellBrightness) *
                        (1.0f + Flicker * (2.0f * platform::Noise::Perlin(
                                                      9.0f * platform::Time::ScaledTime(), 0.5f) -
                                           1.0f)));
}

void UltimateStages::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Scaled);
  walk(Glow);
  walk(EndBurst);
}

void UltimateStages::RegisterCopyHook() {
  // Only settings and references carry over; the copy's age and ended flag start fresh.
  platform::CopyHooks::Register<UltimateStages>(
      [](const UltimateStages& from, platform::GameObject& to,
         const platform::CopyMap&) -> UltimateStages& {
        auto& made = to.AddComponent<UltimateStages>();
        made.View = from.View;
        made.Scaled = from.Scaled;
        made.SwellSeconds = from.SwellSeconds;
        made.SpinDegreesPerSecond = from.SpinDegreesPerSecond;
        made.Glow = from.Glow;
        made.LightIntensity = from.LightIntensity;
        made.Flicker = from.Flicker;
        made.EndBurst = from.EndBurst;
        made.TellSeconds = from.TellSeconds;
        made.TellBrightness = from.TellBrightness;
        made.TellTighten = from.TellTighten;
        return made;
      },
      // The record reads the copy's own parts, so it waits for them.
      [](const UltimateStages&, UltimateStages& to, const platform::CopyMap&) { to.Record(); });
}

}  // namespace presentation
