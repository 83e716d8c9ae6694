// The Warden's nova on the floor: its clock, its circles and domes, its
// wave, flash and scorch.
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
#include "presentation/bosses/warden/WardenNova.h"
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

// Fill and rim share one order, so a quad moves through the stack as a unit.
void Sorted(const WardenQuad& quad, int order) {
  for (platform::MeshRenderer* r : {quad.Fill.Get(), quad.Rim.Get()})
    if (r != nullptr) r->SetSortingOrder(order);
}

void RimOff(const WardenQuad& quad) {
  if (platform::MeshRenderer* rim = quad.Rim.Get(); rim != nullptr && rim->Enabled())
    rim->SetEnabled(false);
}

Color Amber(float gain, float alpha) {
  const Color t = WardenLook::RiftTone;
  return Color(t.r * gain, t.g * gain, t.b * gain, alpha);
}

}  // namespace

// Runs once: the first base quad marks the work as done, so a later call changes nothing, not even
// the view. The shades sort just under the bases, and both lie above the wave layers, which stack
// from the scorch at -3 up to the flash at 2.
void WardenNova::Bind(WardenView& view, const platform::MeshRenderer& footprint,
                      platform::Transform& root, const EffectLibrary* effects) {
  if (_base[0].Exists()) return;
  _view = &view;
  for (int k = 0; k < Circles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    _base[i] = WardenQuad(footprint, root);
    Sorted(_base[i], 6);
    _shade[i] = WardenQuad(footprint, root);
    Sorted(_shade[i], 5);
  }
  const std::pair<WardenQuad*, int> layers[] = {{&_scorch, -3}, {&_scorchCore, -2}, {&_trail, -1},
                                                {&_mid, 0},     {&_front, 1},       {&_flash, 2}};
  for (const auto& [quad, order] : layers) {
    *quad = WardenQuad(footprint, root);
    Sorted(*quad, order);
  }
  // Copied only after the quads are made; taken earlier, the copies would have no quads to paint
  // or hide.
  _layers = {_flash, _scorch, _scorchCore, _trail, _mid, _front};
  // Painted once now, so a drawing frame only overwrites.
  const WardenShape blank = Ring(1.0f, 1.0f);
  for (int k = 0; k < Circles; ++k)
    for (const WardenQuad* q :
         {&_base[static_cast<std::size_t>(k)], &_shade[static_cast<std::size_t>(k)]})
      view.Paint(*q, blank, Color(0.0f), 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  for (const WardenQuad& q : _layers)
    view.Paint(q, blank, Color(0.0f), 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  for (const WardenQuad* q : {&_trail, &_mid, &_front}) Triad(*q, 0.0f);
  // The dome borrows its mesh and material from a child of the death blast template. Any step may
  // come up empty; without a mesh the domes are left out and the floor circles are still drawn.
  if (effects != nullptr && !effects->DeathBlast.empty() &&
      platform::Assets::Detail::HasTemplate(effects->DeathBlast))
    if (const platform::GameObject* blast = platform::Assets::Template(effects->DeathBlast))
      if (const platform::Transform* dome = blast->Transform().Find("Dome"))
        if (const auto* r = dome->GameObject().GetComponent<platform::MeshRenderer>()) {
          _domeMesh = r->SharedMesh();
          _domeMaterial = r->SharedMaterial();
        }
  // A material stored under this name replaces the borrowed one; the mesh comes from the template
  // alone.
  if (platform::Assets::Has(platform::AssetKind::Material, kDomeMaterial))
    if (platform::MaterialPtr m = platform::Assets::Find<platform::Material>(kDomeMaterial))
      _domeMaterial = std::move(m);
}

// Switches the quads and domes off without destroying them, so the next nova reuses them. Clearing
// _shown keeps Fade from calling this again on each idle draw.
void WardenNova::Hide() {
  _shown = false;
  _start = -kInfinity;
  for (int k = 0; k < Circles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    _base[i].SetActive(false);
    _shade[i].SetActive(false);
    if (platform::Transform* dome = _dome[i].Get(); dome != nullptr)
      if (dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(false);
  }
  for (const WardenQuad& quad : _layers) quad.SetActive(false);
}

// Fixes the arena and starts the flash clock. It has to come after the last winding draw, because
// Clock resets _start on each of those and the flash would be lost.
void WardenNova::Burst(const sim::SimWorld& world, const sim::WardenState& state, float now) {
  sim::SimScalar reach{};
  WardenView::ArenaDisc(world, state.Rift, _centre, reach);
  _reach = sim::ToSingle(reach);
  _start = now;
}

// Ignored while nothing is shown, so a cancel starts no fade for circles that were not on the
// floor.
void WardenNova::Cancelled(float now) {
  if (_shown) _cancelAt = now;
}

// Builds a ring about the arena centre with the safe circles as holes, placed relative to that
// centre. Thickness is capped at the diameter, so a caller passes a large one to get a filled
// disc: outer 3 with thickness 40 gives a Corner of 6. Marks beyond Circles are ignored.
WardenShape WardenNova::Ring(float outer, float thickness) const {
  WardenShape d;
  d.Centre = _centre;
  d.Size = Vec2(sim::FromSingle(2.0f * outer), sim::FromSingle(2.0f * outer));
  d.Shape = DangerLook::ShapeRingHoles;
  d.ArcCos = 1.0f;
  d.Corner = std::min(thickness, 2.0f * outer);
  Vector4* holes[Circles] = {&d.HoleA, &d.HoleB, &d.HoleC};
  for (int i = 0; i < Circles && i < static_cast<int>(_marks.size()); ++i) {
    d.Radii[i] = SafeRadius();
    const Vec2 o = _marks[static_cast<std::size_t>(i)] - _centre;
    *holes[i] = Vector4(sim::ToSingle(o.X), sim::ToSingle(o.Y), 0.0f, 0.0f);
  }
  return d;
}

// Swaps the fill's property block into the shared _block, sets the three-colour values and swaps
// it back. Without the second swap the fill would not get them.
void WardenNova::Triad(const WardenQuad& quad, float spin) {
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

// A layer too small or too faint to see is hidden, so callers switch one off by passing an alpha
// of zero. The triad values go on after the paint.
void WardenNova::DrawLayer(const WardenQuad& quad, float outer, float thickness, Color colour,
                           bool triad, float spin) {
  if (!quad.Exists()) return;
  if (outer < 0.05f || colour.a <= 0.003f) {
    quad.SetActive(false);
    return;
  }
  quad.SetActive(true);
  const WardenShape d = Ring(outer, thickness);
  _view->Place(quad, d, 0.08f);
  _view->Paint(quad, d, colour, 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
  if (triad) Triad(quad, spin);
  RimOff(quad);
}

// Clock works out the moment, Fade decides whether anything shows, and the rest draws from the
// result. Clock has to run on hidden frames too, since it notes when the wind-up starts and the
// window ends.
void WardenNova::Draw(const sim::SimWorld& world, const sim::WardenState& state, bool winding,
                      int tick, float tickAlpha) {
  if (!_base[0].Exists()) return;
  Moment m = Clock(world, state, winding && state.Attack() == sim::WardenAttack::VelmoraNova, tick,
                   tickAlpha);
  if (!Fade(m)) return;
  _shown = true;
  DrawCircles(m);
  // The wind-up and a cancel's fade show only circles and domes. The layers need the running
  // window, or its aftermath with no new wind-up begun.
  if (!m.Running && !(m.After && !m.Winding)) {
    for (const WardenQuad& quad : _layers) quad.SetActive(false);
    return;
  }
  DrawWave(m);
  DrawFlashAndScorch(m);
}

void WardenNova::TakeArena(const sim::SimWorld& world, const sim::WardenState& state) {
  _marks.assign(state.Marks.begin(), state.Marks.end());
  sim::SimScalar reach{};
  WardenView::ArenaDisc(world, state.Rift, _centre, reach);
  _reach = sim::ToSingle(reach);
}

WardenNova::Moment WardenNova::Clock(const sim::SimWorld& world, const sim::WardenState& state,
                                     bool winding, int tick, float tickAlpha) {
  Moment m;
  m.Now = platform::Time::ScaledTime();
  m.Winding = winding;
  if (winding) {
    // Only the first winding draw stamps the start, while the arena is read again on each, so the
    // circles follow the marks through the wind-up.
    if (!_wasWinding) _windStart = m.Now;
    TakeArena(world, state);
    _start = _cancelAt = -kInfinity;
  }
  _wasWinding = winding;
  m.Running = WardenLook::Running(state.Ai, sim::WardenAttack::VelmoraNova, tick);
  if (!m.Running) {
    // Only the first draw after the window stamps its end; later ones count from it.
    if (_inWindow) {
      _inWindow = false;
      _endAt = m.Now;
      _pulse = -1;
    }
    m.SinceEnd = m.Now - _endAt;
    return m;
  }
  static const int window = sim::Tuning::Ticks(sim::Tuning::UltimateWindowSeconds);
  // Marks are still empty if the window opens with no winding draw before it, so they are taken
  // here.
  if (_marks.empty()) TakeArena(world, state);
  // Counted in ticks, with tickAlpha adding the part of a tick passed since the last sim step so
  // the motion stays smooth. A start tick still ahead counts as zero.
  const float elapsed =
      std::max(0.0f, static_cast<float>(tick) + tickAlpha -
                         static_cast<float>(sim::WardenAttacks::NovaWindowStartTick(state)));
  // The window splits into six equal pulses. With a window of 120 ticks, 50.5 elapsed gives 2.525,
  // so pulse 2; the clamp holds pulse 5 once the full length is reached.
  m.Pulse =
      std::clamp(static_cast<int>(std::floor(elapsed * 6.0f / static_cast<float>(window))), 0, 5);
  _pulse = m.Pulse;
  // Integer division gives the pulse's start, tick 40 in that example, leaving an age of 10.5
  // ticks. Rounding down keeps the age from going negative when the window doesn't divide by six.
  m.PulseAge = (elapsed - static_cast<float>((m.Pulse * window) / 6)) * TickSeconds();
  m.WindowSeconds = elapsed * TickSeconds();
  _inWindow = true;
  return m;
}

// Sets the alpha shared by circles and domes, and returns false once nothing is left to draw. The
// aftermath's fade takes precedence over a cancel's, which lasts 0.3 seconds: 0.1 seconds in, fade
// is 0.67.
bool WardenNova::Fade(Moment& m) {
  float fade = 1.0f;
  m.After = m.SinceEnd >= 0.0f && m.SinceEnd < WardenLook::NovaScorchFadeSeconds;
  if (m.Winding) {
    m.Rise = WardenLook::Edge(0.0f, WardenLook::NovaDomeRiseSeconds, m.Now - _windStart);
  } else if (!m.Running) {
    const float sinceCancel = m.Now - _cancelAt;
    if (m.After) {
      fade = 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaDomeFadeSeconds, m.SinceEnd);
    } else if (sinceCancel >= 0.0f && sinceCancel < 0.3f) {
      fade = 1.0f - sinceCancel / 0.3f;
    } else {
      if (_shown) Hide();
      return false;
    }
  }
  m.Alpha = m.Rise * fade;
  return true;
}

void WardenNova::DrawCircles(const Moment& m) {
  const bool first = m.Pulse == 0;
  const float pulseScale = first ? 1.0f : 0.7f;
  const float waveSeconds = first ? WardenLook::NovaWaveSeconds : WardenLook::NovaPulseWaveSeconds;
  const float flashSetting = game::Preferences::FlashScale();
  const float r = SafeRadius();
  const int marks = static_cast<int>(_marks.size());
  for (int k = 0; k < Circles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const bool has = k < marks;
    // Slots without a mark are switched off, so a nova with fewer marks leaves no stale circle.
    _base[i].SetActive(has);
    _shade[i].SetActive(has);
    if (platform::Transform* dome = _dome[i].Get())
      if (const bool on = has && _domeMesh != nullptr; dome->GameObject().ActiveSelf() != on)
        dome->GameObject().SetActive(on);
    if (!has) continue;
    const Vec2 c = _marks[i];
    // The flare takes the pulse's age and the circle's distance from the centre, so circles at
    // different distances can answer the same wave at different times. Outside the window it is
    // zero.
    const float flare = m.Running ? flashSetting * pulseScale *
                                        WardenLook::NovaDomeFlare(
                                            m.PulseAge, sim::ToSingle(Vec2::Distance(c, _centre)),
                                            r, _reach, waveSeconds)
                                  : 0.0f;
    WardenShape base;
    base.Centre = c;
    base.Size = Vec2(sim::FromSingle(2.0f * r), sim::FromSingle(2.0f * r));
    base.Shape = DangerLook::ShapeArena;
    base.BubbleFill = WardenLook::NovaBaseFill;
    _view->Place(_base[i], base, 0.08f);
    _view->Paint(_base[i], base, Amber(1.0f + flare, m.Alpha), 1.0f, flare * 0.6f, 0.0f, 0.0f,
                 false, 1.0f, 1.0f, nullptr);
    WardenShape shade;
    shade.Centre = c;
    shade.Size = base.Size;
    shade.Shape = DangerLook::ShapeRing;
    shade.ArcCos = 1.0f;
    shade.Corner = WardenLook::NovaShadeWidth;
    _view->Place(_shade[i], shade, 0.08f);
    _view->Paint(_shade[i], shade, Color(0.02f, 0.02f, 0.03f, m.Alpha * WardenLook::NovaShadeAlpha),
                 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, nullptr);
    RimOff(_shade[i]);
    if (_domeMesh != nullptr && _domeMaterial != nullptr) DrawDome(i, c, flare, m);
  }
}

void WardenNova::DrawDome(std::size_t i, Vec2 c, float flare, const Moment& m) {
  // Made on first use, and made again if the object has since gone.
  if (_dome[i].Get() == nullptr) {
    platform::GameObject& object = platform::GameObject::Create(kDomeMaterial, _view->Shapes());
    auto& renderer = object.AddComponent<platform::MeshRenderer>(_domeMesh, _domeMaterial);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    _dome[i] = &object.Transform();
    _domeRenderer[i] = &renderer;
  }
  const float r = SafeRadius();
  platform::Transform* dome = _dome[i].Get();
  if (!dome->GameObject().ActiveSelf()) dome->GameObject().SetActive(true);
  dome->SetPosition(game::SimSpace::ToWorld(c, 0.04f));
  // Width stays at the safe diameter while height follows the rise: with r = 2 and a rise of 0.5
  // the scale is 4, 2, 4. The 0.01 floor avoids a zero height as the rise begins.
  dome->SetLocalScale(platform::Vector3(2.0f * r, std::max(m.Rise, 0.01f) * 2.0f * r, 2.0f * r));
  platform::MeshRenderer* renderer = _domeRenderer[i].Get();
  if (renderer == nullptr) return;
  renderer->SwapPropertyBlock(_block);
  // At zero flare the colour, base, spec and cap settle at their plain WardenLook values.
  _block.SetColor(
      "_Color",
      Amber((flare * WardenLook::NovaDomeFlareGain + 1.0f) * WardenLook::NovaDomeGain, m.Alpha));
  _block.SetFloat("_Flash", 0.0f);
  _block.SetFloat("_Base", flare * 0.22f + WardenLook::NovaDomeBase);
  _block.SetFloat("_FresnelPower", WardenLook::NovaDomeFresnel);
  _block.SetFloat("_Spec", (1.0f + flare) * WardenLook::NovaDomeSpec);
  _block.SetFloat("_Cap", flare * 0.3f + WardenLook::NovaDomeCap);
  renderer->SwapPropertyBlock(_block);
}

void WardenNova::DrawWave(const Moment& m) {
  if (!m.Running) {
    _front.SetActive(false);
    _trail.SetActive(false);
    const float left = 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaAfterSeconds, m.SinceEnd);
    // After the window only this filled disc is left of the wave, fading out at full reach. Adding
    // UltimateSeconds lets the spin carry on from a window of that length instead of starting
    // again at zero.
    DrawLayer(_mid, _reach, 2.0f * _reach,
              Color(1.0f, 1.0f, 1.0f, left * WardenLook::NovaSustainAlpha), true,
              (m.SinceEnd + WardenLook::UltimateSeconds()) * WardenLook::NovaSustainSpin);
    return;
  }
  const bool first = m.Pulse == 0;
  const float pulseScale = first ? 1.0f : 0.7f;
  const float waveSeconds = first ? WardenLook::NovaWaveSeconds : WardenLook::NovaPulseWaveSeconds;
  const float age = m.PulseAge;
  const float wave = WardenLook::NovaWaveRadius(age, _reach, waveSeconds);
  const float spin = m.WindowSeconds * WardenLook::NovaSustainSpin;
  const float g = WardenLook::NovaFrontGain;
  // Holds at pulseScale for the first 80% of the wave's run, then fades out by its end.
  const float frontAlpha =
      age < waveSeconds
          ? pulseScale * (1.0f - WardenLook::Edge(0.8f, 1.0f, Clamp01(age / waveSeconds)))
          : 0.0f;
  DrawLayer(_front, wave, 1.5f, Color(g, g, g, frontAlpha), true, spin);
  const float t = WardenLook::NovaTrailGain;
  const float k = first ? 2.5f : 4.5f;
  // Shares the front's outer edge but is wider and fades with age, faster after the first pulse.
  // At 0.4 seconds the alpha is about 0.11 in the first pulse and 0.035 in a later one.
  DrawLayer(_trail, wave, 9.0f, Color(t, t, t, pulseScale * std::exp(-age * k) * 0.3f), true, spin);
  // The first pulse spreads the fill outward with its wave; later ones find the floor covered and
  // only brighten it.
  const float outer = first ? wave : _reach;
  const float mid = WardenLook::NovaMidGain;
  // Each pulse's boost halves in about 0.1 seconds, leaving the steady sustain alpha.
  DrawLayer(
      _mid, outer, 2.0f * outer,
      Color(mid, mid, mid,
            std::exp(-7.0f * age) * WardenLook::NovaPulseBoost + WardenLook::NovaSustainAlpha),
      true, spin);
}

void WardenNova::DrawFlashAndScorch(const Moment& m) {
  const float x = (m.Now - _start) / WardenLook::NovaFlashSeconds;
  const Color flash = WardenLook::NovaFlashColour;
  // With no burst recorded x is infinite, so the alpha is zero and DrawLayer hides the flash.
  const float flashAlpha =
      x >= 0.0f && x < 1.0f ? game::Preferences::FlashScale() * (1.0f - x) * (1.0f - x) : 0.0f;
  // Grows from a radius of 2 to 5.5. The thickness of 12 exceeds the largest diameter, 11, so it
  // stays a filled disc.
  DrawLayer(_flash, Clamp01(WardenLook::Edge(0.0f, 1.0f, std::max(0.0f, x))) * 3.5f + 2.0f, 12.0f,
            Color(flash.r, flash.g, flash.b, flashAlpha), false, 0.0f);

  // Uses the time since the window opened, not the pulse's age, so the scorch spreads once and
  // doesn't shrink back at each pulse.
  const float radius = m.Running ? WardenLook::NovaWaveRadius(m.WindowSeconds, _reach) : _reach;
  const float s =
      m.Running ? 1.0f
                : 1.0f - WardenLook::Edge(0.0f, WardenLook::NovaScorchFadeSeconds, m.SinceEnd);
  DrawLayer(_scorch, std::min(radius, _reach), 40.0f, Color(0.03f, 0.02f, 0.025f, s * 0.2f), false,
            0.0f);
  // A darker patch over the middle, which grows with the scorch but stops at 3.4.
  DrawLayer(_scorchCore, std::min(radius, 3.4f), 40.0f, Color(0.03f, 0.02f, 0.025f, s * 0.35f),
            false, 0.0f);
}

}  // namespace presentation
