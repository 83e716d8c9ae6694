// The Warden view's after-frame redraw over seed 3's whole Warden fight (the
// run velmora-headless plays), one tick a frame: median and 99th percentile
// in microseconds, and heap allocations per frame after warm-up (the first
// 120 frames of the fight, and the frames in which a pool first grows). The
// frames that switch quads on or off allocate in the platform's activation
// of the objects, about 3 a quad.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/BenchRun.h"
#include "bench/support/CountingNew.h"
#include "bench/support/FrameClock.h"
#include "bench/support/ViewFrames.h"
#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "tools/common/SeatDriver.h"

namespace {
using bench::Clock;
using bench::Micros;
}  // namespace

// Each pass steps the simulation one tick, redraws the view by hand between two clock reads, then
// steps the host. Every drawn frame is timed, but its allocations are filed by what the frame did:
// left out, spawning or steady. The exit code is 1 when no frame was drawn.
int main() {
  constexpr double kTick = 1.0 / 30.0;
  platform::Platform host;
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  host.Step(kTick);
  presentation::EffectLibrary library;
  library.Telegraph = presentation::TelegraphTemplateName;
  sim::Simulation simulation(nullptr, 3);
  headless::SeatDriver driver(4);
  const std::vector<sim::ClassId> classes = bench::ClassesFor(4);
  simulation.StartRun(3, classes);
  // Drawn as a guest draws, its warning clock on the world tick.
  game::GameLoop loop(&simulation.World(), nullptr);

  presentation::WardenView* view = nullptr;
  std::vector<double> micros;
  std::uint64_t afterWarmUp = 0;
  int allocatingFrames = 0, frames = 0, from = 0, spawnFrames = 0;
  std::uint64_t spawnAllocations = 0;
  std::size_t pools = 0;
  // Tells the two null cases apart: no Warden record before the fight means keep playing, and none
  // after it means the fight is over.
  bool fought = false;
  // At 30 ticks a second, 12000 ticks cap the run at 400 seconds of game time.
  for (int t = 0; t < 12000; ++t) {
    const sim::SimWorld& world = simulation.World();
    if (world.Run != nullptr && world.Run->Over) break;
    simulation.Step(driver.Commands(world));
    // Set after the step, so the view draws the tick just simulated.
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    const sim::WardenState* s = world.Warden.get();
    if (s == nullptr && fought) break;
    if (s != nullptr && view == nullptr && world.FindEnemy(s->EnemyId) != nullptr) {
      fought = true;
      from = world.Tick;
      platform::GameObject& body = platform::GameObject::Create("Warden");
      presentation::WardenBody::Build(body);
      view = &body.AddComponent<presentation::WardenView>();
      view->Bind(&loop, s->EnemyId, &library, {}, {});
      view->SetEnabled(false);  // drawn below, under the clock
    }
    // A view exists only once the fight has begun, and a null record has ended the loop by then,
    // so s can be read below. Frames after the view reports itself dead are not measured.
    if (view != nullptr && !view->Dead()) {
      // The counter is never reset here, so a frame's own allocations are the difference from this
      // reading.
      const std::uint64_t before = bench::Allocations;
      const int spawnedBefore = view->Strikes() != nullptr ? view->Strikes()->Flashes() : 0;
      const std::size_t spikesBefore =
          view->Strikes() != nullptr ? view->Strikes()->Spikes().size() : 0;
      const int ownedBefore = view->Strikes() != nullptr ? view->Strikes()->Owned() : 0;
      const int embersBefore = view->Strikes() != nullptr ? view->Strikes()->EmbersEmitted() : 0;
      // One sum for all three lists: 10 shards, 2 cracks and 1 scar give 13, and a higher sum
      // after the draw marks the frame as spawning.
      const std::size_t residueBefore =
          view->Shards().size() + view->Cracks().size() + view->SlamScars().size();
      // Counting is on for the draw alone, which keeps the simulation's and the host's allocations
      // out of the figures.
      bench::Counting = true;
      const auto start = Clock::now();
      view->Draw();
      const auto end = Clock::now();
      bench::Counting = false;
      micros.push_back(Micros(end - start));
      std::size_t grown = view->Quads().size() + view->OutQuads().size();
      if (const presentation::WardenHoldView* hold = view->Hold())
        grown += hold->Floor().PaintedQuads().size() + hold->Floor().LiveQuads().size() +
                 hold->Floor().OutgoingQuads().size();
      // Frames that spawn one-shots, lay spike rows or throw a moment's
      // chunks and cracks make scene objects.
      const bool spawned =
          view->Shards().size() + view->Cracks().size() + view->SlamScars().size() >
              residueBefore ||
          (view->Strikes() != nullptr && (view->Strikes()->Flashes() != spawnedBefore ||
                                          view->Strikes()->Owned() != ownedBefore ||
                                          view->Strikes()->EmbersEmitted() != embersBefore ||
                                          view->Strikes()->Spikes().size() > spikesBefore));
      // The increment comes first so that warm-up frames count too; frame 121 is the first that
      // can be filed. If the quads go from 40 to 48 on frame 200, that frame is left out, and
      // frame 201 is filed if they stay at 48.
      if (++frames > 120 && grown == pools) {
        if (spawned) {
          spawnAllocations += bench::Allocations - before;
          ++spawnFrames;
        } else {
          afterWarmUp += bench::Allocations - before;
          // Counts frames, not allocations: steady frames making 3, 0 and 5 add 8 to the total
          // above but 2 here.
          if (bench::Allocations != before) ++allocatingFrames;
          // Counting is already off, so printing the trace adds nothing to the figures.
          if (bench::Allocations != before && std::getenv("BENCH_TRACE") != nullptr)
            std::printf("tick %d attack %d stage %d allocs %llu\n", world.Tick,
                        static_cast<int>(s->Ai.State.Attack), static_cast<int>(s->Ai.State.Stage),
                        static_cast<unsigned long long>(bench::Allocations - before));
        }
      }
      // Updated on warm-up and left-out frames as well, so the next comparison is with the frame
      // just before it.
      pools = grown;
    }
    host.Step(kTick);
  }
  // Without a single drawn frame there is no median or percentile to take.
  if (micros.empty()) {
    std::printf("no Warden fight in seed 3\n");
    return 1;
  }
  // The frame count passed here includes the 120 of warm-up, as do the times, while the allocation
  // figures cover only the steady frames.
  bench::PrintViewFrames("Warden", 3, from, micros, afterWarmUp, allocatingFrames, frames);
  std::printf("  frames that spawn one-shots or spike rows: %d, %llu allocations\n", spawnFrames,
              static_cast<unsigned long long>(spawnAllocations));
  return 0;
}
