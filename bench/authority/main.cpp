// The state road's cost over the seed-7 four-seat run: every second tick
// (the host's 1/15 s publish) the world becomes a frame of game records,
// which is coded whole and as a delta against the previous publish, and the
// delta decoded against its baseline. Prints, per room, the mean bytes of a
// full frame and of a delta, and the mean encode and decode time per frame
// on the thread's own CPU clock; and counts heap allocations inside encode
// and decode once the frames' arenas have grown (steady state: 0).
//
//   velmora_bench_authority [--ticks N]
#include <time.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench/support/BenchRun.h"
#include "bench/support/CountingNew.h"
#include "bench/support/CpuClock.h"
#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameProjection.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace {

using bench::CpuNanos;

struct Room {
  int Floor = 0;
  int Number = 0;
  std::int64_t Frames = 0;
  std::int64_t FullBytes = 0;
  std::int64_t DeltaBytes = 0;
  std::int64_t EncodeNanos = 0;
  std::int64_t DecodeNanos = 0;
  std::int64_t Records = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int ticks = bench::TicksOption(argc, argv, 20000, 2, "velmora_bench_authority");
  if (ticks == 0) return 2;
  const std::vector<sim::ClassId> classes = bench::ClassesFor(4);
  sim::Simulation simulation(nullptr, 7);
  simulation.StartRun(7, classes);
  headless::SeatDriver driver(4);
  net::AuthorityGameProjection projection;
  net::AuthorityGameDeltaCodec codec;
  net::AuthorityGameFrame published[2], decoded[2];
  std::vector<std::uint8_t> full(static_cast<std::size_t>(codec.MaximumWireBytes()));
  std::vector<std::uint8_t> delta(full.size());
  std::vector<Room> rooms;
  std::uint64_t steadyAllocations = 0;
  std::int64_t steadyFrames = 0;
  int sequence = 0;
  for (int t = 0; t < ticks; ++t) {
    simulation.Step(driver.Commands(simulation.World()));
    if (t % 2 != 1) continue;
    const sim::SimWorld& world = simulation.World();
    bench::EnterRoom(rooms, world);
    Room& room = rooms.back();
    ++sequence;
    net::AuthorityGameFrame& now = published[sequence % 2];
    const net::AuthorityGameFrame* base = sequence == 1 ? nullptr : &published[(sequence + 1) % 2];
    net::AuthorityGameFailure captured{};
    if (!projection.TryCapture(&world, 1, 1, sequence, &now, captured)) {
      std::fprintf(stderr, "a record did not fit the frame at tick %d\n", world.Tick);
      return 1;
    }
    int fullWritten = 0, deltaWritten = 0;
    net::AuthorityGameFailure failure{};
    const bool steady = sequence > 60;
    bench::Counting = steady;
    const std::int64_t a = CpuNanos();
    bool ok = codec.TryEncode(&now, base, base ? base->Sequence : 0, delta, deltaWritten, failure);
    const std::int64_t b = CpuNanos();
    net::AuthorityGameFrame& into = decoded[sequence % 2];
    const net::AuthorityGameFrame* decodedBase =
        sequence == 1 ? nullptr : &decoded[(sequence + 1) % 2];
    ok = ok && codec.TryDecode(delta, deltaWritten, decodedBase, &into, failure);
    const std::int64_t c = CpuNanos();
    bench::Counting = false;
    ok = ok && codec.TryEncode(&now, nullptr, 0, full, fullWritten, failure);
    if (!ok) {
      std::fprintf(stderr, "coding failed with %d at tick %d\n", static_cast<int>(failure),
                   world.Tick);
      return 1;
    }
    if (steady) ++steadyFrames;
    room.Frames += 1;
    room.FullBytes += fullWritten;
    room.DeltaBytes += deltaWritten;
    room.EncodeNanos += b - a;
    room.DecodeNanos += c - b;
    room.Records += now.RecordCount();
  }
  steadyAllocations = bench::Allocations;
  std::printf("floor room frames records full_bytes delta_bytes encode_us decode_us\n");
  for (const Room& r : rooms) {
    const double n = static_cast<double>(r.Frames);
    std::printf("%5d %4d %6" PRId64 " %7.1f %10.0f %11.0f %9.2f %9.2f\n", r.Floor, r.Number,
                r.Frames, static_cast<double>(r.Records) / n, static_cast<double>(r.FullBytes) / n,
                static_cast<double>(r.DeltaBytes) / n,
                static_cast<double>(r.EncodeNanos) / n / 1000.0,
                static_cast<double>(r.DecodeNanos) / n / 1000.0);
  }
  std::printf("allocations in encode and decode over %" PRId64 " steady frames: %" PRIu64 "\n",
              steadyFrames, steadyAllocations);
  return 0;
}
