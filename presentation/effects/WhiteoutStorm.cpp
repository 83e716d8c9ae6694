/*
 * Draws a storm each frame from the simulation's effect state: a swelling curtain, a layered snow
 * floor and a particle burst as a wave begins. The static functions turn ticks and ages into wave
 * counts, snow density and eased sizes without touching the component. OnAfterFrame drives the
 * rest: it opens the run once, ages and fades it, draws the curtain, bursts a new wave and draws
 * the floor. What it learns is kept in _run, which ResetForReuse replaces whole so the component
 * can show another effect.
 */
#include "presentation/effects/WhiteoutStorm.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/UltimateStages.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

// A lingering storm's floor and curtain die down within this.
constexpr float StormFadeSeconds = 0.8f;
constexpr float Pi = 3.14159265f;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// The first damage tick starts wave one, and each later wave takes everyTicks more. With 3, damage
// ticks 1 to 3 give one wave, the 4th gives two and the 7th gives three. A zero or negative
// everyTicks counts as 1.
int WhiteoutStorm::WavesBy(const sim::EffectState* effect, int tick, int everyTicks) noexcept {
  const int n = InfernoRing::DamageTicksBy(effect, tick);
  if (n < 1) return 0;
  return (n - 1) / std::max(1, everyTicks) + 1;
}

WhiteoutStorm::Floor WhiteoutStorm::FloorAt(const sim::EffectState* effect, int tick,
                                            int everyTicks, float alpha, float waveSeconds,
                                            float layer, float max) noexcept {
  const int w = WavesBy(effect, tick, everyTicks);
  if (w < 1) return {0.0f, -1.0f};
  // Wave w starts w - 1 wave spans after the effect: with 3 damage ticks a wave and an interval of
  // 10, wave two starts at StartTick + 30. This must keep step with WavesBy, or the age would be
  // measured from the wrong tick.
  const int start =
      effect->StartTick + (w - 1) * std::max(1, everyTicks) * effect->TickIntervalTicks;
  const float age =
      (static_cast<float>(tick - start) + Clamp01(alpha)) * sim::ToSingle(sim::Tuning::TickSeconds);
  // While the newest wave is fresh its layer is left out of the settled snow, since DrawFloor
  // draws it as the front. On the third wave with a layer of 0.09, 0.18 is settled at first and
  // 0.27 once the wave is 0.96 s old, for waves of 0.6 s.
  const bool fresh = age < waveSeconds * SettleRuns;
  Floor floor;
  floor.Settled = std::min(max, static_cast<float>(fresh ? w - 1 : w) * layer);
  floor.WaveAge = fresh ? age : -1.0f;
  return floor;
}

// Eases out, fast at first, from 0.05 to 1: an age of 0.5 already gives 0.75 * 0.95 + 0.05 =
// 0.7625.
float WhiteoutStorm::FrontAt(float age01) noexcept {
  const float a = Clamp01(age01);
  return (1.0f - (1.0f - a) * (1.0f - a)) * 0.95f + 0.05f;
}

// Adding 0.49 rounds nearly any fraction up, so a faint owner still gets a particle: 0.01 of 20 is
// 0.2, then 0.69, then 1. Zero opacity gives 0.49 and so none.
int WhiteoutStorm::BurstCount(float ownerAlpha, int count) noexcept {
  // nearbyint under the default rounding mode takes ties to even.
  return std::max(0,
                  static_cast<int>(std::nearbyint(ownerAlpha * static_cast<float>(count) + 0.49f)));
}

float WhiteoutStorm::SwellAt(float age, float seconds) noexcept {
  const float s = UltimateStages::Swell(age, seconds);
  return (3.0f * s * s - 2.0f * s * s * s) * 0.85f + 0.15f;
}

void WhiteoutStorm::Open(const sim::EffectState& state, int tick) {
  _run.Opened = true;
  const float radius = sim::ToSingle(state.Radius);
  if (platform::MeshRenderer* curtain = Curtain.Get()) {
    // 0.98 in Q31.32.
    const float r = sim::ToSingle(state.Radius * sim::SimScalar::FromRaw(4209067950));
    // The texture wraps once a metre of the circumference.
    _run.Band = std::make_unique<RingCurtain>(*curtain, "WhiteoutCurtain", r, CurtainHeight,
                                              CurtainLean, Segments, Rows, r * 2.0f * Pi);
  }
  if (platform::Renderer* floor = FloorRenderer.Get())
    floor->Transform().SetLocalScale(platform::Vector3(2.0f * radius, 2.0f * radius, 1.0f));
  // A burst reaches the wall within one wave.
  const float v = radius * 0.97f / std::max(0.05f, WaveSeconds);
  // At radius 6 and 0.6 s a wave, the fastest particles fly at 9.7 and the slowest at 7.76.
  for (const auto& ref : WaveBursts)
    if (platform::ParticleSystem* burst = ref.Get()) {
      platform::MainModule main = burst->Main();
      main.StartSpeed = platform::MinMaxCurve(0.8f * v, v);
      main.StartLifetime = platform::MinMaxCurve(WaveSeconds);
      burst->SetMain(main);
    }
  // Seeding the count here keeps OnAfterFrame from bursting the same wave again later in this
  // frame.
  _run.WavesSeen = WavesBy(&state, tick, WaveEveryTicks);
  // Only the first wave is replayed; a storm seen late skips the past ones.
  if (_run.WavesSeen == 1) Burst(state, false);
}

void WhiteoutStorm::Burst(const sim::EffectState& state, bool ring) {
  const float radius = sim::ToSingle(state.Radius);
  if (ring)
    if (platform::ParticleSystem* system = WaveRing.Get()) {
      platform::EmitParams params;
      params.StartSize = WaveRingDiameter * radius;
      params.StartLifetime = WaveRingSeconds;
      system->Emit(params, 1);
    }
  for (std::size_t i = 0; i < WaveBursts.size(); ++i)
    if (platform::ParticleSystem* system = WaveBursts[i].Get()) {
      const int count = i < WaveBurstCounts.size() ? WaveBurstCounts[i] : DefaultBurstCount;
      const int n = BurstCount(_run.Owner, count);
      if (n > 0) system->Emit(n);
    }
}

void WhiteoutStorm::DrawFloor(const sim::EffectState& state, const game::GameLoop& loop,
                              bool live) {
  platform::Renderer* renderer = FloorRenderer.Get();
  if (renderer == nullptr) return;
  float t = loop.VisualTick();
  if (!live) {
    // The floor freezes where the storm ended.
    if (_run.EndTick < 0) _run.EndTick = loop.World().Tick;
    t = static_cast<float>(_run.EndTick);
  }
  // Splits the visual tick so FloorAt gets a whole tick and the share of the next: 41.25 becomes
  // 41 and 0.25.
  const float whole = std::floor(t);
  const Floor floor = FloorAt(&state, static_cast<int>(whole), WaveEveryTicks, t - whole,
                              WaveSeconds, LayerDensity, MaxDensity);
  _run.Drawn = floor;
  platform::Vector4 fresh(0.0f, 0.0f, 0.0f, 0.1f);
  if (floor.WaveAge >= 0.0f) {
    const float u = floor.WaveAge / std::max(0.05f, WaveSeconds);
    // A wave stays fresh up to u = 1.6, but FrontAt ends on 1 at u = 1; from there the front is
    // held at 1.3.
    const float front = u >= 1.0f ? 1.3f : FrontAt(u);
    // The fresh layer takes only the room left under MaxDensity: with 0.54 of 0.55 settled it adds
    // 0.01 rather than 0.09.
    const float density = std::min(LayerDensity, std::max(0.0f, MaxDensity - floor.Settled));
    fresh = platform::Vector4(front, density, Clamp01(1.3f - u) * 0.6f, 0.07f);
  }
  renderer->SetEnabled(true);
  // Strict drawing refuses a property the floor's shader does not read.
  const platform::MaterialPtr material = renderer->SharedMaterial();
  const auto reads = [&](const char* name) {
    return material == nullptr || material->HasProperty(name);
  };
  renderer->SwapPropertyBlock(_run.Block);
  if (reads("_Color"))
    _run.Block.SetColor("_Color", platform::Color(0.9f, 0.97f, 1.0f, _run.Fade * _run.Owner));
  if (reads("_Spread"))
    _run.Block.SetVector("_Spread", platform::Vector4(-0.25f, 1.2f, 0.06f, floor.Settled));
  if (reads("_Fresh")) _run.Block.SetVector("_Fresh", fresh);
  if (reads("_Metres")) _run.Block.SetFloat("_Metres", 2.0f * sim::ToSingle(state.Radius));
  renderer->SwapPropertyBlock(_run.Block);
}

void WhiteoutStorm::DrawCurtain() {
  platform::MeshRenderer* curtain = Curtain.Get();
  if (curtain == nullptr || _run.Band == nullptr) return;
  _run.Band->Swell(_run.Swell);
  // Strict drawing refuses a property the curtain's shader does not read.
  const platform::MaterialPtr material = curtain->SharedMaterial();
  curtain->SwapPropertyBlock(_run.CurtainBlock);
  if (material == nullptr || material->HasProperty("_Color"))
    _run.CurtainBlock.SetColor("_Color", platform::Color(1.0f, 1.0f, 1.0f, _run.Owner * _run.Fade));
  if (material == nullptr || material->HasProperty("_Around"))
    _run.CurtainBlock.SetFloat("_Around", _run.Band->Radius * 2.0f * Pi);
  curtain->SwapPropertyBlock(_run.CurtainBlock);
}

void WhiteoutStorm::OnDestroy() {
  if (_run.Band != nullptr) _run.Band->Dispose();
  _run.Band.reset();
}

void WhiteoutStorm::OnAfterFrame() {
  EffectView* view = View.Get();
  if (view == nullptr || view->State() == nullptr || view->Loop() == nullptr) return;
  const sim::EffectState& state = *view->State();
  const game::GameLoop& loop = *view->Loop();
  const int tick = loop.World().Tick;
  _run.Owner = view->OwnerAlpha();
  if (!_run.Opened) Open(state, tick);
  const float dt = platform::Time::DeltaTime();
  _run.Age += dt;
  // A live storm stays at 1. A dead one loses dt / 0.8 a frame and stops at 0, so a frame of 0.2 s
  // takes off a quarter.
  _run.Fade = state.Dead ? std::max(0.0f, _run.Fade - dt / StormFadeSeconds) : 1.0f;
  _run.Swell = SwellAt(_run.Age, SwellSeconds);
  DrawCurtain();
  const bool live = !state.Dead;
  const int n = WavesBy(&state, tick, WaveEveryTicks);
  // At most one burst a frame, even if several waves have passed since the last; the next line
  // then marks them all seen. A dead storm moves the count on without bursting.
  if (live && _run.WavesSeen < n) Burst(state, true);
  _run.WavesSeen = std::max(_run.WavesSeen, n);
  DrawFloor(state, loop, live);
}

// Clearing _run also clears Opened, so the next frame with an effect opens afresh, while the
// authored fields stay.
void WhiteoutStorm::ResetForReuse() {
  if (_run.Band != nullptr) _run.Band->Dispose();
  _run = Run{};
}

void WhiteoutStorm::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Curtain);
  walk(FloorRenderer);
  walk(WaveRing);
  walk(WaveBursts);
}

void WhiteoutStorm::RegisterCopyHook() {
  platform::CopyHooks::Register<WhiteoutStorm>([](const WhiteoutStorm& from,
                                                  platform::GameObject& to,
                                                  const platform::CopyMap&) -> WhiteoutStorm& {
    // Copies the authored fields and leaves _run at its defaults, so a copy builds its own
    // curtain. A new authored field needs a line here, or copies would keep its default.
    auto& made = to.AddComponent<WhiteoutStorm>();
    made.View = from.View;
    made.Curtain = from.Curtain;
    made.CurtainHeight = from.CurtainHeight;
    made.CurtainLean = from.CurtainLean;
    made.SwellSeconds = from.SwellSeconds;
    made.FloorRenderer = from.FloorRenderer;
    made.WaveEveryTicks = from.WaveEveryTicks;
    made.WaveSeconds = from.WaveSeconds;
    made.LayerDensity = from.LayerDensity;
    made.MaxDensity = from.MaxDensity;
    made.WaveRing = from.WaveRing;
    made.WaveRingDiameter = from.WaveRingDiameter;
    made.WaveRingSeconds = from.WaveRingSeconds;
    made.WaveBursts = from.WaveBursts;
    made.WaveBurstCounts = from.WaveBurstCounts;
    return made;
  });
}

}  // namespace presentation
