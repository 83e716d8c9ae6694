/*
 * Animates a burning ring and the molten disc beneath it from the state of one effect. Both
 * components read that state through their view after each frame and do nothing while it is
 * missing. The ring opens once, sizing its parts from the radius, then advances age, turn, fade
 * and swell each frame and hands the swell to floor, curtain and sectors. What is learned during
 * one effect sits in a Run struct, which ResetForReuse replaces whole so the object can show
 * another.
 */
#include "presentation/effects/InfernoRing.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/kit/ParticleSizes.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"

namespace presentation {

namespace {

constexpr float Pi = 3.14159265f;
// A lingering ring's curtain and flames die down within this.
constexpr float RingFadeSeconds = 0.4f;
// Radians a sector's lean moves before its start rotation is rewritten.
constexpr float LeanStep = 0.01f;

// Stops at the target instead of passing it: 0.3 toward 0 by 0.5 gives 0. The step must not be
// negative, or the value would move away.
float Toward(float value, float target, float step) noexcept {
  return value > target ? std::max(target, value - step) : std::min(target, value + step);
}

}  // namespace

// ---- LavaFloor ----

float LavaFloor::DiameterFor(float radius) const noexcept {
  // The quad is enlarged to make up for a texture that stops short of its edge: with the defaults,
  // radius 3 gives 6 × 0.94 / 0.92, about 6.13.
  return 2.0f * radius * Reach / std::max(0.01f, TextureReach);
}

// A float holds 24 bits exactly, so the largest result, 16777215 / 16777216, cannot round up to 1.
// Input 0 comes out as 0.
float LavaFloor::Hash(std::uint32_t x) noexcept {
  x ^= x >> 16;
  x *= 2146121005u;
  x ^= x >> 15;
  x *= 2221713035u;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

const platform::MeshPtr& LavaFloor::Quad() {
  // The quad is one unit wide and flat on the ground plane, so the scale Paint sets is the
  // diameter itself.
  static const platform::MeshPtr quad = [] {
    auto mesh = std::make_shared<platform::Mesh>("LavaFloorQuad");
    mesh->SetPositions(
        {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}});
    mesh->SetUv0({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
    mesh->SetColors(std::vector<platform::Color>(4, platform::Color(1.0f)));
    mesh->SetNormals(std::vector<platform::Vector3>(4, platform::Axes::Up));
    mesh->SetIndices(0, {0, 2, 1, 1, 2, 3});
    mesh->RecalculateBounds();
    return mesh;
  }();
  return quad;
}

void LavaFloor::Paint(platform::MeshRenderer* layer, platform::Color colour, float size) {
  if (layer == nullptr) return;
  layer->SetEnabled(true);
  layer->Transform().SetLocalScale(platform::Vector3(size, 1.0f, size));
  colour.a *= _run.Fade;
  // Strict drawing refuses a property the layer's shader does not read.
  const platform::MaterialPtr material = layer->SharedMaterial();
  // The layer's block is swapped out, edited and swapped back, so the one block in the run serves
  // crust and glow without carrying values from one to the other.
  layer->SwapPropertyBlock(_run.Block);
  if (material == nullptr || material->HasProperty("_Color")) _run.Block.SetColor("_Color", colour);
  if (material == nullptr || material->HasProperty("_Age")) _run.Block.SetFloat("_Age", _run.Age);
  layer->SwapPropertyBlock(_run.Block);
}

void LavaFloor::OnAfterFrame() {
  EffectView* view = View.Get();
  if (view == nullptr || view->State() == nullptr) return;
  const sim::EffectState& state = *view->State();
  // Mesh and yaw are set once per effect; a reset clears Placed, so the next effect's id gives a
  // new yaw.
  if (!_run.Placed) {
    _run.Placed = true;
    _run.Yaw = Hash(static_cast<std::uint32_t>(state.Id)) * 360.0f;
    for (platform::MeshRenderer* layer : {Crust.Get(), Glow.Get()})
      if (layer != nullptr) {
        layer->SetMesh(Quad());
        layer->Transform().SetLocalRotation(platform::AngleAxis(_run.Yaw, platform::Axes::Up));
      }
  }
  const float dt = platform::Time::DeltaTime();
  _run.Age += dt;
  // Fading out starts from the fade reached so far: a floor that dies halfway through its fade-in,
  // at 0.5, is gone after 0.2 s of the default 0.4, with no jump to full first.
  _run.Fade = state.Dead ? Toward(_run.Fade, 0.0f, dt / std::max(0.01f, FadeOutSeconds))
                         : std::min(1.0f, _run.Age / std::max(0.01f, FadeInSeconds));
  const float size = DiameterFor(sim::ToSingle(state.Radius)) * std::max(0.01f, Spread);
  Paint(Crust.Get(), CrustColour, size);
  Paint(Glow.Get(), GlowColour, size);
}

void LavaFloor::ResetForReuse() { _run = Run{}; }

void LavaFloor::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Crust);
  walk(Glow);
}

void LavaFloor::RegisterCopyHook() {
  // The run is not copied, so a copy starts unplaced. The refs still name the source's objects at
  // this point; the same three are visited in EachReference.
  platform::CopyHooks::Register<LavaFloor>(
      [](const LavaFloor& from, platform::GameObject& to, const platform::CopyMap&) -> LavaFloor& {
        auto& made = to.AddComponent<LavaFloor>();
        made.View = from.View;
        made.Crust = from.Crust;
        made.Glow = from.Glow;
        made.CrustColour = from.CrustColour;
        made.GlowColour = from.GlowColour;
        made.Reach = from.Reach;
        made.TextureReach = from.TextureReach;
        made.FadeInSeconds = from.FadeInSeconds;
        made.FadeOutSeconds = from.FadeOutSeconds;
        return made;
      });
}

// ---- InfernoRing ----

platform::Vector2 InfernoRing::SectorAt(platform::Vector2 centre, float radius, int index,
                                        int count, float turnDegrees) noexcept {
  // The half step puts each sector in the middle of its slice: the first of 8 stands at 22.5
  // degrees before any turn.
  const float degrees =
      (static_cast<float>(index) + 0.5f) * 360.0f / static_cast<float>(std::max(1, count)) +
      turnDegrees;
  const float a = degrees * Pi / 180.0f;
  return centre + platform::Vector2(std::cos(a), std::sin(a)) * radius;
}

// Radius 3 gives 18.85 / 0.9, rounded to 21 tongues; radius 1 gives 7, raised to 8. A whole count
// lets a repeating texture meet itself round the ring.
int InfernoRing::Tongues(float radius) noexcept {
  // nearbyint under the default rounding mode takes ties to even.
  const float around = std::nearbyint(radius * 2.0f * Pi / TongueWidth);
  return std::max(8, static_cast<int>(around));
}

float InfernoRing::SwellAt(float age, float seconds) noexcept {
  return UltimateStages::Swell(age, seconds) * 0.85f + 0.15f;
}

void InfernoRing::OnEnable() {
  if (platform::Renderer* haze = Haze.Get()) haze->SetEnabled(false);
}

void InfernoRing::Open(const sim::EffectState& state, int tick) {
  _run.Opened = true;
  // Ticks dealt before opening count as pulsed, so a ring first seen late does not replay them.
  // With start 100 and interval 10, opening at tick 125 counts 3, and the next pulse comes at tick
  // 130.
  _run.Pulses = DamageTicksBy(&state, tick);
  const float radius = sim::ToSingle(state.Radius);
  // Start sizes are kept outside the run because they are overwritten below: scaling the current
  // size on every reuse would multiply radius upon radius. An empty ref takes 1 to keep the two
  // lists in step.
  if (_sizedAuthored.size() != Sized.size()) {
    _sizedAuthored.clear();
    for (const auto& ref : Sized)
      _sizedAuthored.push_back(ref.Get() != nullptr ? ref.Get()->Main().StartSize
                                                    : platform::MinMaxCurve(1.0f));
  }
  for (std::size_t i = 0; i < Sized.size(); ++i)
    if (platform::ParticleSystem* system = Sized[i].Get()) {
      system->SetStartSize(ParticleSizes::Scaled(_sizedAuthored[i], radius));
      system->Play(false);
    }
  if (platform::ParticleSystem* embers = Embers.Get()) {
    platform::ShapeModule shape = embers->Shape();
    shape.Radius = radius * EmberReach;
    embers->SetShape(shape);
  }
  if (platform::MeshRenderer* curtain = Curtain.Get()) {
    // 0.9 in Q31.32.
    const float r = sim::ToSingle(state.Radius * sim::SimScalar::FromRaw(3865470566));
    _run.Band = std::make_unique<RingCurtain>(*curtain, "InfernoCurtain", r, CurtainHeight, Lean,
                                              Segments, Rows, static_cast<float>(Tongues(r)));
  }
  // Half the chord between neighbouring sector centres on a circle of SectorReach times the
  // radius: 8 sectors at radius 3 give 2.7 × sin 22.5°, about 1.03.
  const float chord = SectorReach * radius *
                      std::sin(Pi / static_cast<float>(std::max<std::size_t>(1, Sectors.size())));
  for (const auto& ref : Sectors)
    if (platform::ParticleSystem* sector = ref.Get()) {
      platform::ShapeModule shape = sector->Shape();
      shape.Radius = chord;
      sector->SetShape(shape);
    }
}

// Emits at most one pulse a call, even when several damage ticks passed since the last. The count
// moves on for a dead effect too. The curtain is painted here every frame, so the fade must be up
// to date before this runs.
void InfernoRing::PulseFor(const sim::EffectState& state, int tick, bool live) {
  const int n = DamageTicksBy(&state, tick);
  if (live && _run.Pulses < n)
    if (platform::ParticleSystem* pulse = Pulse.Get()) {
      platform::EmitParams params;
      params.StartSize = PulseDiameter * sim::ToSingle(state.Radius);
      params.StartLifetime = PulseSeconds;
      pulse->Emit(params, 1);
    }
  _run.Pulses = n;
  PaintCurtain();
}

void InfernoRing::PaintCurtain() {
  platform::MeshRenderer* curtain = Curtain.Get();
  if (curtain == nullptr) return;
  // Without a band the radius is 0 and Tongues falls back to 8. "_Turn" is a rate, in tongues a
  // second: 8 degrees a second over 21 tongues gives about -0.47.
  const float radius = _run.Band != nullptr ? _run.Band->Radius : 0.0f;
  // Strict drawing refuses a property the curtain's shader does not read.
  const platform::MaterialPtr material = curtain->SharedMaterial();
  curtain->SwapPropertyBlock(_run.Block);
  if (material == nullptr || material->HasProperty("_Color"))
    _run.Block.SetColor("_Color", platform::Color(1.0f, 1.0f, 1.0f, _run.Fade));
  // The texture scrolls with the ring's turn, a tongue a repeat.
  if (material == nullptr || material->HasProperty("_Turn"))
    _run.Block.SetFloat("_Turn",
                        TurnDegreesPerSecond / -360.0f * static_cast<float>(Tongues(radius)));
  curtain->SwapPropertyBlock(_run.Block);
}

void InfernoRing::CurtainSwell(float swell) {
  if (_run.Band != nullptr) _run.Band->Swell(swell);
}

void InfernoRing::OnDestroy() {
  if (_run.Band != nullptr) _run.Band->Dispose();
  _run.Band.reset();
}

void InfernoRing::DrawSectors(const sim::EffectState& state, platform::Vector2 centre, bool live) {
  const int n = static_cast<int>(Sectors.size());
  // The huge starting value differs from any real lean, so the first frame writes every sector's
  // start rotation.
  if (_run.Leans.size() != Sectors.size()) _run.Leans.assign(Sectors.size(), 1e9f);
  const float radius = sim::ToSingle(state.Radius) * _run.Swell;
  const float height = Transform().Position().y;
  const float time = platform::Time::ScaledTime();
  for (int i = 0; i < n; ++i) {
    platform::ParticleSystem* sector = Sectors[static_cast<std::size_t>(i)].Get();
    if (sector == nullptr) continue;
    const platform::Vector2 point = SectorAt(centre, radius, i, n, _run.Turn);
    platform::Vector2 dir = point - centre;
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // With a radius of zero the point lies on the centre; a fixed direction avoids dividing by
    // zero.
    dir = length > 1e-6f ? dir / length : platform::Vector2(1.0f, 0.0f);
    platform::Transform& at = sector->Transform();
    at.SetPosition(platform::Vector3(point.x, height, point.y));
    // The yaw is measured from +z, hence x before y: a sector on the +x side gets 90 degrees and
    // faces outward.
    at.SetRotation(platform::AngleAxis(std::atan2(dir.x, dir.y) * 180.0f / Pi, platform::Axes::Up));
    sector->SetEmissionEnabled(live);
    // Each sector reads its own row of the noise, so they flicker apart. With the defaults, noise
    // from 0 to 1 moves the rate between 9 and 15.
    const float noise = platform::Noise::Perlin(time * 5.0f, static_cast<float>(i) * 3.1f);
    sector->SetRateOverTime(
        platform::MinMaxCurve(SectorRate * (noise * Flicker + 1.0f - Flicker * 0.5f)));
    // Flames lean with the ring's turn; each particle takes its own start
    // rotation between the two, rewritten only once the lean has moved.
    const float lean = -LeanDegrees * Pi / 180.0f * dir.x;
    float& shown = _run.Leans[static_cast<std::size_t>(i)];
    // Compared with the last lean written, not last frame's: at 8 degrees a second one frame's
    // change is far below the step, and the drift has to add up before it shows.
    if (std::fabs(lean - shown) > LeanStep) {
      shown = lean;
      // At dir.x = 1 the default lean is -14 degrees, and the 0.12 radians either side make the
      // range about -20.9 to -7.1.
      sector->SetStartRotation(
          platform::MinMaxCurve((lean - 0.12f) * 180.0f / Pi, (lean + 0.12f) * 180.0f / Pi));
    }
  }
}

void InfernoRing::OnAfterFrame() {
  EffectView* view = View.Get();
  if (view == nullptr || view->State() == nullptr || view->Loop() == nullptr) return;
  const sim::EffectState& state = *view->State();
  const int tick = view->Loop()->World().Tick;
  if (!_run.Opened) Open(state, tick);
  const float dt = platform::Time::DeltaTime();
  _run.Age += dt;
  _run.Turn += TurnDegreesPerSecond * dt;
  _run.Fade = state.Dead ? Toward(_run.Fade, 0.0f, dt / RingFadeSeconds) : 1.0f;
  // The swell is worked out before the floor, curtain and sectors take it, so the ring hands all
  // three the same value.
  _run.Swell = SwellAt(_run.Age, SwellSeconds);
  if (LavaFloor* floor = Floor.Get()) floor->Spread = _run.Swell;
  const bool live = !state.Dead;
  PulseFor(state, tick, live);
  CurtainSwell(_run.Swell);
  const platform::Vector3 at = Transform().Position();
  DrawSectors(state, platform::Vector2(at.x, at.z), live);
}

void InfernoRing::ResetForReuse() {
  // Dispose has to come before the run is replaced, since that drops the only pointer to the band.
  if (_run.Band != nullptr) _run.Band->Dispose();
  _run = Run{};
}

void InfernoRing::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Curtain);
  walk(Sectors);
  walk(Sized);
  walk(Floor);
  walk(Embers);
  walk(Haze);
  walk(Pulse);
}

void InfernoRing::RegisterCopyHook() {
  // Neither the run nor the remembered start sizes are copied; a copy reads the sizes from its own
  // systems when it first opens.
  platform::CopyHooks::Register<InfernoRing>([](const InfernoRing& from, platform::GameObject& to,
                                                const platform::CopyMap&) -> InfernoRing& {
    auto& made = to.AddComponent<InfernoRing>();
    made.View = from.View;
    made.Curtain = from.Curtain;
    made.Sectors = from.Sectors;
    made.SectorRate = from.SectorRate;
    made.TurnDegreesPerSecond = from.TurnDegreesPerSecond;
    made.Flicker = from.Flicker;
    made.LeanDegrees = from.LeanDegrees;
    made.SwellSeconds = from.SwellSeconds;
    made.Sized = from.Sized;
    made.Floor = from.Floor;
    made.Embers = from.Embers;
    made.EmberReach = from.EmberReach;
    made.Haze = from.Haze;
    made.Pulse = from.Pulse;
    made.PulseDiameter = from.PulseDiameter;
    made.PulseSeconds = from.PulseSeconds;
    return made;
  });
}

}  // namespace presentation
