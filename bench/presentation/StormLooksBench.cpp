// One frame of the storm looks on the headless backend: a scattering beam
// at full surge drawing its 12 filaments, and a storm ground of 70 m²
// throwing its arcs. Each reports the heap allocations a frame makes after
// warming up.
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
#include "presentation/effects/EffectLibrary.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/storm/StormBeam.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EffectView;

constexpr double kFrame = 1.0 / 60.0;

struct Arena {
  platform::Platform backend;
  std::unique_ptr<sim::Simulation> simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  std::unique_ptr<game::GameLoop> loop = std::make_unique<game::GameLoop>(simulation.get());
  std::shared_ptr<const presentation::EffectLibrary> library = presentation::EffectCatalogue();

  EffectView& Show(const char* name, std::shared_ptr<sim::EffectState> effect) {
    sim::EffectState& added = simulation->World().AddEffect(std::move(effect));
    auto* view = platform::Assets::Instantiate(name)->GetComponent<EffectView>();
    view->BindGround(library.get());
    view->Show(loop.get(), added, 1.0f);
    return *view;
  }
};

void Measure(benchmark::State& state, Arena& arena) {
  for (int frame = 0; frame < 120; ++frame) arena.backend.Step(kFrame);
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  bench::Counting = true;
  for (auto _ : state) {
    arena.backend.Step(kFrame);
    ++frames;
  }
  bench::Counting = false;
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
  auto beam = std::make_shared<sim::EffectState>();
  beam->Source = sim::AbilityId::ArcBeam;
  beam->Body = sim::Body::Beam;
  beam->Element = sim::Element::Storm;
  beam->OwnerId = 1;
  beam->Radius = 1;
  beam->Length = 8;
  beam->Direction = sim::Vec2(1, 0);
  beam->BeamSpread = 60;
  beam->Ramps = true;
  beam->RampCapTicks = 1;
  beam->StartTick = -100;
  EffectView& view = arena.Show("Effects/Storm/Beam", beam);
  Measure(state, arena);
  state.counters["filaments"] = view.GetComponent<presentation::StormBeam>()->LiveStrands();
}
BENCHMARK(ScatteringBeamAtFullSurge)->Unit(benchmark::kMicrosecond);

void StormGroundOf70SquareMetres(benchmark::State& state) {
  Arena arena;
  auto zone = std::make_shared<sim::EffectState>();
  zone->Source = sim::AbilityId::Thunderclap;
  zone->Body = sim::Body::Zone;
  zone->Element = sim::Element::Storm;
  zone->OwnerId = 1;
  zone->Radius = sim::SimScalar::FromRaw(sim::SimScalar::Scale * 472 / 100);  // π × 4.72² ≈ 70
  EffectView& view = arena.Show("Effects/Storm/Round", zone);
  Measure(state, arena);
  platform::Transform* child = view.Transform().Find("Storm ground sparks");
  if (child != nullptr)
    state.counters["arcs"] =
        child->GameObject().GetComponent<presentation::StormGroundSparks>()->Fired();
}
BENCHMARK(StormGroundOf70SquareMetres)->Unit(benchmark::kMicrosecond);

}  // namespace
