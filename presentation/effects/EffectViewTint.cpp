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

// Colours and alphas times `factor`, in the system's own start colour: views
// dim every effect of another player as it starts, and a copy would allocate
// its gradients.
void Dim(platform::MinMaxGradient& value, float factor) noexcept {
  // A mode with one colour or one gradient keeps it in the Max field, so only that is scaled. The
  // two-sided modes scale both.
  switch (value.Mode) {
    case platform::GradientMode::OneColor:
      value.ColorMax = value.ColorMax * factor;
      break;
    case platform::GradientMode::TwoColors:
      value.ColorMin = value.ColorMin * factor;
      value.ColorMax = value.ColorMax * factor;
      break;
    case platform::GradientMode::TwoGradients:
      value.GradientMin.Scale(factor, factor);
      value.GradientMax.Scale(factor, factor);
      break;
    case platform::GradientMode::OneGradient:
    case platform::GradientMode::RandomColor:
      value.GradientMax.Scale(factor, factor);
      break;
  }
}

}  // namespace

// Writes the colours anew for the current element and reaction. The start colour is set before it
// is dimmed, so calling this again does not dim a system twice.
void EffectView::Tint() {
  const sim::EffectState& s = *_state;
  const Color colour = ElementPalette::For(s.Element, s.Reacted);
  // Remembers which reaction the colours now on show were made for.
  _shownReaction = s.Reacted;
  // Authored colours come back here, so a burn heats them again.
  _burnShown = -1.0f;
  // Authored colours hold only while no reaction is set; a reaction puts the palette's colour on
  // the systems and the light.
  const bool authoredLook = _authored.ElementLook && s.Reacted == sim::ReactedState::None;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      // `_authoredTinted` runs parallel to `_authored.Tinted`, so an index must mean the same
      // system in both.
      if (authoredLook)
        system->SetStartColor(_authoredTinted[i]);
      else
        system->SetStartColor(colour);
      if (_ownerAlpha < 1.0f) Dim(system->EditStartColor(), _ownerAlpha);
    }
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetColor(authoredLook ? _authoredLightColour : colour);
    light->SetIntensity(_ownerAlpha * _authored.LightIntensity);
    light->SetEnabled(true);
  }
  const Color override = _authored.EdgeColourOverride;
  // An override with zero alpha counts as none. Otherwise it gives the red, green and blue, while
  // the alpha still comes from the palette colour.
  Color footprint =
      override.a > 0.0f ? Color(override.r, override.g, override.b, colour.a) : colour;
  _footprintColour = footprint * _ownerAlpha;
  if (_authored.Footprint.Get() != nullptr) {
    Color written = _footprintColour;
    // Only the written copy fades in; `_footprintColour` keeps the full value. With a fade of 0.5
    // seconds, 0.2 seconds after showing the alpha is multiplied by 0.4. A fade of zero skips the
    // division.
    if (_authored.FadeInSeconds > 0.0f)
      written.a *= std::clamp((Now() - _shownAt) / _authored.FadeInSeconds, 0.0f, 1.0f);
    _block.SetColor("_Color", written);
    WriteFootprint();
  }
  // A beam's rigs follow its spans, placed with it.
  if (s.Body == Body::Beam) return;
  // The effect has one reaction at a time, so at most one of these rigs runs.
  SwitchRig(_authored.SteamRig, s.Reacted == sim::ReactedState::Steam);
  SwitchRig(_authored.PlasmaRig, s.Reacted == sim::ReactedState::Plasma);
  SwitchRig(_authored.BlizzardRig, s.Reacted == sim::ReactedState::Blizzard);
  SwitchRig(_authored.VelmoraRig, s.Reacted == sim::ReactedState::Velmora);
}

// Heats the authored look only; once a reaction has recoloured the systems, this leaves them
// alone.
void EffectView::TintBurn(float heat) {
  const sim::EffectState& s = *_state;
  if (!_authored.ElementLook || s.Reacted != sim::ReactedState::None) return;
  // Both lists are read with one index below, so they must be the same length.
  if (_authoredTinted.size() != _authored.Tinted.size()) return;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      // Worked out from the authored colour, not the one showing, so heat from earlier calls does
      // not add up. The write also undoes the dimming, which is therefore applied again.
      system->SetStartColor(Heated(_authoredTinted[i], heat * BurnHeat));
      if (_ownerAlpha < 1.0f) Dim(system->EditStartColor(), _ownerAlpha);
    }
}

// PlaceRig calls this each time a beam is placed, so a rig already in the wanted state is left
// alone and not restarted. Switching off also clears the particles still alive.
void EffectView::SwitchRig(const Systems& rig, bool on) {
  for (const auto& ref : rig) {
    ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    if (on && !system->IsEmitting()) system->Play(true);
    if (!on && system->IsPlaying())
      system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  }
}

// Tint has already dimmed the tinted systems, so they are passed over here. The others are scaled
// in place without being set first, so a second call would dim them again: 0.5 twice gives 0.25.
void EffectView::DimUntinted() {
  if (_ownerAlpha >= 1.0f) return;
  Walk(Transform(), [&](platform::GameObject& object) {
    EachSystemOf(object, [&](ParticleSystem& system) {
      const bool tinted = std::any_of(_authored.Tinted.begin(), _authored.Tinted.end(),
                                      [&system](const auto& ref) { return ref.Get() == &system; });
      if (!tinted) Dim(system.EditStartColor(), _ownerAlpha);
    });
  });
}

}  // namespace presentation
