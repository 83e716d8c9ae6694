// The Warden's nova: the safe circles with their domes while it winds up,
// then six pulses of a three-element wave cut open at the circles, a burst
// flash and a scorch, all fading after the window.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector4;
using sim::Vec2;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr const char* kDomeMaterial = "WardenNovaDome";

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float SafeRadius() {
  static const float r = sim::ToSingle(sim::Tuning::NovaSafeRadius);
  return r;
}

float TickSeconds() {
  static const float s = sim::ToSingle(sim::Tuning::TickSeconds);
  return s;
}

void Sorted(const WardenView::Quad& quad, int order) {
  for (platform::MeshRenderer* r : {quad.Fill.Get(), quad.Rim.Get()})
    if (r != nullptr) r->SetSortingOrder(order);
}

void RimOff(const WardenView::Quad& quad) {
  if (platform::MeshRenderer* rim = quad.Rim.Get(); rim != nullptr && rim->Enabled())
    rim->SetEnabled(false);
}

Color Amber(float gain, float alpha) {
  const Color t = WardenLook::RiftTone;
  return Color(t.r * gain, t.g * gain, t.b * gain, alpha);
}

}  // namespace

void WardenView::BindNova() {
  if (_footprint.Get() == nullptr || _novaBase[0].Exists()) return;
  platform::Transform& root = _shapes->Transform();
  for (int k = 0; k < NovaCircles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    _novaBase[i] = Quad(*_footprint, root);
    Sorted(_novaBase[i], 6);
    _novaShade[i] = Quad(*_footprint, root);
    Sorted(_novaShade[i], 5);
  }
  const std::pair<Quad*, int> layers[] = {{&_novaScorch, -3}, {&_novaScorchCore, -2},
                                          {&_novaTrail, -1},  {&_novaMid, 0},
                                          {&_novaFront, 1},   {&_novaFlash, 2}};
  for (const auto& [quad, order] : layers) {
    *quad = Quad(*_footprint, root);
    Sorted(*quad, order);
  }
  _novaLayers = {_novaFlash, _novaScorch, _novaScorchCore, _novaTrail, _novaMid, _novaFront};
  // Painted once now, so a drawing frame only overwrites.
  const Desc blank = NovaRing(1.0f, 1.0f);
  for (int k = 0; k < NovaCircles; ++k)
    for (const Quad* q :
         {&_novaBase[static_cast<std::size_t>(k)], &_novaShade[static_cast<std::size_t>(k)]})
      Paint(*q, blank, Color(0.0f), 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  for (const Quad& q : _novaLayers)
    Paint(q, blank, Color(0.0f), 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  for (const Quad* q : {&_novaTrail, &_novaMid, &_novaFront}) Triad(*q, 0.0f);
  if (_fx != nullptr && !_fx->DeathBlast.empty() &&
      platform::Assets::Detail::HasTemplate(_fx->DeathBlast))
    if (const platform::GameObject* blast = platform::Assets::Template(_fx->DeathBlast))
      if (const platform::Transform* dome = blast->Transform().Find("Dome"))
        if (const auto* r = dome->GameObject().GetComponent<platform::MeshRenderer>()) {
          _domeMesh = r->SharedMesh();
          _domeMaterial = r->SharedMaterial();
        }
  if (platform::Assets::Has(platform::AssetKind::Material, kDomeMaterial))
    if (platform::MaterialPtr m = platform::Assets::Find<platform::Material>(kDomeMaterial))
      _domeMaterial = std::move(m);
}

void WardenView::HideNova() {
  _novaShown = false;
  _novaStart = -kInfinity;
  for (int k = 0; k < NovaCircles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    _novaBase[i].SetActive(false);
    _novaShade[i].SetActive(false);
    if (platform::Transform* dome = _novaDome[i].Get(); dome != nullptr)
      if (dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(false);
  }
  for (const Quad& quad : _novaLayers) quad.SetActive(false);
}

WardenView::Desc WardenView::NovaRing(float outer, float thickness) const {
  Desc d;
  d.Centre = _novaCentre;
  d.Size = Vec2(sim::FromSingle(2.0f * outer), sim::FromSingle(2.0f * outer));
  d.Shape = DangerLook::ShapeRingHoles;
  d.ArcCos = 1.0f;
  d.Corner = std::min(thickness, 2.0f * outer);
  Vector4* holes[NovaCircles] = {&d.HoleA, &d.HoleB, &d.HoleC};
  for (int i = 0; i < NovaCircles && i < static_cast<int>(_novaMarks.size()); ++i) {
    d.Radii[i] = SafeRadius();
    const Vec2 o = _novaMarks[static_cast<std::size_t>(i)] - _novaCentre;
    *holes[i] = Vector4(sim::ToSingle(o.X), sim::ToSingle(o.Y), 0.0f, 0.0f);
  }
  return d;
}

void WardenView::Triad(const Quad& quad, float spin) {
  platform::MeshRenderer* fill = quad.Fill.Get();
  if (fill == nullptr) return;
  fill->SwapPropertyBlock(_block);
  _block.SetFloat("_Tri", 1.0f);
  _block.SetFloat("_TriSpin", spin);
  _block.SetColor("_ColorA", WardenLook::NovaWaveTint(sim::Element::Fire));
  _block.SetColor("_ColorB", WardenLook::NovaWaveTint(sim::Element::Frost));
  _block.SetColor("_ColorC", WardenLook::NovaWaveTint(sim::Element::Storm));
  fill->SwapPropertyBlock(_block);
}

void WardenView::DrawLayer(const Quad& quad, float outer, float thickness, Color colour, bool triad,
                           float spin) {
  if (!quad.Exists()) return;
  if (outer < 0.05f || colour.a <= 0.003f) {
    quad.SetActive(false);
    return;
  }
  quad.SetActive(true);
  const Desc d = NovaRing(outer, thickness);
  Place(quad, d, 0.08f);
  Paint(quad, d, colour, 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  if (triad) Triad(quad, spin);
  RimOff(quad);
}

void WardenView::DrawNova(const sim::SimWorld& world, const sim::WardenState& state,
                          const sim::EnemyState&, bool winding, int tick, float tickAlpha) {
  if (!_novaBase[0].Exists()) return;
  const float now = platform::Time::ScaledTime();
  const bool novaWinding =
      winding && state.Attack() == sim::WardenAttack::VelmoraNova && !_cancelSeen;
  auto takeArena = [&] {
    _novaMarks.assign(state.Marks.begin(), state.Marks.end());
    sim::SimScalar reach{};
    ArenaDisc(world, state.Rift, _novaCentre, reach);
    _novaReach = sim::ToSingle(reach);
  };
  if (novaWinding) {
    if (!_novaWasWinding) _novaWindStart = now;
    takeArena();
    _novaStart = _novaCancelAt = -kInfinity;
  }
  _novaWasWinding = novaWinding;

  const bool running = WardenLook::Running(state.Ai, sim::WardenAttack::VelmoraNova, tick);
  static const int window = sim::Tuning::Ticks(sim::Tuning::UltimateWindowSeconds);
  int pulse = 0;
  float pulseAge = 0.0f;
  float windowSeconds = 0.0f;
  float sinceEnd = -1.0f;
  if (running) {
    if (_novaMarks.empty()) takeArena();
    const float elapsed =
        std::max(0.0f, static_cast<float>(tick) + tickAlpha -
                           static_cast<float>(sim::WardenAttacks::NovaWindowStartTick(state)));
    pulse =
        std::clamp(static_cast<int>(std::floor(elapsed * 6.0f / static_cast<float>(window))), 0, 5);
    _novaPulse = pulse;
    pulseAge = (elapsed - static_cast<float>((pulse * window) / 6)) * TickSeconds();
    windowSeconds = elapsed * TickSeconds();
    _novaInWindow = true;
  } else {
    if (_novaInWindow) {
      _novaInWindow = false;
      _novaEndAt = now;
      _novaPulse = -1;
    }
    sinceEnd = now - _novaEndAt;
  }

  float rise = 1.0f;
  float fade = 1.0f;
  const bool after = sinceEnd >= 0.0f && sinceEnd < WardenLook::NovaScorchFadeSeconds;
  if (novaWinding) {
    rise = WardenLook::Edge(0.0f, WardenLook::NovaDomeRiseSeconds, now - _novaWindStart);
  } else if (!running) {
    const float sinceCancel = now - _novaCancelAt;
    if (after) {
      fade = 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaDomeFadeSeconds, sinceEnd);
    } else if (sinceCancel >= 0.0f && sinceCancel < 0.3f) {
      fade = 1.0f - sinceCancel / 0.3f;
    } else {
      if (_novaShown) HideNova();
      return;
    }
  }

  _novaShown = true;
  const bool first = pulse == 0;
  const float pulseScale = first ? 1.0f : 0.7f;
  const float waveSeconds = first ? WardenLook::NovaWaveSeconds : WardenLook::NovaPulseWaveSeconds;
  const float alpha = rise * fade;
  const float flashSetting = game::Preferences::FlashScale();
  const float r = SafeRadius();
  const int marks = static_cast<int>(_novaMarks.size());
  for (int k = 0; k < NovaCircles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const bool has = k < marks;
    _novaBase[i].SetActive(has);
    _novaShade[i].SetActive(has);
    if (platform::Transform* dome = _novaDome[i].Get())
      if (const bool on = has && _domeMesh != nullptr; dome->GameObject().ActiveSelf() != on)
        dome->GameObject().SetActive(on);
    if (!has) continue;
    const Vec2 c = _novaMarks[i];
    const float m = running ? flashSetting * pulseScale *
                                  WardenLook::NovaDomeFlare(
                                      pulseAge, sim::ToSingle(Vec2::Distance(c, _novaCentre)), r,
                                      _novaReach, waveSeconds)
                            : 0.0f;
    Desc base;
    base.Centre = c;
    base.Size = Vec2(sim::FromSingle(2.0f * r), sim::FromSingle(2.0f * r));
    base.Shape = DangerLook::ShapeArena;
    base.BubbleFill = WardenLook::NovaBaseFill;
    Place(_novaBase[i], base, 0.08f);
    Paint(_novaBase[i], base, Amber(1.0f + m, alpha), 1.0f, m * 0.6f, 0.0f, 0.0f, false, 1.0f, 1.0f,
          nullptr);
    Desc shade;
    shade.Centre = c;
    shade.Size = base.Size;
    shade.Shape = DangerLook::ShapeRing;
    shade.ArcCos = 1.0f;
    shade.Corner = WardenLook::NovaShadeWidth;
    Place(_novaShade[i], shade, 0.08f);
    Paint(_novaShade[i], shade, Color(0.02f, 0.02f, 0.03f, alpha * WardenLook::NovaShadeAlpha),
          1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
    RimOff(_novaShade[i]);
    if (_domeMesh == nullptr || _domeMaterial == nullptr) continue;
    if (_novaDome[i].Get() == nullptr) {
      platform::GameObject& object =
          platform::GameObject::Create(kDomeMaterial, &_shapes->Transform());
      auto& renderer = object.AddComponent<platform::MeshRenderer>(_domeMesh, _domeMaterial);
      renderer.SetCastShadows(false);
      renderer.SetReceiveShadows(false);
      _novaDome[i] = &object.Transform();
      _novaDomeRenderer[i] = &renderer;
    }
    platform::Transform* dome = _novaDome[i].Get();
    if (!dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(true);
    dome->SetPosition(game::SimSpace::ToWorld(c, 0.04f));
    dome->SetLocalScale(platform::Vector3(2.0f * r, std::max(rise, 0.01f) * 2.0f * r, 2.0f * r));
    if (platform::MeshRenderer* renderer = _novaDomeRenderer[i].Get()) {
      renderer->SwapPropertyBlock(_novaBlock);
      _novaBlock.SetColor(
          "_Color",
          Amber((m * WardenLook::NovaDomeFlareGain + 1.0f) * WardenLook::NovaDomeGain, alpha));
      _novaBlock.SetFloat("_Flash", 0.0f);
      _novaBlock.SetFloat("_Base", m * 0.22f + WardenLook::NovaDomeBase);
      _novaBlock.SetFloat("_FresnelPower", WardenLook::NovaDomeFresnel);
      _novaBlock.SetFloat("_Spec", (1.0f + m) * WardenLook::NovaDomeSpec);
      _novaBlock.SetFloat("_Cap", m * 0.3f + WardenLook::NovaDomeCap);
      renderer->SwapPropertyBlock(_novaBlock);
    }
  }

  if (!running && !(after && !novaWinding)) {
    for (const Quad& quad : _novaLayers) quad.SetActive(false);
    return;
  }
  if (running) {
    const float wave = WardenLook::NovaWaveRadius(pulseAge, _novaReach, waveSeconds);
    const float spin = windowSeconds * WardenLook::NovaSustainSpin;
    const float g = WardenLook::NovaFrontGain;
    const float frontAlpha =
        pulseAge < waveSeconds
            ? pulseScale * (1.0f - WardenLook::Edge(0.8f, 1.0f, Clamp01(pulseAge / waveSeconds)))
            : 0.0f;
    DrawLayer(_novaFront, wave, 1.5f, Color(g, g, g, frontAlpha), true, spin);
    const float t = WardenLook::NovaTrailGain;
    const float k = first ? 2.5f : 4.5f;
    DrawLayer(_novaTrail, wave, 9.0f, Color(t, t, t, pulseScale * std::exp(-pulseAge * k) * 0.3f),
              true, spin);
    const float outer = first ? wave : _novaReach;
    const float mid = WardenLook::NovaMidGain;
    DrawLayer(_novaMid, outer, 2.0f * outer,
              Color(mid, mid, mid,
                    std::exp(-7.0f * pulseAge) * WardenLook::NovaPulseBoost +
                        WardenLook::NovaSustainAlpha),
              true, spin);
  } else {
    _novaFront.SetActive(false);
    _novaTrail.SetActive(false);
    const float left = 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaAfterSeconds, sinceEnd);
    DrawLayer(_novaMid, _novaReach, 2.0f * _novaReach,
              Color(1.0f, 1.0f, 1.0f, left * WardenLook::NovaSustainAlpha), true,
              (sinceEnd + WardenLook::UltimateSeconds()) * WardenLook::NovaSustainSpin);
  }

  const float x = (now - _novaStart) / WardenLook::NovaFlashSeconds;
  const Color flash = WardenLook::NovaFlashColour;
  const float flashAlpha = x >= 0.0f && x < 1.0f ? flashSetting * (1.0f - x) * (1.0f - x) : 0.0f;
  DrawLayer(_novaFlash, Clamp01(WardenLook::Edge(0.0f, 1.0f, std::max(0.0f, x))) * 3.5f + 2.0f,
            12.0f, Color(flash.r, flash.g, flash.b, flashAlpha), false, 0.0f);

  const float radius = running ? WardenLook::NovaWaveRadius(windowSeconds, _novaReach) : _novaReach;
  const float s =
      running ? 1.0f : 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaScorchFadeSeconds, sinceEnd);
  DrawLayer(_novaScorch, std::min(radius, _novaReach), 40.0f, Color(0.03f, 0.02f, 0.025f, s * 0.2f),
            false, 0.0f);
  DrawLayer(_novaScorchCore, std::min(radius, 3.4f), 40.0f, Color(0.03f, 0.02f, 0.025f, s * 0.35f),
            false, 0.0f);
}

}  // namespace presentation
