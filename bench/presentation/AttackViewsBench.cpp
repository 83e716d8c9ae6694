// Attack views: the cost of the warm-up's single steps (each kind of view it
// makes or prepares, one a step; the worst is what a frame can pay), and the
// enemy delivery view's frame in a four-bot run (every seat played by the
// bots' controller, as the headless tool plays it) from the first tick with
// deliveries in flight: each measured frame steps the run one tick (not
// timed) and draws the deliveries and wind-ups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EnemyDeliveryView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tools/common/SeatDriver.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Host {
  platform::Platform Backend;
  std::shared_ptr<const presentation::EffectLibrary> Library;
  platform::GameObject* Owner = nullptr;
  Host() {
    Backend.SetStrict(false);
    Backend.Step(kFrame);
    Library = presentation::EffectCatalogue();
    Owner = &platform::GameObject::Create("Warm-up owner");
  }
};

Host& Shared() {
  static Host host;
  return host;
}

// One warm-up step of each kind: 0 a telegraph made, 1 a telegraph
// prepared, 2 a shot view, 3 a one-shot (the heaviest, the slam dust), 4 a
// rush trail.
void WarmUpStep(benchmark::State& state) {
  Host& host = Shared();
  const int kind = static_cast<int>(state.range(0));
  presentation::ViewPool<presentation::TelegraphView> telegraphs(host.Library->Telegraph,
                                                                 &host.Owner->Transform());
  presentation::ViewPool<presentation::HostileView> shots(host.Library->Shot,
                                                          &host.Owner->Transform());
  presentation::AttackOneShotPool dust(host.Library->AttackKickUp, host.Owner->Transform());
  presentation::ViewPool<presentation::RushTrail> trails(host.Library->AttackRushTrail,
                                                         &host.Owner->Transform());
  int made = 0;
  for (auto _ : state) {
    ++made;
    switch (kind) {
      case 0:
        benchmark::DoNotOptimize(telegraphs.PrepareOne(made));
        break;
      case 1: {
        state.PauseTiming();
        presentation::TelegraphView* view = telegraphs.PrepareOne(made);
        state.ResumeTiming();
        view->Prepare();
        break;
      }
      case 2:
        benchmark::DoNotOptimize(shots.PrepareOne(made));
        break;
      case 3:
        dust.PrepareOne(made);
        break;
      default:
        benchmark::DoNotOptimize(trails.PrepareOne(made));
        break;
    }
  }
  state.counters["made"] = made;
}
BENCHMARK(WarmUpStep)
    ->ArgName("kind")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(64);

int SupportKinds(const sim::SimWorld& world) {
  int support = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() &&
        (enemy->Kind == sim::EnemyKind::Mender || enemy->Kind == sim::EnemyKind::Bombardier ||
         enemy->Kind == sim::EnemyKind::Shielder))
      ++support;
  return support;
}

struct Fight {
  sim::Simulation Simulation{nullptr, 9};
  headless::SeatDriver Driver{4};
  std::unique_ptr<game::GameLoop> Loop;
  presentation::EnemyDeliveryView* View = nullptr;
  int StartTick = 0;
  Fight() {
    Host& host = Shared();
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                            sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
    Simulation.StartRun(9, classes);
    const sim::SimWorld& world = Simulation.World();
    for (int tick = 0; tick < 200000 && world.EnemyDeliveries.empty(); ++tick)
      Simulation.Step(Driver.Commands(world));
    StartTick = world.EnemyDeliveries.empty() ? -1 : world.Tick;
    Loop = std::make_unique<game::GameLoop>(&Simulation);
    View =
        &platform::GameObject::Create("Deliveries").AddComponent<presentation::EnemyDeliveryView>();
    const auto* prototype = platform::Assets::Template(host.Library->Telegraph)
                                ->GetComponent<presentation::TelegraphView>();
    View->Show(*Loop, nullptr, nullptr, prototype);
  }
};

void DeliveryViewPerFrame(benchmark::State& state) {
  static Fight fight;
  if (fight.StartTick < 0) {
    state.SkipWithError("the run never sent a delivery");
    return;
  }
  int most = 0, drawn = 0, support = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fight.Simulation.Step(fight.Driver.Commands(fight.Simulation.World()));
    most = std::max(most, static_cast<int>(fight.Simulation.World().EnemyDeliveries.size()));
    support = std::max(support, SupportKinds(fight.Simulation.World()));
    state.ResumeTiming();
    fight.View->Draw();
    drawn = std::max(drawn, fight.View->DrawnCount());
  }
  state.counters["start_tick"] = fight.StartTick;
  state.counters["deliveries_most"] = most;
  state.counters["drawn_most"] = drawn;
  state.counters["support_enemies"] = support;
}
BENCHMARK(DeliveryViewPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
