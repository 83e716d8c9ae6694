// The orbit views of four players' cinder orbits of five orbs each among
// frost and storm areas: a frame that samples every orb's reaction (a new
// tick) and one that only places the orbs (the same tick), with the heap
// allocations a frame makes after warming up. Crossing, the orbs run in and
// out of six small areas, so some look changes every tick; steady, each
// ring lies inside one frost and one storm area and no look changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/support/CountingNew.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/OrbitState.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

namespace {

using platform::Vector3;
using presentation::OrbitView;

struct Ring {
  platform::Platform backend;
  sim::SimWorld world{nullptr, 7};
  std::shared_ptr<const presentation::EffectLibrary> library = presentation::EffectCatalogue();
  platform::GameObject& root = platform::GameObject::Create("World view");
  OrbitView::Views views;
  std::vector<int> scratch;
  OrbitView::CentreOf centreOf;
  OrbitView::AlphaOf alphaOf = [](int) { return 1.0f; };

  explicit Ring(bool steady) {
    for (int i = 0; i < 4; ++i) {
      sim::OrbitState& orbit = sim_testing::AddOrbit(world, sim_testing::At(i * 8, 0));
      orbit.OrbCount = 5;
      orbit.EndTick = 1 << 30;
    }
    const sim::Element elements[] = {sim::Element::Frost, sim::Element::Storm};
    if (steady) {
      for (const sim::Element element : elements)
        sim_testing::AddZone(world, element, sim_testing::At(12, 0), sim::SimScalar(20),
                             sim::SimScalar(0));
    } else {
      for (int i = 0; i < 6; ++i)
        sim_testing::AddZone(world, elements[i % 2], sim_testing::At(i * 5, 2), sim::SimScalar(3),
                             sim::SimScalar(0));
    }
    centreOf = [this](int id) -> std::optional<Vector3> {
      const sim::PlayerState* player = world.FindPlayer(id);
      if (player == nullptr) return std::nullopt;
      return Vector3(sim::ToSingle(player->Position.X), 0.0f, sim::ToSingle(player->Position.Y));
    };
  }
  void Frame() {
    OrbitView::Sync(views, library.get(), &root.Transform(), world, static_cast<float>(world.Tick),
                    centreOf, alphaOf, scratch);
  }
};

void Measure(benchmark::State& state, bool sample, bool steady) {
  Ring ring(steady);
  for (int i = 0; i < 4; ++i) {
    ++ring.world.Tick;
    ring.Frame();
  }
  bench::Allocations = 0;
  for (auto _ : state) {
    if (sample) ++ring.world.Tick;
    bench::Counting = true;
    ring.Frame();
    bench::Counting = false;
  }
  state.counters["views"] = static_cast<double>(ring.views.size());
  state.counters["allocs/frame"] =
      static_cast<double>(bench::Allocations) / static_cast<double>(state.iterations());
}

void BM_OrbitViewsSamplingCrossing(benchmark::State& state) { Measure(state, true, false); }
void BM_OrbitViewsSamplingSteady(benchmark::State& state) { Measure(state, true, true); }
void BM_OrbitViewsPlacing(benchmark::State& state) { Measure(state, false, false); }

BENCHMARK(BM_OrbitViewsSamplingCrossing);
BENCHMARK(BM_OrbitViewsSamplingSteady);
BENCHMARK(BM_OrbitViewsPlacing);

}  // namespace
