/*
 * Tints a group of particle systems from a beam sample and switches three extra rigs along with
 * it. Init stores the start colours the systems have at that moment together with an alpha. Show
 * then writes those colours back for the empty state, or mixes a two-colour gradient from the
 * sample and the stored alpha for any other. The stored colours must exist before the first tint,
 * so Show runs Init with alpha 1 if no caller has. The copy hook carries over the reference lists
 * alone, so a copied component records its own colours.
 */
#include "presentation/effects/CinderOrbLook.h"

#include <algorithm>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

namespace {

platform::Color Lerp(platform::Color a, platform::Color b, float t) { return a + (b - a) * t; }

}  // namespace

float CinderOrbLook::MaxAlpha(const platform::MinMaxGradient& gradient) {
  switch (gradient.Mode) {
    case platform::GradientMode::TwoColors:
      return std::max(gradient.ColorMin.a, gradient.ColorMax.a);
    case platform::GradientMode::OneColor:
      return gradient.ColorMax.a;
    default:
      return 1.0f;
  }
}

// dim scales the alpha as well as the three colour channels: an alpha of 0.8 with dim 0.5 and
// opacity 0.5 comes out as 0.2.
platform::Color CinderOrbLook::Scaled(platform::Color c, float dim, float opacity) {
  return {c.r * dim, c.g * dim, c.b * dim, c.a * dim * opacity};
}

platform::MinMaxGradient CinderOrbLook::Colour(const BeamSample& sample, float dim, float opacity) {
  platform::MinMaxGradient colour;
  Colour(sample, dim, opacity, colour);
  return colour;
}

void CinderOrbLook::Colour(const BeamSample& sample, float dim, float opacity,
                           platform::MinMaxGradient& into) {
  platform::Color first, second;
  if (sample.State == sim::ReactedState::Velmora) {
    ElementPalette::Braid(sample.First, sample.Second, first, second);
  } else {
    first = ElementPalette::For(sample.State);
    if (sample.State == sim::ReactedState::Steam)
      first = Lerp(ElementPalette::Fire, first, SteamTint);
    // For steam the first colour is already half fire, so moving another 0.3 of the way leaves the
    // second 65 percent fire.
    second = Lerp(first, ElementPalette::Fire, FireWarmth);
  }
  // As MinMaxGradient(min, max) would be, its unused gradients the defaults.
  into.Mode = platform::GradientMode::TwoColors;
  into.ColorMin = Scaled(first, dim, opacity);
  into.ColorMax = Scaled(second, dim, opacity);
  into.GradientMin.Set(platform::Colors::White);
  into.GradientMax.Set(platform::Colors::White);
}

void CinderOrbLook::SetRig(const Rig& rig, bool on) {
  for (const auto& ref : rig) {
    platform::ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    // Tested by emission and not by playing, so a rig that was told to stop and is still running
    // out starts again at once.
    if (on && !system->IsEmitting()) system->Play(true);
    if (!on && system->IsPlaying())
      system->Stop(true, platform::ParticleStopBehavior::StopEmitting);
  }
}

// Takes whatever colours the systems show now as the authored ones, so a tint has to be undone
// with the empty sample before this runs again.
void CinderOrbLook::Init(float alpha) {
  _initialised = true;
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
  // Assigned over the colours kept from the last showing, reusing their
  // keys' storage: a kept orb is set up again for every orbit.
  _authored.resize(Tinted.size());
  for (std::size_t i = 0; i < Tinted.size(); ++i) {
    // Not one conditional expression: that would copy the colour first.
    if (const platform::ParticleSystem* system = Tinted[i].Get())
      _authored[i] = system->Main().StartColor;
    else
      _authored[i] = platform::MinMaxGradient();
  }
}

void CinderOrbLook::Show(const BeamSample& sample) {
  if (!_initialised) Init(1.0f);
  // An equal sample returns before any system is touched; that includes the default sample on a
  // fresh look.
  if (sample == _shown) return;
  _shown = sample;
  for (std::size_t i = 0; i < Tinted.size() && i < _authored.size(); ++i) {
    platform::ParticleSystem* system = Tinted[i].Get();
    // Dividing by the stored alpha cancels the dimming in the alpha channel. With an alpha of 0.5
    // and an authored alpha of 0.8 the opacity is 1.6, and 0.5 * 1.6 gives 0.8 again, while red,
    // green and blue stay halved. The floor of 0.01 keeps an alpha of 0 from dividing by zero.
    if (system == nullptr) continue;
    // Written in place: a module copied for every change of a hold would
    // copy its curves and gradients.
    if (sample.State == sim::ReactedState::None)
      system->SetStartColor(_authored[i]);
    else
      Colour(sample, _alpha, MaxAlpha(_authored[i]) / std::max(_alpha, 0.01f),
             system->EditStartColor());
  }
  // The three tests exclude each other, so at most one rig is told to start and the others run
  // out.
  SetRig(SteamRig, sample.State == sim::ReactedState::Steam);
  SetRig(PlasmaRig, sample.State == sim::ReactedState::Plasma);
  SetRig(VelmoraRig, sample.State == sim::ReactedState::Velmora);
}

void CinderOrbLook::EachReference(platform::ReferenceWalk& walk) {
  walk(Tinted);
  walk(SteamRig);
  walk(PlasmaRig);
  walk(VelmoraRig);
}

void CinderOrbLook::RegisterCopyHook() {
  platform::CopyHooks::Register<CinderOrbLook>([](const CinderOrbLook& from,
                                                  platform::GameObject& to,
                                                  const platform::CopyMap&) -> CinderOrbLook& {
    auto& made = to.AddComponent<CinderOrbLook>();
    made.Tinted = from.Tinted;
    made.SteamRig = from.SteamRig;
    made.PlasmaRig = from.PlasmaRig;
    made.VelmoraRig = from.VelmoraRig;
    return made;
  });
}

}  // namespace presentation
