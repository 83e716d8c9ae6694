// A frame of the two area ultimates held on the ground (the Inferno's ring
// and curtain, the Whiteout's storm and curtain) and of a ramping area whose
// held layers and hot edge update every frame, with the heap allocations a
// frame makes once both are open.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

// Measures scene frames with area effects held open, once with two catalogue ultimates and once
// with a ramping area assembled by hand. Both benchmarks build a Stage, add effect records to its
// world, show views bound to its game loop, and then hand over to Run. Run warms the scene up
// before it counts allocations, and Frame moves the world's tick and steps the platform. The
// simulation itself is never stepped, so the records change by the tick count and not by game
// rules.
constexpr double kFrame = 1.0 / 60.0;

// Member order matters: loop holds a raw pointer to simulation, so it is declared later and
// destroyed earlier. The platform is built first and outlives both.
struct Stage {
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;

  // The effect assets are registered here, before a benchmark instantiates a template by its
  // catalogue name.
  Stage() {
    presentation::RegisterEffectAssets();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kFrame);
  }

  // Puts a record straight into the world, owned by player 1, and returns a reference so the
  // caller can set further fields before showing a view. The end lies 100000 ticks ahead, which is
  // 200000 calls of Frame.
  sim::EffectState& Effect(sim::AbilityId source, sim::Element element, int interval) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = source;
    effect->Body = sim::Body::Zone;
    effect->Element = element;
    effect->OwnerId = 1;
    effect->Radius = 5;
    effect->StartTick = simulation->World().Tick;
    effect->TickIntervalTicks = interval;
    effect->EndTick = effect->StartTick + 100000;
    return simulation->World().AddEffect(effect);
  }

  // Frames are counted from here; the world ticks every other frame.
  void Run(benchmark::State& state) {
    // These 120 frames move the world on by 60 ticks and let buffers grow before counting starts.
    for (int warm = 0; warm < 120; ++warm) Frame(warm);
    bench::Allocations = 0;
    std::uint64_t frames = 0;
    bench::Counting = true;
    for (auto _ : state) Frame(static_cast<int>(frames++));
    // Switched off before the counter entry is written, so the benchmark's own bookkeeping there
    // is not charged to the frames.
    bench::Counting = false;
    state.counters["allocations/frame"] =
        frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  }

  void Frame(int i) {
    // Even frames advance the tick: frames 0, 1, 2, 3 add 1, 0, 1, 0. Views therefore also get
    // frames in which the tick has not moved.
    if (i % 2 == 0) ++simulation->World().Tick;
    host.Step(kFrame);
  }
};

void UltimateCurtainsHeld(benchmark::State& state) {
  Stage stage;
  const auto library = presentation::EffectCatalogue();
  sim::EffectState& inferno = stage.Effect(sim::AbilityId::Inferno, sim::Element::Fire, 15);
  sim::EffectState& whiteout = stage.Effect(sim::AbilityId::Whiteout, sim::Element::Frost, 10);
  const sim::SimWorld& world = stage.simulation->World();
  platform::GameObject& ring = *platform::Assets::Instantiate(library->For(inferno, &world));
  platform::GameObject& storm = *platform::Assets::Instantiate(library->For(whiteout, &world));
  ring.GetComponent<presentation::EffectView>()->Show(stage.loop.get(), inferno, 1.0f);
  storm.GetComponent<presentation::EffectView>()->Show(stage.loop.get(), whiteout, 0.6f);
  stage.Run(state);
}
BENCHMARK(UltimateCurtainsHeld)->Unit(benchmark::kMicrosecond);

void RampingHeldLayers(benchmark::State& state) {
  Stage stage;
  platform::GameObject& root = platform::GameObject::Create("Area");
  presentation::EffectView::Authored a;
  // Fills parallel lists: entry i of the colours, growths and creep shares belongs to held layer
  // i, so all four must grow together.
  for (int i = 0; i < 3; ++i) {
    auto& layer = platform::GameObject::Create("Layer", &root.Transform())
                      .AddComponent<platform::ParticleSystem>();
    platform::MainModule main = layer.Main();
    main.StartLifetime = platform::MinMaxCurve(30.0f);
    main.MaxParticles = 40;
    // Hands the edited settings back to the layer. At 40 particles a second the cap of 40 is
    // reached in about one second, within the two seconds of warm-up, and the 30 second lifetime
    // then keeps the layer full.
    layer.SetMain(main);
    layer.SetRateOverTime(platform::MinMaxCurve(40.0f));
    a.HeldLayers.push_back(&layer);
    a.RampedColours.emplace_back(0.4f, 0.7f, 1.0f, 1.0f);
    a.RampedGrowth.push_back(0.5f);
    a.RampedCreepShare.push_back(0.3f);
  }
  a.Footprint = &platform::GameObject::Create("Footprint", &root.Transform())
                     .AddComponent<platform::MeshRenderer>(
                         platform::Assets::Find<platform::Mesh>("Quad"),
                         std::make_shared<platform::Material>(platform::EffectShaders::GroundFx));
  a.RampedEdgeColour = platform::Color(0.6f, 0.9f, 1.0f, 1.0f);
  a.RampedEdgeWidth = 2.0f;
  sim::EffectState& effect = stage.Effect(sim::AbilityId::GlacialField, sim::Element::Frost, 0);
  // Set before Show, so the view is bound to a record that already ramps.
  effect.Ramps = true;
  // Far from full, so every layer keeps updating.
  effect.RampCapTicks = 1000000;
  // The authored parts are passed at construction, so the lists, footprint and edge values have to
  // be complete by this point.
  auto& view = root.AddComponent<presentation::EffectView>(a);
  view.Show(stage.loop.get(), effect, 1.0f);
  stage.Run(state);
}
BENCHMARK(RampingHeldLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
