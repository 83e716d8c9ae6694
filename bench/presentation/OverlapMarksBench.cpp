// The world pass of overlap marks in a room of 20 ground hazards of three
// elements and 8 players' areas among them: one frame that rescans (a new
// tick) and one that only re-places the marks (the same tick), with the heap
// allocations a frame makes after warming up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/effects/OverlapMarks.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::OverlapMarks;
using sim::SimScalar;
using sim::Vec2;

// Measures what keeping overlap marks up to date costs per frame in a fixed, crowded room. The
// room is filled once, and then only the world's tick is moved by hand; the simulation itself is
// never stepped, so hazards and areas stay where they were put. Marks and scratch live in the room
// and are passed to every frame, which lets later frames reuse what earlier ones left there.
struct Room {
  platform::Platform backend;
  std::unique_ptr<sim::Simulation> simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  std::unique_ptr<game::GameLoop> loop = std::make_unique<game::GameLoop>(simulation.get());
  std::shared_ptr<const presentation::EffectLibrary> library = presentation::EffectCatalogue();
  OverlapMarks::Marks marks;
  OverlapMarks::WorldScratch scratch;

  Room() {
    sim::SimWorld& world = simulation->World();
    const sim::HazardKind kinds[] = {sim::HazardKind::Lava, sim::HazardKind::Rime,
                                     sim::HazardKind::StormPatch, sim::HazardKind::Embers};
    for (int i = 0; i < 20; ++i) {
      auto hazard = std::make_shared<sim::HazardState>();
      hazard->Id = 100 + i;
      // Four kinds over rows of five shift by one each row. Hazard 7 is Embers at (0, -4): column
      // 2 gives -12 + 12, row 1 gives -8 + 4.
      hazard->Kind = kinds[i % 4];
      hazard->Position = Vec2(SimScalar(-12 + (i % 5) * 6), SimScalar(-8 + (i / 5) * 4));
      hazard->Radius = SimScalar(2);
      hazard->LiveTick = 0;
      // Far beyond any tick reached here, so no hazard runs out during a measurement.
      hazard->EndTick = 1 << 30;
      world.Hazards.push_back(hazard);
    }
    const sim::Element elements[] = {sim::Element::Fire, sim::Element::Frost, sim::Element::Storm};
    for (int i = 0; i < 8; ++i) {
      auto effect = std::make_shared<sim::EffectState>();
      effect->Body = sim::Body::Zone;
      effect->Element = elements[i % 3];
      effect->OwnerId = 1;
      effect->Radius = SimScalar(3);
      // Area 4 is Frost at (2, -2): -10 + 12 and -6 + 4.
      effect->Position = Vec2(SimScalar(-10 + i * 3), SimScalar(-6 + (i % 3) * 4));
      world.AddEffect(effect);
    }
  }
  // Runs before any member is destroyed, so the marks are reset while the platform, the loop and
  // the library still exist.
  ~Room() { OverlapMarks::ResetWorld(marks, scratch); }
  void Frame() { OverlapMarks::UpdateWorld(loop.get(), library.get(), marks, scratch, nullptr); }
};

void Measure(benchmark::State& state, bool rescan) {
  Room room;
  sim::SimWorld& world = room.simulation->World();
  // Four frames with a new tick each fill the marks and scratch before the allocation count is
  // cleared.
  for (int i = 0; i < 4; ++i) {
    ++world.Tick;
    room.Frame();
  }
  bench::Allocations = 0;
  for (auto _ : state) {
    // Without this step the tick stays at the one the last warm-up frame already handled.
    if (rescan) ++world.Tick;
    // Counting is on only around the frame, which keeps the benchmark loop's own allocations out
    // of the figure.
    bench::Counting = true;
    room.Frame();
    bench::Counting = false;
  }
  state.counters["marks"] = static_cast<double>(room.marks.size());
  state.counters["allocs/frame"] =
      static_cast<double>(bench::Allocations) / static_cast<double>(state.iterations());
}

void BM_WorldOverlapRescan(benchmark::State& state) { Measure(state, true); }
void BM_WorldOverlapRefresh(benchmark::State& state) { Measure(state, false); }

BENCHMARK(BM_WorldOverlapRescan);
BENCHMARK(BM_WorldOverlapRefresh);

}  // namespace
