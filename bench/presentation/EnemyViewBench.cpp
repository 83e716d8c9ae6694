// Enemy bodies in a fought room of a solo run of seed 1 with three bot
// companions: the after-frame step of 30 enemy views bound to the room's
// enemies, and one reserve build (a template copy) of each regular kind.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/support/SoloRun.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace {

// Times two costs of enemy bodies: drawing thirty bound views, and building a single body through
// the spawn reserve. The drawing benchmark needs live enemies, so this helper loads a solo run and
// steps it for up to 3600 frames, one minute at 60 a second, until at least three are present. It
// returns the runner found in the scene, which the caller does not own, or null when the time runs
// out. The reserve benchmark needs no run and registers the enemy templates itself.
game::SimRunner* FoughtRoom(platform::Platform& backend) {
  bench::LoadSoloRun(backend);
  for (int frame = 0; frame < 3600; ++frame) {
    backend.Step(1.0 / 60.0);
    auto* runner = platform::Objects::FindFirst<game::SimRunner>();
    if (runner != nullptr && runner->Loop()->World().Enemies.size() >= 3) return runner;
  }
  return nullptr;
}

void ThirtyEnemyViews(benchmark::State& state) {
  platform::Platform backend;
  game::SimRunner* runner = FoughtRoom(backend);
  if (runner == nullptr) {
    state.SkipWithError("no fought room");
    return;
  }
  const game::GameLoop& loop = *runner->Loop();
  const sim::SimWorld& world = loop.World();
  std::vector<presentation::EnemyView*> views;
  // Views share enemies by wrapping round the list: with 3 enemies, each is bound to 10 views. The
  // modulo relies on FoughtRoom returning a runner only when the list is not empty.
  for (int i = 0; i < 30; ++i) {
    const sim::EnemyState& enemy =
        *world.Enemies[static_cast<std::size_t>(i) % world.Enemies.size()];
    platform::GameObject* body =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(enemy.Kind));
    auto* view = body->GetComponent<presentation::EnemyView>();
    view->Bind(&loop, enemy.Id);
    views.push_back(view);
  }
  state.counters["views"] = static_cast<double>(views.size());
  // The backend is not stepped in this loop, so the world stands still and the time is that of
  // thirty DrawFrame calls.
  for (auto _ : state)
    for (presentation::EnemyView* view : views) view->DrawFrame();
  // Scene dressing and launch settings are static state that would outlast this function's
  // platform, so they are put back before another benchmark runs.
  game::GameScenes::SetSceneDressing(nullptr);
  game::RunLaunch::Reset();
}
BENCHMARK(ThirtyEnemyViews)->Unit(benchmark::kMicrosecond);

// One confirmed copy of the kind built by the reserve, destroyed between
// iterations off the clock.
void ReserveBuild(benchmark::State& state) {
  platform::Platform backend;
  presentation::RegisterEnemyTemplates();
  const auto kind = static_cast<sim::EnemyKind>(state.range(0));
  auto& root = platform::GameObject::Create("Reserve");
  presentation::EnemySpawnReserve reserve(presentation::EnemyTemplateTable(), root.Transform());
  for (auto _ : state) {
    // Names the kind to prepare; WarmOne then does the building, so the pair has to run in this
    // order.
    reserve.PrepareAt(kind, 0.0);
    reserve.WarmOne();
    state.PauseTiming();
    reserve.Clear();
    // Steps the backend once after clearing, still off the clock, so that pending destruction is
    // not left for the next timed build.
    backend.Step(1.0 / 60.0);
    state.ResumeTiming();
  }
  state.SetLabel(std::string(sim::NameOf(kind)));
}
// Each argument is an EnemyKind cast to int, which ReserveBuild casts back from state.range(0) and
// shows by name as the label.
BENCHMARK(ReserveBuild)
    ->Arg(static_cast<int>(sim::EnemyKind::Runner))
    ->Arg(static_cast<int>(sim::EnemyKind::Bruiser))
    ->Arg(static_cast<int>(sim::EnemyKind::Spitter))
    ->Arg(static_cast<int>(sim::EnemyKind::Shielder))
    ->Arg(static_cast<int>(sim::EnemyKind::Leaper))
    ->Arg(static_cast<int>(sim::EnemyKind::Charger))
    ->Arg(static_cast<int>(sim::EnemyKind::Bombardier))
    ->Arg(static_cast<int>(sim::EnemyKind::Mender))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
