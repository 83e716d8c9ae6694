/*
 * Shows a floor ring where a strike lands and sizes the strike's pulse particles to the same
 * splash. Each frame it waits until the viewed effect is dead or its view has ended, then fixes
 * the radius, runs its own clock and repaints the ring with a falling alpha. When the strength
 * reaches zero it hides the ring and disables itself. Pulse sizing is separate: SizePulse scales
 * the start size remembered at set-up, so that must be captured first.
 */
#include "presentation/effects/storm/StrikeSplash.h"

#include <algorithm>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/GroundMarks.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

// With Hold 0.1 and Seconds 0.3, an age of 0.2 gives t = 0.5 and a strength of 0.5. The unset age
// of -1 gives 0.
float StrikeSplash::Strength(float age) noexcept {
  if (age < 0.0f || age >= Seconds) return 0.0f;
  if (age <= Hold) return 1.0f;
  const float t = std::clamp((age - Hold) / (Seconds - Hold), 0.0f, 1.0f);
  return 1.0f - t * t * (3.0f - 2.0f * t);
}

void StrikeSplash::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
  if (platform::Renderer* ring = Ring.Get()) ring->SetEnabled(false);
  if (const platform::ParticleSystem* pulse = Pulse.Get()) _pulseSize = pulse->Main().StartSize;
}

void StrikeSplash::SizePulse(const sim::EffectState& state) {
  SizePulse(EffectLook::SplashRing(&state));
}

void StrikeSplash::SizePulse(float radius) {
  platform::ParticleSystem* pulse = Pulse.Get();
  // The negated comparisons turn away NaN as well as zero and negative values. Scaling starts from
  // the remembered size, so repeated calls do not compound.
  if (pulse == nullptr || !(radius > 0.0f) || !(AuthoredRadius > 0.0f) ||
      !(_pulseSize.Highest() > 0.0f))
    return;
  // The authored size, constants or curves, grown to the splash.
  pulse->SetStartSize(_pulseSize.Scaled(radius / AuthoredRadius));
}

void StrikeSplash::OnAfterFrame() {
  const EffectView* view = View.Get();
  platform::Renderer* ring = Ring.Get();
  if (view == nullptr || ring == nullptr) return;
  const sim::EffectState* state = view->State();
  if (state == nullptr || !(state->Dead || view->Ended())) return;
  // A negative age means the strike has not landed yet. The radius is read once here, so the ring
  // keeps its size while it fades.
  if (_age < 0.0f) {
    _radius = EffectLook::SplashRing(state);
    _age = 0.0f;
  } else {
    _age += platform::Time::DeltaTime();
  }
  const float strength = Strength(_age);
  if (!(strength > 0.0f) || !(_radius > 0.0f)) {
    ring->SetEnabled(false);
    SetEnabled(false);
    return;
  }
  ring->SetEnabled(true);
  Colour colour = ElementPalette::Storm;
  colour.a = strength * view->OwnerAlpha();
  GroundOutline::Paint(*ring, _block, _radius, RingWidth, colour);
}

void StrikeSplash::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Ring);
  walk(Pulse);
}

void StrikeSplash::RegisterCopyHook() {
  platform::CopyHooks::Register<StrikeSplash>(
      [](const StrikeSplash& from, platform::GameObject& to,
         const platform::CopyMap&) -> StrikeSplash& {
        // The age and radius are not carried over, so a copy waits for its own strike.
        auto& made = to.AddComponent<StrikeSplash>();
        made.View = from.View;
        made.Ring = from.Ring;
        made.Pulse = from.Pulse;
        made.AuthoredRadius = from.AuthoredRadius;
        return made;
      },
      // Set up from the copy's own ring and pulse.
      [](const StrikeSplash&, StrikeSplash& to, const platform::CopyMap&) {
        if (platform::Renderer* ring = to.Ring.Get()) ring->SetEnabled(false);
        if (const platform::ParticleSystem* pulse = to.Pulse.Get())
          to._pulseSize = pulse->Main().StartSize;
      });
}

}  // namespace presentation
