// The room kit warm-up at the room view's creation, and the build of seed
// 2's first Permafrost room (floor 2 room 2, four bots) with its frost, on a
// warmed view and on a cold one, and the first build of the hub courtyard
// with its sanctuary, stations and mannequin. Best of N passes.
//   velmora_bench_room_warm [--passes N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/hub/HubData.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "tools/common/SeatDriver.h"

namespace {

struct Room {
  std::shared_ptr<const sim::RoomLayout> Layout;
  std::vector<std::uint8_t> Frost;
  std::vector<sim::Vec2> Grates;
  int Tick = 0;
};

// Plays seed 2 with four bots up to its first Permafrost room.
Room PermafrostRoom() {
  sim::Simulation simulation(nullptr, 2);
  simulation.StartRun(
      2, std::vector<sim::ClassId>{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                   sim::ClassId::Stormcaller, sim::ClassId::Pyromancer});
  headless::SeatDriver driver(4);
  const sim::RunState& run = *simulation.World().Run;
  for (int tick = 1; tick <= 20000 && !run.Over; ++tick)
    for (const sim::SimEvent& e : simulation.Step(driver.Commands(simulation.World())))
      if (e.Type == sim::SimEventType::RoomStarted &&
          run.Current.Has(sim::RoomModifier::Permafrost))
        return {run.Layout, run.Frost, simulation.World().Grates, tick};
  return {};
}

// The hub pieces only for the courtyard: the room figures stay as they were.
presentation::RoomView& MakeView(bool warmed, bool hub) {
  const auto& kits = presentation::RoomKits::Build();
  return platform::GameObject::Create("Room View")
      .AddComponent<presentation::RoomView>(
          presentation::RoomView::Setup{.Runner = nullptr,
                                        .Themes = kits.Themes,
                                        .PracticeTheme = kits.Practice,
                                        .HubTheme = nullptr,
                                        .Hub = hub ? kits.Hub : nullptr,
                                        .WarmKits = warmed});
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  int passes = 5;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--passes") == 0) passes = std::max(1, std::atoi(argv[i + 1]));
  const Room room = PermafrostRoom();
  if (room.Layout == nullptr) {
    std::fprintf(stderr, "no Permafrost room in seed 2\n");
    return 1;
  }
  double creation = 1e9, warm = 1e9, warmedBuild = 1e9, coldBuild = 1e9;
  int made = 0, madeByBuild = 0, coldMade = 0;
  std::size_t frostVertices = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (const bool warmed : {true, false}) {
      platform::Platform host;
      const auto started = std::chrono::steady_clock::now();
      auto& view = MakeView(warmed, false);
      const double created = Ms(std::chrono::steady_clock::now() - started);
      // The room is built a frame after the scene came up, as in the game.
      host.Step(1.0 / 60.0);
      const int before = view.PiecesMade();
      view.Build(room.Layout, &room.Frost, &room.Grates);
      if (warmed) {
        creation = std::min(creation, created);
        warm = std::min(warm, static_cast<double>(view.LastWarmMs()));
        warmedBuild = std::min(warmedBuild, static_cast<double>(view.LastBuildMs()));
        made = before;
        madeByBuild = view.PiecesMade() - before;
        frostVertices =
            view.FrostSurface() != nullptr ? view.FrostSurface()->Positions().size() : 0;
      } else {
        coldBuild = std::min(coldBuild, static_cast<double>(view.LastBuildMs()));
        coldMade = view.PiecesMade();
      }
    }
  }
  // The courtyard is built once per hub scene, dressing and all.
  double courtyard = 1e9;
  for (int pass = 0; pass < passes; ++pass) {
    platform::Platform host;
    auto& view = MakeView(false, true);
    const game::HubData hub = game::HubCourtyard();
    view.BuildHub(hub);
    courtyard = std::min(courtyard, static_cast<double>(view.LastBuildMs()));
  }
  std::printf("permafrost room: tick %d, %d frozen cells, %zu frost vertices\n", room.Tick,
              static_cast<int>(std::count(room.Frost.begin(), room.Frost.end(), 1)), frostVertices);
  std::printf("warm-up: %.1f ms (view creation %.1f ms), %d holders made\n", warm, creation, made);
  std::printf("permafrost build, warmed view: %.2f ms, %d new holders\n", warmedBuild, madeByBuild);
  std::printf("permafrost build, cold view:   %.2f ms, %d new holders (budget %.0f ms)\n",
              coldBuild, coldMade, static_cast<double>(presentation::RoomView::BudgetMs));
  std::printf("courtyard build, dressed:      %.2f ms\n", courtyard);
  return 0;
}
