/*
 * Strikes a lightning bolt from the sky onto an effect's place when that effect dies or its view
 * ends. OnAfterFrame runs the whole strike, from noticing a new state to hiding the lines, and
 * sends one brightness curve to both the bolt and the ground rings. PrepareGroundFlash gives the
 * rings the flash's lifetime, so they go out together.
 */
#include "presentation/effects/storm/SkyBolt.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/PulseTimeline.h"
#include "presentation/looks/EffectLook.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Stage 1 or lower gives 1, stage 2 goes a third of the way to MaxRamp, and stage 4 or higher
// gives MaxRamp.
float SkyBolt::Ramp(int stage) noexcept {
  return 1.0f + (MaxRamp - 1.0f) * Clamp01(static_cast<float>(stage - 1) / 3.0f);
}

// Turns the ramp back into a 0 to 1 share, so a full ramp stretches a 0.5 second flash to 0.7.
float SkyBolt::FlashLifetime(float seconds, float ramp) noexcept {
  const float r = Clamp01((ramp - 1.0f) / (MaxRamp - 1.0f));
  return seconds * (1.0f + 0.4f * r);
}

// Holds full strength until fullSeconds, then falls as 1 - a * a: still 0.75 halfway through the
// fade. The equality test avoids a division by zero.
float SkyBolt::FlashStrength(float age, float seconds, float fullSeconds) noexcept {
  const float flicker = age >= FlickerFrom && age < FlickerUntil ? FlickerLevel : 1.0f;
  const float a =
      seconds == fullSeconds ? 0.0f : Clamp01((age - fullSeconds) / (seconds - fullSeconds));
  return flicker * (1.0f - a * a);
}

void SkyBolt::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
}

void SkyBolt::PrepareGroundFlash() {
  if (GroundRings.empty()) return;
  const float lifetime = FlashLifetime();
  // The growth curves need each ring's authored lifetime, which the loop below overwrites, so they
  // are worked out only on the first call. Skipping null rings in both lists keeps their indices
  // matched.
  if (_groundRenderers.empty()) {
    for (const auto& ref : GroundRings) {
      platform::ParticleSystem* ring = ref.Get();
      if (ring == nullptr) continue;
      _groundRenderers.push_back(ring);
      const float own = ring->Main().StartLifetime.ConstantMax;
      _groundGrowth.push_back(
          ParticleSizes::PulseTimeline(0.6f * own, 0.35f * lifetime, lifetime).SizeCurve());
    }
  }
  for (std::size_t i = 0; i < _groundRenderers.size(); ++i) {
    platform::ParticleSystem* ring = _groundRenderers[i].Get();
    if (ring == nullptr) continue;
    platform::MainModule main = ring->Main();
    main.StartLifetime = platform::MinMaxCurve(lifetime);
    ring->SetMain(main);
    // Flat white over the lifetime leaves GroundStrength as the only fade.
    ring->SetColorOverLifetime({true, platform::MinMaxGradient(Color(1.0f))});
    ring->SetSizeOverLifetime({true, _groundGrowth[i]});
  }
  GroundStrength(1.0f);
}

void SkyBolt::GroundStrength(float strength) {
  for (const auto& ref : _groundRenderers) {
    platform::ParticleSystem* ring = ref.Get();
    if (ring == nullptr) continue;
    // Swaps the ring's block out, edits the colour and swaps it back, so one scratch block serves
    // every ring.
    ring->SwapPropertyBlock(_groundBlock);
    _groundBlock.SetColor("_Color", Color(1.0f, 1.0f, 1.0f, strength));
    ring->SwapPropertyBlock(_groundBlock);
  }
}

void SkyBolt::OnAfterFrame() {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  const sim::EffectState* state = view->State();
  // A pooled view bound to a new burst strikes again.
  const int id = state != nullptr ? state->Id : 0;
  // The id is compared as well, because a reused state can sit at the same address. An age of -1
  // means not yet struck.
  if (state != _struck || id != _struckId) {
    _struck = state;
    _struckId = id;
    _done = false;
    _age = -1.0f;
    _nextJag = 0.0f;
  }
  if (state == nullptr || _done || !(state->Dead || view->Ended())) return;
  if (_age < 0.0f) {
    if (!EffectLook::StrikesFromSky(state)) {
      _done = true;
      return;
    }
    _age = 0.0f;
    // Both ends are fixed once, so the bolt stays put if the effect moves. The top leans at most
    // 1.6 units.
    _foot = Transform().Position() + Vector3(0.0f, 0.05f, 0.0f);
    const platform::Vector2 lean = platform::Random::Global().InsideUnitCircle();
    _top = _foot + Vector3(1.6f * lean.x, Height, 1.6f * lean.y);
    // The lines are made on the first strike and reused by later ones.
    if (_bolt == nullptr) {
      _bolt = std::make_unique<BoltLines>(Transform(), Core, Halo, 17, 3, 9);
      _glow = std::make_unique<BoltLines>(Transform(), Core, nullptr, 17, 0, 9);
    }
  } else {
    _age += platform::Time::DeltaTime();
  }
  const float lifetime = FlashLifetime();
  const float b = _age / lifetime;
  if (b >= 1.0f) {
    _bolt->Hide();
    _glow->Hide();
    GroundStrength(0.0f);
    _done = true;
    return;
  }
  // The next jag is due at zero, so the first frame always shapes the lines before they are shown.
  if (_age >= _nextJag) {
    _bolt->Jag(false, _top, _foot, 0.9f * _ramp, 3.2f * std::sqrt(_ramp), 0.0f, Vector3(0.0f));
    _glow->Jag(_top, _foot, 1.2f, 0.0f, 0.0f);
    _nextJag += JagEverySeconds;
  }
  const float s = FlashStrength(_age, lifetime, Hold(!GroundRings.empty(), lifetime));
  GroundStrength(s);
  const Color live = state->Reacted != sim::ReactedState::None
                         ? Color(ElementPalette::For(state->Reacted))
                         : Lightning::Glow;
  // The tint starts to fade at 35 percent of the life and is halfway at 67.5. Alpha comes from the
  // flash strength instead.
  const Color faded = Lightning::Fading(live, Clamp01((b - 0.35f) / 0.65f));
  const Color colour(faded.r, faded.g, faded.b, live.a * s);
  _bolt->SetOpacity(view->OwnerAlpha());
  _glow->SetOpacity(view->OwnerAlpha());
  _bolt->Show(_ramp * Width * (1.1f - 0.5f * Clamp01(b)), colour, true);
  _glow->Show(_ramp * Width * 0.6f, Color(colour.r, colour.g, colour.b, colour.a * 0.55f), false);
}

void SkyBolt::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(GroundRings);
}

// Copies the authored values and the ramp, but not the strike's progress, lines or cached rings,
// so each copy starts unstruck. A new authored field needs a line here too.
void SkyBolt::RegisterCopyHook() {
  platform::CopyHooks::Register<SkyBolt>(
      [](const SkyBolt& from, platform::GameObject& to, const platform::CopyMap&) -> SkyBolt& {
        auto& made = to.AddComponent<SkyBolt>();
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.Width = from.Width;
        made.Height = from.Height;
        made.Seconds = from.Seconds;
        made._ramp = from._ramp;
        made.View = from.View;
        made.GroundRings = from.GroundRings;
        return made;
      });
}

}  // namespace presentation
