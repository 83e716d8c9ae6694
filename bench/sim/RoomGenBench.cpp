// Generating one room from the run seed, as room entry does: every iteration
// builds the next seed's room, so retries and plan kinds vary as in a run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "sim/core/ids/RoomSpec.h"
#include "sim/runs/rooms/RoomGen.h"

namespace {

// Room 1 to 5 of a floor: the ordinary rooms, with stamps.
void BM_RoomGenBuildOrdinaryRoom(benchmark::State& state) {
  const int floor = static_cast<int>(state.range(0));
  std::int32_t seed = 1;
  for (auto _ : state) {
    const int room = 1 + static_cast<int>(static_cast<std::uint32_t>(seed) % 5u);
    benchmark::DoNotOptimize(sim::RoomGen::Build(seed, floor, room, sim::RoomSpec()));
    ++seed;
  }
}
BENCHMARK(BM_RoomGenBuildOrdinaryRoom)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Room 6: the round boss room.
void BM_RoomGenBuildBossRoom(benchmark::State& state) {
  std::int32_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sim::RoomGen::Build(seed, 1, 6, sim::RoomSpec(sim::RoomReward::Boss)));
    ++seed;
  }
}
BENCHMARK(BM_RoomGenBuildBossRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
