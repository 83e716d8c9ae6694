// One frame of a particle system with 10,000 live particles: the step
// (gravity, velocity over lifetime, noise, ageing, removal), the geometry
// of camera-facing or stretched quads, and both together, as a frame does.
// The noise's three Perlin samples a particle are most of the step.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"

namespace {

using namespace platform;

// Serves as both the particle cap and the burst size, so one Emit call fills the system exactly to
// its limit.
constexpr int Live = 10000;

// Builds a system whose population comes from a single burst: emission and play-on-awake are off,
// so the later Emit is what supplies the particles.
ParticleSystem& Filled(ParticleRenderMode mode, bool noise = true) {
  ParticleSettings s;
  // Lifetimes far outlast a run: at 1/60 a step, the shortest, 1000, takes 60,000 steps to expire.
  // Shorter values would let the count shrink during timing, and the item totals, which multiply
  // iterations by the final count, would be wrong.
  s.Main.StartLifetime = MinMaxCurve(1000.0f, 2000.0f);
  s.Main.StartSpeed = MinMaxCurve(0.5f, 2.0f);
  s.Main.StartSize = MinMaxCurve(0.1f, 0.3f);
  s.Main.GravityModifier = 0.1f;
  s.Main.Space = SimulationSpace::World;
  s.Main.MaxParticles = Live;
  s.Main.PlayOnAwake = false;
  s.Emission.Enabled = false;
  s.Shape.Type = ShapeType::Sphere;
  s.Shape.Radius = 3.0f;
  s.VelocityOverLifetime = {.Enabled = true, .Y = MinMaxCurve(0.2f, 0.6f)};
  s.SizeOverLifetime = {.Enabled = true, .Size = MinMaxCurve(1.0f, KeyCurve::Linear(1.0f, 0.0f))};
  s.ColorOverLifetime = {
      .Enabled = true,
      .Color = MinMaxGradient(Gradient(Colors::White, Color(1.0f, 0.3f, 0.1f, 0.0f)))};
  s.Noise = {.Enabled = noise, .Strength = 0.5f, .Frequency = 0.8f, .ScrollSpeed = 0.3f};
  s.Renderer.Mode = mode;
  s.Renderer.VelocityScale = 0.1f;
  auto& system = GameObject::Create("Storm").AddComponent<ParticleSystem>();
  system.SetSettings(s);
  // A fixed seed keeps the random spread of speeds, sizes and lifetimes repeatable, so runs stay
  // comparable.
  system.SetRandomSeed(2024);
  // Clearing has to precede Emit, or it would discard the burst.
  system.Stop(false, ParticleStopBehavior::StopEmittingAndClear);
  system.Emit(Live);
  return system;
}

constexpr float Frame = 1.0f / 60.0f;
constexpr Vector3 Eye{0.0f, 4.0f, -12.0f};

void BM_ParticleStep10k(benchmark::State& state) {
  Platform host;
  // Argument 0 turns noise off and 1 turns it on; the gap between the two results is the noise's
  // cost.
  ParticleSystem& system = Filled(ParticleRenderMode::Billboard, state.range(0) != 0);
  for (auto _ : state) system.Step(Frame);
  benchmark::DoNotOptimize(system.Particles().data());
  state.SetItemsProcessed(state.iterations() * system.ParticleCount());
}
BENCHMARK(BM_ParticleStep10k)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMicrosecond);

void BM_ParticleGeometry10k(benchmark::State& state) {
  Platform host;
  ParticleSystem& system =
      Filled(state.range(0) == 0 ? ParticleRenderMode::Billboard : ParticleRenderMode::Stretched);
  // No Step runs here, so each iteration builds quads from the same newly emitted particles.
  for (auto _ : state) benchmark::DoNotOptimize(system.FrameMesh(Eye));
  state.SetItemsProcessed(state.iterations() * system.ParticleCount());
}
BENCHMARK(BM_ParticleGeometry10k)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("stretched")
    ->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame10k(benchmark::State& state) {
  Platform host;
  ParticleSystem& system = Filled(ParticleRenderMode::Billboard);
  for (auto _ : state) {
    // Stepping first means the mesh is built from this frame's positions.
    system.Step(Frame);
    benchmark::DoNotOptimize(system.FrameMesh(Eye));
  }
  state.SetItemsProcessed(state.iterations() * system.ParticleCount());
}
BENCHMARK(BM_ParticleFrame10k)->Unit(benchmark::kMicrosecond);

}  // namespace
