// One frame of the storm looks on the headless backend: a scattering beam
// at full surge drawing its 12 filaments, a storm ground of 70 m² throwing
// its arcs, and a thunder lance charging. Each reports the heap allocations
// a frame makes after warming up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EffectView;

constexpr double kFrame = 1.0 / 60.0;

// Members are built top to bottom and destroyed in reverse. The loop takes a raw pointer to the
// simulation, so it has to stay declared below it.
struct Arena {
  platform::Platform backend;
  std::unique_ptr<sim::Simulation> simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  std::unique_ptr<game::GameLoop> loop = std::make_unique<game::GameLoop>(simulation.get());
  std::shared_ptr<const presentation::EffectLibrary> library = presentation::EffectCatalogue();

  // Works from the reference AddEffect returns, since the parameter has been moved from. The
  // library is bound before the view is shown. Loop and library go in as raw pointers, so the
  // returned view is good only while the arena lives.
  EffectView& Show(const char* name, std::shared_ptr<sim::EffectState> effect) {
    sim::EffectState& added = simulation->World().AddEffect(std::move(effect));
    auto* view = platform::Assets::Instantiate(name)->GetComponent<EffectView>();
    view->BindGround(library.get());
    view->Show(loop.get(), added, 1.0f);
    return *view;
  }
};

// A storm effect of player 1's, of radius 1.
std::shared_ptr<sim::EffectState> Storm(sim::AbilityId source, sim::Body body) {
  auto effect = std::make_shared<sim::EffectState>();
  effect->Source = source;
  effect->Body = body;
  effect->Element = sim::Element::Storm;
  effect->OwnerId = 1;
  effect->Radius = 1;
  return effect;
}

// Steps 600 frames, ten seconds at 60 a second, then zeroes the count so that setup and warm-up
// allocations stay out of the figure. An effect has to be shown before this call to be part of it.
void Measure(benchmark::State& state, Arena& arena) {
  for (int frame = 0; frame < 600; ++frame) arena.backend.Step(kFrame);
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  bench::Counting = true;
  for (auto _ : state) {
    arena.backend.Step(kFrame);
    ++frames;
  }
  bench::Counting = false;
  // An average over the timed frames: 30 allocations in 600 frames give 0.05. With no frames it
  // reports 0 instead of dividing by zero.
  state.counters["allocations/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
}

// The backend's own frame with no look, for the difference.
void EmptyFrame(benchmark::State& state) {
  Arena arena;
  Measure(state, arena);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

void ScatteringBeamAtFullSurge(benchmark::State& state) {
  Arena arena;
  auto beam = Storm(sim::AbilityId::ArcBeam, sim::Body::Beam);
  beam->Length = 8;
  beam->Direction = sim::Vec2(1, 0);
  beam->BeamSpread = 60;
  beam->Ramps = true;
  beam->RampCapTicks = 1;
  // A start 100 ticks before tick zero lies far past the one-tick ramp cap, so the beam needs no
  // time to build up.
  beam->StartTick = -100;
  EffectView& view = arena.Show("Effects/Storm/Beam", beam);
  Measure(state, arena);
  state.counters["filaments"] = view.GetComponent<presentation::StormBeam>()->LiveStrands();
}
BENCHMARK(ScatteringBeamAtFullSurge)->Unit(benchmark::kMicrosecond);

void StormGroundOf70SquareMetres(benchmark::State& state) {
  Arena arena;
  auto zone = Storm(sim::AbilityId::Thunderclap, sim::Body::Zone);
  // Multiplies before dividing, because 472 / 100 alone would truncate to 4. This replaces the
  // radius of 1 that Storm sets.
  zone->Radius = sim::SimScalar::FromRaw(sim::SimScalar::Scale * 472 / 100);  // π × 4.72² ≈ 70
  EffectView& view = arena.Show("Effects/Storm/Round", zone);
  Measure(state, arena);
  // Looked up only after the run, so the count covers warm-up too; without the child the counter
  // is left out and the timing still stands.
  platform::Transform* child = view.Transform().Find("Storm ground sparks");
  if (child != nullptr)
    state.counters["arcs"] =
        child->GameObject().GetComponent<presentation::StormGroundSparks>()->Fired();
}
BENCHMARK(StormGroundOf70SquareMetres)->Unit(benchmark::kMicrosecond);

void ChargingLance(benchmark::State& state) {
  Arena arena;
  auto lance = Storm(sim::AbilityId::ArcBeam, sim::Body::Burst);
  lance->Position = sim_testing::At(4, 0);
  lance->LineHalf = sim::Vec2(3, 0);
  // Counted from the world's current tick, so the firing still lies ahead when the lance is shown.
  lance->FireTick = arena.simulation->World().Tick + 20;
  arena.Show("Effects/Storm/Lance", lance);
  Measure(state, arena);
}
BENCHMARK(ChargingLance)->Unit(benchmark::kMicrosecond);

}  // namespace
