// The effect view's colours: the element tint of its systems and lights,
// the burn heat, a rig switched on or off and the untinted parts dimmed.
#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewShared.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

using platform::Color;
using platform::ParticleSystem;
using sim::Body;
using namespace EffectViewShared;

namespace {

Color Dimmed(Color colour, float factor) noexcept { return colour * factor; }

platform::Gradient Dimmed(const platform::Gradient& gradient, float factor) {
  auto colours = gradient.ColorKeys();
  for (auto& key : colours) key.Rgb *= factor;
  auto alphas = gradient.AlphaKeys();
  for (auto& key : alphas) key.Alpha *= factor;
  platform::Gradient out;
  out.SetKeys(colours, alphas);
  return out;
}

platform::MinMaxGradient Dimmed(const platform::MinMaxGradient& value, float factor) {
  platform::MinMaxGradient out = value;
  switch (value.Mode) {
    case platform::GradientMode::OneColor:
      out.ColorMax = Dimmed(value.ColorMax, factor);
      break;
    case platform::GradientMode::TwoColors:
      out.ColorMin = Dimmed(value.ColorMin, factor);
      out.ColorMax = Dimmed(value.ColorMax, factor);
      break;
    case platform::GradientMode::TwoGradients:
      out.GradientMin = Dimmed(value.GradientMin, factor);
      out.GradientMax = Dimmed(value.GradientMax, factor);
      break;
    case platform::GradientMode::OneGradient:
    case platform::GradientMode::RandomColor:
      out.GradientMax = Dimmed(value.GradientMax, factor);
      break;
  }
  return out;
}

}  // namespace

void EffectView::Tint() {
  const sim::EffectState& s = *_state;
  const Color colour = ElementPalette::For(s.Element, s.Reacted);
  _shownReaction = s.Reacted;
  // Authored colours come back here, so a burn heats them again.
  _burnShown = -1.0f;
  const bool authoredLook = _authored.ElementLook && s.Reacted == sim::ReactedState::None;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      platform::MinMaxGradient start =
          authoredLook ? _authoredTinted[i] : platform::MinMaxGradient(colour);
      if (_ownerAlpha < 1.0f) start = Dimmed(start, _ownerAlpha);
      SetStartColour(*system, start);
    }
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetColor(authoredLook ? _authoredLightColour : colour);
    light->SetIntensity(_ownerAlpha * _authored.LightIntensity);
    light->SetEnabled(true);
  }
  const Color override = _authored.EdgeColourOverride;
  Color footprint =
      override.a > 0.0f ? Color(override.r, override.g, override.b, colour.a) : colour;
  _footprintColour = footprint * _ownerAlpha;
  if (_authored.Footprint.Get() != nullptr) {
    Color written = _footprintColour;
    if (_authored.FadeInSeconds > 0.0f)
      written.a *= std::clamp((Now() - _shownAt) / _authored.FadeInSeconds, 0.0f, 1.0f);
    _block.SetColor("_Color", written);
    WriteFootprint();
  }
  // A beam's rigs follow its spans, placed with it.
  if (s.Body == Body::Beam) return;
  SwitchRig(_authored.SteamRig, s.Reacted == sim::ReactedState::Steam);
  SwitchRig(_authored.PlasmaRig, s.Reacted == sim::ReactedState::Plasma);
  SwitchRig(_authored.BlizzardRig, s.Reacted == sim::ReactedState::Blizzard);
  SwitchRig(_authored.VelmoraRig, s.Reacted == sim::ReactedState::Velmora);
}

void EffectView::TintBurn(float heat) {
  const sim::EffectState& s = *_state;
  if (!_authored.ElementLook || s.Reacted != sim::ReactedState::None) return;
  if (_authoredTinted.size() != _authored.Tinted.size()) return;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      platform::MinMaxGradient start = Heated(_authoredTinted[i], heat * BurnHeat);
      if (_ownerAlpha < 1.0f) start = Dimmed(start, _ownerAlpha);
      SetStartColour(*system, start);
    }
}

void EffectView::SwitchRig(const Systems& rig, bool on) {
  for (const auto& ref : rig) {
    ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    if (on && !system->IsEmitting()) system->Play(true);
    if (!on && system->IsPlaying())
      system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  }
}

void EffectView::DimUntinted() {
  if (_ownerAlpha >= 1.0f) return;
  Walk(Transform(), [&](platform::GameObject& object) {
    for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
      const bool tinted = std::any_of(_authored.Tinted.begin(), _authored.Tinted.end(),
                                      [system](const auto& ref) { return ref.Get() == system; });
      if (!tinted) SetStartColour(*system, Dimmed(system->Main().StartColor, _ownerAlpha));
    }
  });
}

}  // namespace presentation
