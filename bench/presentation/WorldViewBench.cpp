// The world view's frame in a fought room: one DispatchFrame, the four
// mages' per-frame pose and the after-frame step, over a solo run of seed 1
// with three bot companions, stopped in its first room with combat going.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bench/support/SoloRun.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace {

void DispatchAndFourPlayers(benchmark::State& state) {
  platform::Platform backend;
  bench::LoadSoloRun(backend);
  game::SimRunner* runner = nullptr;
  // Into the room's fighting: the frame stepped last keeps its events.
  for (int frame = 0; frame < 3600; ++frame) {
    backend.Step(1.0 / 60.0);
    runner = platform::Objects::FindFirst<game::SimRunner>();
    if (runner != nullptr && runner->Loop()->World().Tick >= 300 &&
        !runner->Loop()->FrameEvents().empty())
      break;
  }
  auto* view = platform::Objects::FindFirst<presentation::WorldView>();
  if (runner == nullptr || view == nullptr) {
    state.SkipWithError("no run scene");
    return;
  }
  const sim::SimWorld& world = runner->Loop()->World();
  std::vector<presentation::PlayerView*> players;
  for (const auto& player : world.Players)
    if (auto* p = view->PlayerViewOf(player->Id)) players.push_back(p);
  state.counters["players"] = static_cast<double>(players.size());
  state.counters["events"] = static_cast<double>(runner->Loop()->FrameEvents().size());
  float time = 0.0f;
  for (auto _ : state) {
    view->DispatchFrame();
    for (presentation::PlayerView* p : players) p->DrawFrame(1.0f / 60.0f, 1.0f / 60.0f, time);
    view->AfterFrame();
    time += 1.0f / 60.0f;
  }
  game::GameScenes::SetSceneDressing(nullptr);
  game::RunLaunch::Reset();
}
BENCHMARK(DispatchAndFourPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
