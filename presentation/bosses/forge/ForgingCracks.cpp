/*
 * Draws the floor cracks of a forging as stacked ribbon meshes, rebuilt each frame from the
 * world's dormant crack hazards. Draw is the frame's entry: Trace turns the hazards into runs of
 * points, Flush feeds each run to the builders, and the builders then fill the meshes. The look is
 * then chosen: charred and pulsing before the burst, molten during it. When no crack shows any
 * more, the meshes last filled cool away, but only if a burst was drawn. _built, _burstSeen and
 * _goneAt carry that sequence from frame to frame, and Clear resets it.
 */
#include "presentation/bosses/forge/ForgingCracks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Color;

namespace {

constexpr float Pi = 3.14159265f;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

Color Scaled(Color c, float k) noexcept { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Alpha comes from `a` alone, and t is not clamped, so callers must keep it within 0 to 1.
Color Mix(Color a, Color b, float t) noexcept {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a);
}

}  // namespace

ForgingCracks::ForgingCracks(const EffectLibrary* effects, platform::Transform* parent) {
  platform::GameObject& root = platform::GameObject::Create("ForgingCracks");
  root.Transform().SetParent(parent, false);
  root.Transform().SetPosition(platform::Vector3(0.0f, Height, 0.0f));
  _root = &root.Transform();
  const CrackRibbons::Materials m = CrackRibbons::For(effects);
  const auto mesh = [](const char* name) {
    auto made = std::make_shared<platform::Mesh>(std::string("Crack") + name);
    made->MarkDynamic();
    return made;
  };
  _bandMesh = mesh("Band");
  _moltenMesh = mesh("Molten");
  _glowMesh = mesh("Glow");
  _charMesh = mesh("Char");
  _glintMesh = mesh("Glint");
  // Six layers share five meshes, since the band and its rim draw the same ribbon with different
  // materials. The small lifts keep the coplanar ribbons apart, from the band at the bottom up
  // through rim, char, molten and glint to the glow on top.
  _band = Layer("Band", m.Band, _bandMesh, 0.0f);
  _bandRim = Layer("BandRim", m.BandRim, _bandMesh, 0.0005f);
  _molten = Layer("Molten", m.Molten, _moltenMesh, 0.003f);
  _glow = Layer("Glow", m.Seam, _glowMesh, 0.006f);
  _char = Layer("Char", m.Char, _charMesh, 0.001f);
  _glint = Layer("Glint", m.Glints, _glintMesh, 0.0045f);
  // Room for a whole forging's network, so its frames never grow a list.
  constexpr std::size_t Points = 320;
  _bandBuild.Reserve(*_bandMesh, Points);
  _moltenBuild.Reserve(*_moltenMesh, Points);
  _glowBuild.Reserve(*_glowMesh, Points);
  _charBuild.Reserve(*_charMesh, Points);
  _glintBuild.Reserve(*_glintMesh, Points);
  _points.reserve(Points);
  for (auto* list : {&_bandHalves, &_halves, &_alphas, &_glintHalves}) list->reserve(Points);
  _tips.reserve(128);
  root.SetActive(false);
}

platform::MeshRenderer* ForgingCracks::Layer(const char* name,
                                             const platform::MaterialPtr& material,
                                             const platform::MeshPtr& mesh, float lift) {
  platform::GameObject& object = platform::GameObject::Create(name);
  object.Transform().SetParent(_root.Get(), false);
  object.Transform().SetLocalPosition(platform::Vector3(0.0f, lift, 0.0f));
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.SetMesh(mesh);
  // A layer without a material is still created, but Show then refuses to enable it.
  if (material != nullptr) renderer.SetMaterial(material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  return &renderer;
}

// Runs from the slow rate at PulseRampSeconds or more left to the fast rate at zero; half the ramp
// gives their average. Negative time counts as zero.
float ForgingCracks::PulseHz(float left) noexcept {
  return PulseFastHz -
         (PulseFastHz - PulseSlowHz) * std::min(std::max(left, 0.0f) / PulseRampSeconds, 1.0f);
}

void ForgingCracks::Show(platform::MeshRenderer* renderer, bool on) {
  if (renderer == nullptr) return;
  const bool enable = on && renderer->SharedMaterial() != nullptr;
  if (renderer->Enabled() != enable) renderer->SetEnabled(enable);
}

void ForgingCracks::Hide() {
  if (platform::Transform* root = _root.Get(); root != nullptr && root->GameObject().ActiveSelf())
    root->GameObject().SetActive(false);
}

// Ends the current run and hands it to the builders. A run of fewer than two points has no length
// and is dropped, but the lists are emptied either way so the next run starts clean.
void ForgingCracks::Flush(bool growing) {
  const std::size_t n = _points.size();
  if (n >= 2) {
    _bandBuild.Add(_points, _bandHalves, _alphas);
    // Done after the band is added, so the warning band keeps its full width while the burn layers
    // taper.
    if (growing) _halves.back() *= 0.45f;  // the head narrows
    _moltenBuild.Add(_points, _halves, _alphas);
    _charBuild.Add(_points, _halves, _alphas);
    _glintHalves.clear();
    for (float h : _halves) _glintHalves.push_back(h * 0.32f);
    _glintBuild.Add(_points, _glintHalves, _alphas);
    // The glow goes last because its fade overwrites the alphas the other layers share. Three
    // points get 1, 0.65 and 0.3, dimming toward the run's end.
    for (std::size_t k = 0; k < n; ++k)
      _alphas[k] = 1.0f - 0.7f * static_cast<float>(k) / static_cast<float>(n - 1);
    _glowBuild.Add(_points, _halves, _alphas);
    if (growing) _tips.push_back(game::SimSpace::ToWorld(_points.back(), 0.0f));
  }
  _points.clear();
  _bandHalves.clear();
  _halves.clear();
  _alphas.clear();
}

// Grows the four lists together; Flush relies on them having equal lengths.
void ForgingCracks::AddPoint(sim::Vec2 at, float band, float burn) {
  _points.push_back(at);
  _bandHalves.push_back(band);
  _halves.push_back(burn);
  _alphas.push_back(1.0f);
}

// Lays this frame's ribbons along the dormant cracks grown so far: joined
// runs of full segments, each growing head ending its run.
ForgingCracks::Traced ForgingCracks::Trace(const sim::SimWorld& world, float tick) {
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  const float growSpeed = sim::ToSingle(sim::Tuning::GreatForgingGrowSpeed);
  _tips.clear();
  for (CrackRibbons::Builder* b :
       {&_bandBuild, &_moltenBuild, &_glowBuild, &_charBuild, &_glintBuild})
    b->Clear();
  Flush(false);
  const float burn = sim::ToSingle(sim::Tuning::GreatForgingBurnWidth) * 0.5f;
  Traced traced;
  bool lastFull = false;
  sim::Vec2 lastEnd{};
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != sim::HazardKind::DormantCrack) continue;
    // Taken before the growth test, so cracks that have not yet appeared also count toward the
    // earliest live tick.
    traced.Live = traced.Live.has_value() ? std::min(*traced.Live, h->LiveTick) : h->LiveTick;
    const sim::Vec2 seg = h->SegmentEnd - h->Position;
    const float len = sim::ToSingle(seg.Length());
    const float since = tick - static_cast<float>(h->AppearTick);
    float g = 0.0f;
    // A segment of almost no length would divide by nearly zero, so it counts as fully grown from
    // its appear tick. For the others, a tick before that gives a negative g, which the test below
    // skips.
    if (len < 0.001f)
      g = since >= 0.0f ? 1.0f : 0.0f;
    else
      g = std::min(since * tickSeconds * growSpeed / len, 1.0f);
    if (g <= 0.0f) {
      Flush(false);
      lastFull = false;
      continue;
    }
    traced.Appeared = true;
    // Joining depends on the order of the hazard list: a segment extends the run only if the one
    // just before it was full and ended where this one starts, within a small tolerance. Two
    // joined segments give three points, since a joined one adds only its end.
    const bool joins = lastFull && (h->Position - lastEnd).LengthSquared().Raw <= 4294;
    if (!joins) {
      Flush(false);
      AddPoint(h->Position, sim::ToSingle(h->Radius), burn);
    }
    const sim::Vec2 end = g >= 1.0f ? h->SegmentEnd : h->Position + seg * sim::FromSingle(g);
    AddPoint(end, sim::ToSingle(h->Radius), burn);
    lastFull = g >= 1.0f;
    lastEnd = end;
    if (!lastFull) Flush(true);
  }
  Flush(false);
  return traced;
}

// With the cracks gone after a burst, the molten seams cool away; false once
// nothing is left to show.
bool ForgingCracks::DrawCooling(float now) {
  platform::Transform* root = _root.Get();
  // Minus infinity means no disappearance has been timed yet. The first frame without cracks after
  // a burst stamps the time, and the fade runs from there.
  if (_built && _burstSeen && _goneAt == -std::numeric_limits<float>::infinity()) _goneAt = now;
  const float b = Clamp01((now - _goneAt) / FadeSeconds);
  if (!_built || !_burstSeen || b >= 1.0f) {
    Hide();
    _built = false;
    _burstSeen = false;
    return false;
  }
  if (root != nullptr && !root->GameObject().ActiveSelf()) root->GameObject().SetActive(true);
  const float f = 1.0f - b;
  for (platform::MeshRenderer* r : {_band.Get(), _bandRim.Get(), _char.Get(), _glint.Get()})
    Show(r, false);
  Show(_molten.Get(), true);
  Show(_glow.Get(), true);
  // Squaring f makes the seams lose most of their heat early. Halfway, f is 0.5, so the molten
  // value has dropped from 1.2 to 0.56 and the glow from 1.4 to 0.35.
  CrackRibbons::Tint(_molten.Get(), _block, 0.35f + 0.85f * std::min(f * f, 1.0f), f);
  CrackRibbons::Tint(_glow.Get(), _block, 1.4f * f * f, f);
  return true;
}

void ForgingCracks::DrawBurst(float flash, Color rim) {
  // Lets DrawCooling run later; cracks that vanish without this are hidden at once.
  _burstSeen = true;
  const float s = flash >= 0.0f && std::isfinite(flash) ? flash * 0.45f : 0.0f;
  const float w = 0.25f * (0.5f + 0.5f * std::cos(2.0f * Pi * s * 3.0f));
  // Falls from 1 to 0 as flash goes from 0 to 1, and is 0 for values outside that range, NaN
  // included. The mix k below therefore peaks at 0.5 and is down to 0.125 at flash 0.5.
  const float r = flash >= 0.0f && flash < 1.0f ? 1.0f - flash : 0.0f;
  const float k = Clamp01(0.5f * r * r);
  const Color hot =
      Mix(Scaled(EnemyLook::TelegraphColour, 1.25f + w), Scaled(ForgeLook::Flare, 2.2f), k);
  CrackRibbons::Paint(_band.Get(), _block, hot, 0.75f + 0.2f * r);
  CrackRibbons::Paint(_bandRim.Get(), _block, rim, 1.0f);
  CrackRibbons::Tint(_molten.Get(), _block, 1.6f + 0.8f * r, 1.0f);
  CrackRibbons::Tint(_glow.Get(), _block, 1.5f + w + 1.6f * r, 1.0f);
  for (platform::MeshRenderer* on : {_band.Get(), _bandRim.Get(), _molten.Get(), _glow.Get()})
    Show(on, true);
  Show(_char.Get(), false);
  Show(_glint.Get(), false);
}

// Before they go live the cracks lie charred with a glint, their band
// pulsing faster as the moment nears.
void ForgingCracks::DrawDormant(float now, float left, float fuse, float dt, Color rim) {
  Show(_molten.Get(), false);
  Show(_glow.Get(), false);
  CrackRibbons::Tint(_char.Get(), _block, 1.0f, 1.0f);
  CrackRibbons::Tint(_glint.Get(), _block, 0.7f + 0.35f * (0.5f + 0.5f * std::sin(11.0f * now)),
                     1.0f);
  Show(_char.Get(), true);
  Show(_glint.Get(), true);
  // The phase is accumulated because the rate changes with `left`; multiplying the clock by the
  // current rate would make the pulse jump. Only the fraction is kept: 0.95 plus a step of 0.1
  // wraps to 0.05.
  const float stepped = _phase + PulseHz(left) * dt;
  _phase = Clamp01(stepped - std::floor(stepped));
  const float e = 0.5f + 0.5f * std::sin(2.0f * Pi * _phase);
  // The fuse deepens the pulse as well as brightening it: at the peak, e = 1, the colour scale is
  // about 1.2 with fuse 0 and 1.8 with fuse 1.
  CrackRibbons::Paint(_band.Get(), _block,
                      Scaled(EnemyLook::TelegraphColour, 0.9f + 0.9f * e * (0.35f + 0.65f * fuse)),
                      0.55f + 0.25f * e + 0.2f * fuse);
  CrackRibbons::Paint(_bandRim.Get(), _block, rim, 1.0f);
  Show(_band.Get(), true);
  Show(_bandRim.Get(), true);
}

// Returns true while anything is on show, cooling seams included.
bool ForgingCracks::Draw(const sim::SimWorld& world, float tick, float fuse, float flash,
                         bool bursting, float dt) {
  const float now = platform::Time::ScaledTime();
  const Traced traced = Trace(world, tick);
  // Leaves before the builders, now empty, are written to the meshes, so cooling still has the
  // last visible shape to draw.
  if (!traced.Appeared) return DrawCooling(now);

  // Reset whenever cracks show, so the next disappearance is timed afresh.
  _goneAt = -std::numeric_limits<float>::infinity();
  platform::Transform* root = _root.Get();
  if (root != nullptr && !root->GameObject().ActiveSelf()) root->GameObject().SetActive(true);
  _bandBuild.To(*_bandMesh);
  _moltenBuild.To(*_moltenMesh);
  _glowBuild.To(*_glowMesh);
  _charBuild.To(*_charMesh);
  _glintBuild.To(*_glintMesh);
  _built = true;

  const Color rim = Scaled(DangerLook::HostileRim, 1.3f);
  if (bursting) {
    DrawBurst(flash, rim);
    return true;
  }
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  const float left = traced.Live.has_value()
                         ? (static_cast<float>(*traced.Live) - tick) * tickSeconds
                         : PulseRampSeconds;
  DrawDormant(now, left, fuse, dt, rim);
  return true;
}

// Cuts off any cooling at once but keeps the objects and meshes for the next forging.
void ForgingCracks::Clear() {
  _tips.clear();
  _built = false;
  _burstSeen = false;
  _goneAt = -std::numeric_limits<float>::infinity();
  Hide();
}

// Destroying the root takes its child layers with it, so their references are dropped too. Draw
// dereferences the meshes released here as soon as a crack shows, so it must not be called
// afterwards.
void ForgingCracks::Destroy() {
  if (platform::Transform* root = _root.Get()) platform::Destroy(root->GameObject());
  _root = nullptr;
  for (auto* r : {&_band, &_bandRim, &_molten, &_glow, &_char, &_glint}) *r = nullptr;
  _bandMesh.reset();
  _moltenMesh.reset();
  _glowMesh.reset();
  _charMesh.reset();
  _glintMesh.reset();
}

}  // namespace presentation
