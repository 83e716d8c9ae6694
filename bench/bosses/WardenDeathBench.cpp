// The Warden's death frame by frame: the kneel, six blasts with their glow
// and ember systems, the popping cores and heart, the burst and 120 shards
// flying, landing and fading; every frame of a fresh death from its start
// to the last shard's end, engine step included.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

constexpr double Frame = 1.0 / 60.0;
// From the death to past the last shard's life (2.4 s + 1.8 s).
constexpr int DeathFrames = 260;

// A hand-made world holding one Warden body, and the engine around it.
struct Fixture {
  Fixture() {
    sim::RegisterBossFights();
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(Frame);
    library.Telegraph = presentation::TelegraphTemplateName;
    world.Warden = std::make_unique<sim::WardenState>();
    world.Tick = 100;
    id = world.SpawnEnemy(sim::EnemyKind::Warden, sim::Vec2{}, sim::EnemyModifier::None).Id;
    world.Warden->EnemyId = id;
  }
  presentation::WardenView& View() {
    platform::GameObject& object = platform::GameObject::Create("Warden");
    presentation::WardenBody::Build(object);
    auto& view = object.AddComponent<presentation::WardenView>();
    view.Bind(&loop, id, &library, {}, {});
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    return view;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
};

void BM_WardenDeathFrame(benchmark::State& state) {
  Fixture fx;
  presentation::WardenView* view = nullptr;
  int frame = DeathFrames;
  long shards = 0;
  for (auto _ : state) {
    if (frame == DeathFrames) {
      state.PauseTiming();
      if (view != nullptr) platform::Destroy(view->GameObject());
      view = &fx.View();
      fx.host.Step(Frame);
      view->Die();
      frame = 0;
      state.ResumeTiming();
    }
    fx.host.Step(Frame);
    shards += static_cast<long>(view->Shards().size());
    ++frame;
  }
  state.counters["shards"] =
      benchmark::Counter(static_cast<double>(shards), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WardenDeathFrame)->Iterations(DeathFrames * 20)->Unit(benchmark::kMicrosecond);

// The same fixture's frame with the Warden alive and idle, for the step's
// own cost.
void BM_WardenIdleFrame(benchmark::State& state) {
  Fixture fx;
  fx.View();
  for (auto _ : state) fx.host.Step(Frame);
}
BENCHMARK(BM_WardenIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
