/*
 * Turns one number, the age since Play, into everything the effect shows. Play resets the age and
 * runs a first Step that adds no time; after that OnAfterFrame measures the time passed and hands
 * it to Step, which advances the age, emits the bursts and redraws shaft, pool and light. The
 * shapes depend on age and strength alone, so the frame rate does not change them. Drawn values
 * are stored even when a scene reference is null.
 */
#include "presentation/players/revive/ReviveRise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/render/Gradient.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/ReviveLook.h"

namespace presentation {
namespace {

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float t) noexcept {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// The age starts at infinity, so this is false until the first Play.
bool ReviveRise::Playing() const noexcept { return _age < ReviveLook::RiseSeconds; }

// Before the peak the lower end drops with u squared: at u = 0.5 it is still at 0.75 of ShaftTop,
// and opacity is already Smooth(0.8), about 0.9. After the peak it lifts with d cubed, slowly at
// first. Both halves give bottom 0 and ShaftWidthPeak at the peak, so the shape does not jump
// there, while opacity goes from 1 to 0.65.
void ReviveRise::Column(float age, float& bottom, float& width, float& opacity) noexcept {
  using namespace ReviveLook;
  if (age < RisePeak) {
    const float u = age / RisePeak;
    bottom = ShaftTop * (1.0f - u * u);
    width = ShaftWidthFalling + (ShaftWidthPeak - ShaftWidthFalling) * u * u;
    opacity = Smooth(1.6f * u);
    return;
  }
  // The clamp keeps d at 1 or below, so the square root in the width never gets a negative number.
  const float d = Clamp01((age - RisePeak) / (RiseSeconds - RisePeak));
  bottom = ShaftTop * d * d * d;
  // The sine adds a swell during the first quarter of the lift: at d = 0.125 the width is 1.25 *
  // sqrt(0.875), about 1.17 times the peak width.
  width = (1.0f + 0.25f * std::sin(std::numbers::pi_v<float> * Clamp01(4.0f * d))) *
          ShaftWidthPeak * std::sqrt(1.0f - d);
  opacity = 0.65f * (1.0f - Smooth(d));
}

// Step squares this share, so halfway up or halfway down, where it is 0.5, the light has a quarter
// of its full intensity.
float ReviveRise::LightShare(float age) noexcept {
  using namespace ReviveLook;
  if (age < RisePeak) return Smooth(age / RisePeak);
  return Clamp01(1.0f - (age - RisePeak) / (RiseSeconds - RisePeak));
}

void ReviveRise::Emit(platform::ParticleSystem* system, int count) {
  if (system == nullptr || count < 1) return;
  platform::MainModule main = system->Main();
  const Colour c = ReviveLook::RiseColour;
  // Strength reaches the particles as start alpha, so it has to be written before they are
  // emitted.
  main.StartColor = platform::MinMaxGradient(Colour{c.r, c.g, c.b, _alpha});
  system->SetMain(main);
  system->Emit(count);
}

void ReviveRise::Play(float strength, std::function<float()> clock) {
  _clock = std::move(clock);
  _clockAt = _clock ? _clock() : 0.0f;
  _age = 0.0f;
  _alpha = Clamp01(strength);
  _peaked = false;
  GameObject().SetActive(true);
  SetEnabled(true);
  // Emit reads _alpha, so the strength must be stored before this call.
  Emit(_parts.Fall.Get(), _parts.FallCount);
  Step(0.0f);
}

void ReviveRise::OnAfterFrame() {
  float dt = platform::Time::DeltaTime();
  if (_clock) {
    const float now = _clock();
    // A clock that went back (a new loop) waits until it passes its last reading.
    dt = std::max(0.0f, now - _clockAt);
    _clockAt = std::max(_clockAt, now);
  }
  Step(dt);
}

void ReviveRise::Step(float dt) {
  _age += std::max(0.0f, dt);
  const bool playing = Playing();
  // _peaked limits the burst to one per Play, however many frames follow the peak.
  if (playing && !_peaked && _age >= ReviveLook::RisePeak) {
    _peaked = true;
    ++_peakBursts;
    Emit(_parts.Bloom.Get(), 1);
    Emit(_parts.Flare.Get(), 1);
    Emit(_parts.Motes.Get(), _parts.MoteCount);
    Emit(_parts.Wisps.Get(), _parts.WispCount);
  }
  DrawShaft(playing);
  DrawPool(playing);
  const float k = playing ? LightShare(_age) : 0.0f;
  _lightIntensity = k * k * _alpha * ReviveLook::RiseLight;
  if (platform::Light* light = _parts.Light.Get()) {
    const bool on = playing && k > 0.0f;
    if (light->Enabled() != on) light->SetEnabled(on);
    light->SetColor(ReviveLook::RiseColour);
    light->SetIntensity(_lightIntensity);
  }
  // This comes last because the draws above have just switched shaft, pool and light off. Play
  // enables the component again.
  if (!playing) SetEnabled(false);
}

void ReviveRise::DrawShaft(bool playing) {
  platform::LineRenderer* shaft = _parts.Shaft.Get();
  if (!playing) {
    _opacity = 0.0f;
    if (shaft != nullptr && shaft->Enabled()) shaft->SetEnabled(false);
    return;
  }
  Column(_age, _bottom, _width, _opacity);
  if (shaft == nullptr) return;
  using namespace ReviveLook;
  if (shaft->PositionCount() != ShaftPoints) shaft->SetPositionCount(ShaftPoints);
  const platform::Vector3 base = Transform().Position();
  for (int i = 0; i < ShaftPoints; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(ShaftPoints - 1);
    shaft->SetPosition(i,
                       base + platform::Vector3(0.0f, ShaftTop + (_bottom - ShaftTop) * s, 0.0f));
  }
  shaft->SetWidthMultiplier(std::max(_width, 0.001f));
  // The column's alpha keys keep their 0.3 : 0.8 : 1 shape from top to bottom;
  // its opacity and strength ride on the colour, so a frame sets no keys.
  if (!_gradientSet) {
    platform::Gradient gradient;
    gradient.SetKeys({{platform::Vector3(1.0f), 0.0f}, {platform::Vector3(1.0f), 1.0f}},
                     {{0.3f, 0.0f}, {0.8f, 0.45f}, {1.0f, 1.0f}});
    shaft->SetGradient(std::move(gradient));
    _gradientSet = true;
  }
  shaft->SwapPropertyBlock(_block);
  Colour colour = RiseColour;
  colour.a = _opacity * _alpha;
  _block.SetColor("_Color", colour);
  _block.SetFloat("_Intensity", ShaftIntensity);
  _block.SetFloat("_Core", 1.2f);
  _block.SetFloat("_Tightness", 3.0f);
  // Near the end the lower end almost reaches ShaftTop, so the length is held at 0.1 or more.
  _block.SetFloat("_Length", std::max(ShaftTop - _bottom, 0.1f));
  _block.SetFloat("_Speed", ShaftFlowSpeed);
  _block.SetFloat("_Frequency", ShaftBandsPerMetre);
  shaft->SwapPropertyBlock(_block);
  if (!shaft->Enabled()) shaft->SetEnabled(true);
}

void ReviveRise::DrawPool(bool playing) {
  using namespace ReviveLook;
  // The pool's time starts at the peak, so t is negative before it. At t = 0.5 the radius has
  // covered 0.875 of its way from 0.35 to PoolReach, and opacity is a quarter of the strength.
  const float t = (_age - RisePeak) / PoolSeconds;
  const bool shown = playing && t >= 0.0f && t < 1.0f;
  _poolRadius = 0.0f;
  _poolOpacity = 0.0f;
  if (shown) {
    const float r = 1.0f - t;
    const float grow = Clamp01(1.0f - r * r * r);
    _poolRadius = 0.35f + (PoolReach - 0.35f) * grow;
    _poolOpacity = r * r * _alpha;
  }
  platform::Renderer* pool = _parts.Pool.Get();
  if (pool == nullptr) return;
  if (pool->Enabled() != shown) pool->SetEnabled(shown);
  if (!shown) return;
  const Colour c = RiseColour;
  GroundOutline::Paint(*pool, _poolBlock, _poolRadius, PoolWidth,
                       Colour{c.r * 1.6f, c.g * 1.6f, c.b * 1.6f, _poolOpacity});
}

// Visits each Ref in Parts; a Ref added there needs a line here too.
void ReviveRise::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Shaft);
  walk(_parts.Fall);
  walk(_parts.Bloom);
  walk(_parts.Flare);
  walk(_parts.Motes);
  walk(_parts.Wisps);
  walk(_parts.Pool);
  walk(_parts.Light);
}

}  // namespace presentation
