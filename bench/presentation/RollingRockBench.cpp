// The rolling boulder's own frame on the catalogue's template: rolling along
// its path, and breaking with its nine shards in flight, with the heap
// allocations each frame makes once warm; and the cut of the template's own
// stone into its nine pieces (paid once per mesh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::RollingRock;

// Sets up one boulder effect, with its view and its rock, and times single operations on it. The
// stage adds the effect to a real world, instantiates the registered template and shows it, after
// which the benchmarks call the rock directly rather than stepping the host. Rolling and breaking
// share one measuring loop that counts allocations; cutting the stone has its own loop, since it
// needs a new mesh every time.
struct Stage {
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  sim::EffectState* state = nullptr;
  platform::GameObject* object = nullptr;
  RollingRock* rock = nullptr;

  // The order matters: assets are registered before the template is instantiated by its path, and
  // the effect is in the world before the view is shown it. The last step gives the new object a
  // frame before anything is measured.
  Stage() {
    presentation::RegisterEffectAssets();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(1.0 / 60.0);
    auto made = std::make_shared<sim::EffectState>();
    made->Id = 41;
    made->Source = sim::AbilityId::Meteor;
    made->Body = sim::Body::Zone;
    made->Element = sim::Element::Fire;
    made->OwnerId = 1;
    made->Speed = 6;
    // Matches Speed: the vector (6, 0) has length 6.
    made->Velocity = sim::Vec2(6, 0);
    made->Radius = sim::Tuning::RollingBoulderRadius;
    made->StartTick = 0;
    made->EndTick = 1 << 30;
    state = &simulation->World().AddEffect(made);
    object = platform::Assets::Instantiate("Effects/Fire/Boulder");
    object->GetComponent<presentation::EffectView>()->Show(loop.get(), *state, 1.0f);
    rock = object->GetComponent<RollingRock>();
    host.Step(1.0 / 60.0);
  }
  // The object goes first, while the loop and the effect its view was shown still exist.
  ~Stage() { platform::Destroy(*object); }
};

template <class Frame>
void Measure(benchmark::State& state, Frame&& frame) {
  // Eight untimed frames let buffers reach their size before allocations are counted.
  for (int warm = 0; warm < 8; ++warm) frame();
  bench::Allocations = 0;
  std::uint64_t frames = 0;
  // Counting stays on for the whole loop, so the frame passed in should do nothing but the work to
  // be measured.
  bench::Counting = true;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  bench::Counting = false;
  state.counters["allocations/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
}

void BoulderFrame(benchmark::State& state) {
  Stage stage;
  int tick = 0;
  Measure(state, [&] {
    // The tick runs on from the warm-up, which uses 1 to 8, so the first timed frame is at tick 9
    // and no tick repeats.
    stage.simulation->World().Tick = ++tick;
    stage.rock->DrawFrame();
  });
  // Reads 0 when the boulder was still rolling at the end, which confirms what was timed.
  state.counters["breaking"] = stage.rock->Breaking() ? 1.0 : 0.0;
}
BENCHMARK(BoulderFrame)->Unit(benchmark::kMicrosecond);

void BoulderBreakFrame(benchmark::State& state) {
  Stage stage;
  // The effect ends first, then its view is told, and one frame is drawn before measuring, so the
  // frame that meets the end is not even among the warm-up frames.
  stage.state->End(sim::EndReason::Blocked);
  stage.object->GetComponent<presentation::EffectView>()->End();
  stage.rock->DrawFrame();
  Measure(state, [&] { stage.rock->DrawFrame(); });
  state.counters["shards"] = static_cast<double>(stage.rock->Launched().size());
}
BENCHMARK(BoulderBreakFrame)->Unit(benchmark::kMicrosecond);

void BoulderStoneCut(benchmark::State& state) {
  Stage stage;
  const platform::Mesh& stone =
      *stage.rock->Rock.Get()->GameObject().GetComponent<platform::MeshRenderer>()->SharedMesh();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a mesh not cut before; a reused one would give back its cached pieces.
    // The copying is done with the timer paused.
    auto copy = std::make_shared<platform::Mesh>("Stone copy");
    copy->SetPositions({stone.Positions().begin(), stone.Positions().end()});
    copy->SetNormals({stone.Normals().begin(), stone.Normals().end()});
    // Indices are copied per submesh, so the copy keeps the stone's division into submeshes.
    for (int s = 0; s < stone.SubmeshCount(); ++s)
      copy->SetIndices(s, {stone.Indices(s).begin(), stone.Indices(s).end()});
    state.ResumeTiming();
    // Keeps the compiler from dropping a result that is otherwise unused.
    benchmark::DoNotOptimize(RollingRock::ChunksOf(copy).data());
  }
  state.counters["triangles"] = static_cast<double>(stone.IndexCount() / 3);
}
// Every cut stays cached with its mesh, so the runs are few.
BENCHMARK(BoulderStoneCut)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
