// The effect view's held layers, the area density ramp and the footprint's
// hot edge with its fade after the end.
#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffectView.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using platform::Color;
using platform::ParticleSystem;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// Reduces the start colour to one value: the upper colour for the plain modes, and the beginning
// of the upper gradient for the rest.
Color StartColourOf(const platform::MinMaxGradient& colour) {
  switch (colour.Mode) {
    case platform::GradientMode::OneColor:
    case platform::GradientMode::TwoColors:
      return colour.ColorMax;
    default:
      return colour.GradientMax.Evaluate(0.0f);
  }
}

float StartSizeOf(const platform::MinMaxCurve& size) {
  return size.Mode == platform::CurveMode::Constant ? size.ConstantMax : size.Evaluate(0.0f);
}

// The authored lists run parallel to the held layers but may be shorter. A missing entry gives the
// neutral value passed in.
template <class T>
T EntryOr(const std::vector<T>& list, std::size_t i, T missing) {
  return i < list.size() ? list[i] : missing;
}

}  // namespace

// One buffer serves all views. HoldLayers refills it for each layer, so nothing in it may be
// relied on after that layer is written back.
std::array<platform::Particle, EffectView::HeldParticles> EffectView::LayerBuffer{};

// Zero both for effects that do not ramp and when the loop or state is missing, so callers can
// multiply by it without further tests.
float EffectView::RampShare() const {
  if (_loop == nullptr || _state == nullptr || !_state->Ramps) return 0.0f;
  return EffectLook::DeepeningColdRamp01(_state.get(), _loop->VisualTick());
}

void EffectView::ResetHeldLayers() {
  const auto& a = _authored;
  _held.assign(a.HeldLayers.size(), HeldLayer{});
  // A layer uses the ramp if at least one of its colour, growth, creep or bonus entries departs
  // from neutral. Others can rest for good once grown.
  for (std::size_t i = 0; i < _held.size(); ++i)
    _held[i].UsesRamp = EntryOr(a.RampedColours, i, Color(0.0f)).a > 0.0f ||
                        EntryOr(a.RampedGrowth, i, 0.0f) != 0.0f ||
                        EntryOr(a.RampedCreepShare, i, 0.0f) != 0.0f ||
                        EntryOr(a.RampedBonusFrom, i, NoBonus) != NoBonus;
  // The first frame updates.
  _holdLayersElapsed = HoldLayersInterval;
  _hotEdgeFadeAt = -1.0f;
  _hotEdgeColour = _footprintColour;
}

// A layer whose system is among those given loses its rest and its stored positions. HoldLayers
// then takes new positions from the particles it finds next, not from those of the earlier run.
void EffectView::WakeHeldLayers(const Systems& systems) {
  for (std::size_t i = 0; i < _authored.HeldLayers.size() && i < _held.size(); ++i) {
    const ParticleSystem* layer = _authored.HeldLayers[i].Get();
    if (layer == nullptr) continue;
    if (std::any_of(systems.begin(), systems.end(),
                    [layer](const auto& ref) { return ref.Get() == layer; })) {
      _held[i].Rested = false;
      _held[i].Captured = false;
    }
  }
}

void EffectView::HoldLayers() {
  const float ramp = RampShare();
  _holdLayersElapsed += platform::Time::DeltaTime();
  // Work is done at intervals, but on each frame while the layer spreads, where steps would show.
  const bool update =
      _holdLayersElapsed >= HoldLayersInterval || Now() - _shownAt < _authored.SpreadSeconds;
  const float spread = std::max(_authored.SpreadSeconds, 0.01f);
  const float fade = std::max(_authored.LayerFadeSeconds, 0.01f);
  for (std::size_t i = 0; i < _authored.HeldLayers.size() && i < _held.size(); ++i) {
    ParticleSystem* system = _authored.HeldLayers[i].Get();
    if (system == nullptr) continue;
    HeldLayer& layer = _held[i];
    const bool ramping = layer.UsesRamp && ramp < 1.0f;
    // A live layer is skipped once it rests, unless its ramp is still climbing. An ended one is
    // handled on each frame until it has faded, then only for an unfinished ramp.
    const bool handled =
        _ended ? !layer.Faded || (update && ramping) : update && (!layer.Rested || ramping);
    if (!handled) continue;
    const int n = system->GetParticles(LayerBuffer);
    if (n == 0) continue;
    // The positions are stored before creep has moved anything, because all later creep is
    // measured from them.
    if (!layer.Captured) {
      for (int j = 0; j < n; ++j) layer.Base[j] = LayerBuffer[j].Position;
      layer.Captured = true;
    }
    // The first particle's age stands for the whole layer.
    const float age = LayerBuffer[0].StartLifetime - LayerBuffer[0].RemainingLifetime;
    const float left = 1.0f - Clamp01(age / spread);
    // A cubic ease-out: halfway through the spread the layer has already grown by 0.875.
    const float grow = 1.0f - left * left * left;
    float alphaShare = Clamp01(age / LayerFadeInSeconds);
    if (_ended) {
      // The particle age at the first update after the end becomes the zero point of the fade, so
      // a layer that ends late fades as long as one that ends early.
      if (layer.EndAge < 0.0f) layer.EndAge = age;
      alphaShare *= 1.0f - Clamp01((age - layer.EndAge) / fade);
      if (alphaShare <= 0.0f) layer.Faded = true;
    } else if (grow >= 1.0f && alphaShare >= 1.0f) {
      layer.Rested = true;
    }
    const platform::MainModule& main = system->Main();
    Color colour = StartColourOf(main.StartColor);
    Color ramped = EntryOr(_authored.RampedColours, i, Color(0.0f));
    if (_ownerAlpha < 1.0f && ramped.a > 0.0f) ramped *= _ownerAlpha;
    if (ramped.a > 0.0f) colour += (ramped - colour) * Clamp01(ramp);
    // Three factors multiply: the authored size, the ramp's growth and the spread. With a growth
    // of 0.5 and a full ramp, a fully spread layer is 1.5 times its authored size.
    const float size = StartSizeOf(main.StartSize) *
                       (1.0f + ramp * EntryOr(_authored.RampedGrowth, i, 0.0f)) *
                       (LayerStartShare + (1.0f - LayerStartShare) * Clamp01(grow));
    const float creep = Clamp01(ramp * EntryOr(_authored.RampedCreepShare, i, 0.0f));
    const int bonus = EntryOr(_authored.RampedBonusFrom, i, NoBonus);
    for (int j = 0; j < n; ++j) {
      platform::Particle& p = LayerBuffer[j];
      p.StartSize3D = platform::Vector3(size);
      Color shown = colour;
      // Particles from index bonus on come in with the ramp. With bonus at 8 and a ramp of 0.25,
      // the first eight show in full and the rest at a quarter of their alpha.
      shown.a *= alphaShare * (j < bonus ? 1.0f : ramp);
      p.StartColor = platform::Color32::From(shown);
      if (creep > 0.0f) {
        // Starting from the stored position keeps the creep from adding up over updates. A creep
        // of 0.25 puts a particle from x = 4 at x = 3; its height is untouched.
        const platform::Vector3 base = layer.Base[j];
        p.Position = platform::Vector3(base.x * (1.0f - creep), base.y, base.z * (1.0f - creep));
      }
    }
    system->SetParticles(std::span<const platform::Particle>(LayerBuffer.data(), n), 0);
  }
  // Subtracting the interval carries the surplus over, so uneven frames do not slow the average
  // pace.
  if (_holdLayersElapsed >= HoldLayersInterval) _holdLayersElapsed -= HoldLayersInterval;
  RampAreaDensity(ramp);
}

void EffectView::RampAreaDensity(float ramp) {
  const auto& multipliers = _authored.RampedAreaRateMultipliers;
  const Systems& emitters = _authored.AreaEmitters;
  // Base rates are matched to emitters by index, so a list of another length means there is
  // nothing sound to scale from.
  if (multipliers.empty() || _areaBaseRates.size() != emitters.size()) return;
  // The caps are read before the ramp first raises them. Read later they would compound. A missing
  // emitter is entered as 0 to keep the indexes aligned.
  if (_areaBaseCaps.size() != emitters.size()) {
    _areaBaseCaps.clear();
    for (const auto& ref : emitters)
      _areaBaseCaps.push_back(ref.Get() != nullptr ? ref.Get()->Main().MaxParticles : 0);
  }
  const float share = Clamp01(ramp);
  // The cap grows with the ramp to make room for the higher rate: at a ramp of 0.5 the factor is
  // 1.8, so a base of 100 becomes 180.
  const float capFactor = ramp < 0.0f ? 1.0f : 1.0f + 1.6f * std::min(ramp, 1.0f);
  for (std::size_t i = 0; i < emitters.size(); ++i) {
    ParticleSystem* emitter = emitters[i].Get();
    if (emitter == nullptr) continue;
    const float m = EntryOr(multipliers, i, 1.0f);
    // The multiplier never drops below RampDensity. If 3 is the larger of the two, a base rate of
    // 10 at half ramp becomes 20.
    const float rate = _areaBaseRates[i] * (1.0f + (std::max(m, RampDensity) - 1.0f) * share);
    if (emitter->Emission().RateOverTime != platform::MinMaxCurve(rate))
      emitter->SetRateOverTime(platform::MinMaxCurve(rate));
    // nearbyint under the default rounding mode takes ties to even.
    const int cap =
        static_cast<int>(std::nearbyint(static_cast<float>(_areaBaseCaps[i]) * capFactor));
    if (emitter->Main().MaxParticles != cap) emitter->SetMaxParticles(cap);
  }
}

void EffectView::HeatEdge(float ramp) {
  const Color edge = _authored.RampedEdgeColour;
  if (edge.a <= 0.0f || _authored.Footprint.Get() == nullptr) return;
  const float w =
      _authored.EdgeOnly
          ? (_authored.EdgeWidthOverride > 0.0f ? _authored.EdgeWidthOverride : EdgeOnlyRing)
          : DefaultRing;
  const float share = Clamp01(ramp);
  // Both the colour and the ring below start from their unramped values, so a ramp of zero leaves
  // the edge as it was. The result is kept as the colour FadeHotEdge starts from.
  _hotEdgeColour = _footprintColour + (edge * _ownerAlpha - _footprintColour) * share;
  const float ring = w + (w * _authored.RampedEdgeWidth - w) * share;
  WriteEdge(_hotEdgeColour, &ring);
}

void EffectView::WriteEdge(Color colour, const float* ring) {
  // Both blocks already hold these names, so neither write allocates; the
  // view's own block stays the whole record a later full write copies.
  _block.SetColor("_Color", colour);
  if (ring != nullptr) _block.SetFloat("_Ring", *ring);
  platform::Renderer* footprint = _authored.Footprint.Get();
  if (footprint == nullptr) return;
  footprint->SwapPropertyBlock(_edgeBlock);
  _edgeBlock.SetColor("_Color", colour);
  if (ring != nullptr) _edgeBlock.SetFloat("_Ring", *ring);
  footprint->SwapPropertyBlock(_edgeBlock);
}

// Runs only after End has set the start time. When the time is up it switches the footprint off
// and clears the start, so later calls return at once.
void EffectView::FadeHotEdge() {
  if (_hotEdgeFadeAt < 0.0f) return;
  platform::Renderer* footprint = _authored.Footprint.Get();
  const float a = Clamp01((Now() - _hotEdgeFadeAt) / HotEdgeFadeSeconds);
  if (a >= 1.0f || footprint == nullptr) {
    if (footprint != nullptr) footprint->SetEnabled(false);
    _hotEdgeFadeAt = -1.0f;
    return;
  }
  Color faded = _hotEdgeColour;
  // Works on a copy of the last hot colour, so each frame's fade is measured from the full alpha
  // and does not compound. The ring keeps its width.
  faded.a *= 1.0f - a;
  WriteEdge(faded, nullptr);
}

}  // namespace presentation
