// A guest's state over the seed-7 four-seat run, publishing every second
// tick: on the host, projection plus the encoding for one guest (seat 2
// acknowledges every frame and gets deltas; seat 3 never does and gets full
// frames); on each guest, decoding plus applying to the read model. Prints
// per room the mean records, bytes and microseconds (thread CPU clock) of a
// full and a delta state, then the busiest room, and counts heap
// allocations per state once a room has run 60 publishes (steady state).
//
//   velmora_bench_guest_state [--ticks N]
#include <time.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/support/BenchRun.h"
#include "bench/support/CountingNew.h"
#include "bench/support/CpuClock.h"
#include "net/authority/AuthorityGamePublisher.h"
#include "net/authority/AuthorityGameStateClient.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace {

using bench::CpuNanos;

// Sums over one stay in a room, divided by States when printed. Projection has a single total
// because one publish serves both guests.
struct Room {
  int Floor = 0;
  int Number = 0;
  std::int64_t States = 0;
  std::int64_t Records = 0;
  std::int64_t ProjectNanos = 0;
  std::int64_t DeltaBytes = 0, FullBytes = 0;
  std::int64_t DeltaEncodeNanos = 0, FullEncodeNanos = 0;
  std::int64_t DeltaApplyNanos = 0, FullApplyNanos = 0;
};

// Totals from the publishes after the sixtieth in a room. The host's part covers the projection
// and the delta write, the guest's the delta receive; the full frames are left out.
struct Steady {
  std::int64_t States = 0;
  std::uint64_t HostAllocations = 0;
  std::uint64_t GuestAllocations = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int ticks = bench::TicksOption(argc, argv, 20000, 2, "velmora_bench_guest_state");
  if (ticks == 0) return 2;
  const std::vector<sim::ClassId> classes = bench::ClassesFor(4);
  sim::Simulation simulation(nullptr, 7);
  simulation.StartRun(7, classes);
  headless::SeatDriver driver(4);
  constexpr std::int32_t session = 1;
  const net::AuthorityGamePeerKey delta(2, 1, 1), full(3, 1, 1);
  net::AuthorityGamePublisher publisher(session);
  publisher.BindPeer(delta);
  publisher.BindPeer(full);
  const net::AuthorityGameLimits limits;
  net::AuthorityGameStateClient deltaGuest(session, delta, limits, 32);
  net::AuthorityGameStateClient fullGuest(session, full, limits, 32);
  // One buffer serves both guests in turn, so the delta must be applied before the full frame is
  // written over it.
  std::vector<std::uint8_t> body(static_cast<std::size_t>(publisher.MaximumPacketBytes()));
  std::vector<std::uint8_t> ack(44);
  std::vector<Room> rooms;
  Steady steady;
  int metadata = 0, sinceRoom = 0;
  std::int64_t refused = 0;
  for (int t = 0; t < ticks; ++t) {
    simulation.Step(driver.Commands(simulation.World()));
    // Publishes after the second, fourth, sixth step and so on: 20,000 ticks give 10,000
    // publishes.
    if (t % 2 != 1) continue;
    const sim::SimWorld& world = simulation.World();
    // Must run before rooms.back() is used, as it adds the entry for a room just entered. The new
    // metadata number then goes with every publish made there.
    if (bench::EnterRoom(rooms, world)) {
      ++metadata;
      sinceRoom = 0;
    }
    Room& room = rooms.back();
    // The first 60 publishes of a room are warm-up; the 61st is the first whose allocations count.
    const bool inSteady = ++sinceRoom > 60;
    net::AuthorityGameFailure failure{};
    bench::Allocations = 0;
    bench::Counting = inSteady;
    const std::int64_t a = CpuNanos();
    // Projects the world once for both guests; the two writes below encode from this publish.
    const bool published = publisher.TryPublish(&world, 1, metadata, metadata, failure);
    const std::int64_t b = CpuNanos();
    int deltaLength = 0, fullLength = 0;
    // Skipped when the publish failed, so that failure still holds the first cause.
    bool ok = published && publisher.TryWrite(delta, body, deltaLength, failure);
    const std::int64_t c = CpuNanos();
    // Saved before the counter is cleared for the guest's half. This bookkeeping lies between two
    // clock readings that are never subtracted, so it is in no column.
    const std::uint64_t hostDelta = bench::Allocations;
    bench::Counting = false;
    bench::Allocations = 0;
    bench::Counting = inSteady;
    const std::int64_t d = CpuNanos();
    // A guest refuses a frame it cannot take (a Lich trace path longer
    // than it accepts) and stays on its older state.
    net::AuthorityGameFailure refusal{};
    // Uses its own failure variable and leaves ok alone, so a refused frame is counted and the run
    // goes on.
    const bool applied = ok && deltaGuest.TryReceive(true, body, deltaLength, refusal);
    const std::int64_t e = CpuNanos();
    bench::Counting = false;
    const std::uint64_t guestDelta = bench::Allocations;
    // Acknowledges only what was applied, so the publisher is never told that the guest holds a
    // state it refused. The exchange falls between the timed spans.
    const int acked = applied ? deltaGuest.WriteAcknowledgement(ack) : 0;
    if (applied) publisher.TryAcknowledge(delta, ack, acked);
    refused += ok && !applied ? 1 : 0;
    const std::int64_t f = CpuNanos();
    // The same publish for the guest that never acknowledges. Its receive result is not looked at;
    // the refusals printed at the end are those of the delta guest.
    ok = ok && publisher.TryWrite(full, body, fullLength, failure);
    const std::int64_t g = CpuNanos();
    if (ok) fullGuest.TryReceive(true, body, fullLength, refusal);
    const std::int64_t h = CpuNanos();
    // Only a failed publish or write gets here, and it ends the bench without a table.
    if (!ok) {
      std::fprintf(stderr, "the state road failed with %d at tick %d\n", static_cast<int>(failure),
                   world.Tick);
      return 1;
    }
    if (inSteady) {
      ++steady.States;
      steady.HostAllocations += hostDelta;
      steady.GuestAllocations += guestDelta;
    }
    // Reached only after a successful publish, so every room in the list has at least one state
    // and the means below never divide by zero.
    room.States += 1;
    room.Records += publisher.Current()->RecordCount();
    room.ProjectNanos += b - a;
    room.DeltaEncodeNanos += c - b;
    room.DeltaApplyNanos += e - d;
    room.FullEncodeNanos += g - f;
    room.FullApplyNanos += h - g;
    room.DeltaBytes += deltaLength;
    room.FullBytes += fullLength;
  }
  std::printf(
      "floor room states records project_us | full: bytes encode_us apply_us | delta: bytes "
      "encode_us apply_us\n");
  // Points into the vector, which no longer grows from here on. The strict comparison below keeps
  // the earlier room when two are equal.
  const Room* busiest = nullptr;
  // Per-state mean of a room's sum; the time columns divide it by 1,000 to turn nanoseconds into
  // microseconds.
  const auto mean = [](std::int64_t total, const Room& r) {
    return static_cast<double>(total) / static_cast<double>(r.States);
  };
  for (const Room& r : rooms) {
    if (busiest == nullptr || mean(r.Records, r) > mean(busiest->Records, *busiest)) busiest = &r;
    std::printf("%5d %4d %6" PRId64 " %7.1f %10.2f | %8.0f %9.2f %8.2f | %8.0f %9.2f %8.2f\n",
                r.Floor, r.Number, r.States, mean(r.Records, r), mean(r.ProjectNanos, r) / 1000.0,
                mean(r.FullBytes, r), mean(r.FullEncodeNanos, r) / 1000.0,
                mean(r.FullApplyNanos, r) / 1000.0, mean(r.DeltaBytes, r),
                mean(r.DeltaEncodeNanos, r) / 1000.0, mean(r.DeltaApplyNanos, r) / 1000.0);
  }
  std::printf("states the delta guest refused: %" PRId64 "\n", refused);
  if (busiest != nullptr)
    std::printf("busiest room: floor %d room %d, %.1f records\n", busiest->Floor, busiest->Number,
                mean(busiest->Records, *busiest));
  // A short run may have no steady states, as with 120 ticks, which give only 60 publishes; the
  // rates are then printed as 0.
  std::printf("steady states %" PRId64
              ": allocations per state, projection and delta encoding %.3f, "
              "delta decoding and applying %.3f\n",
              steady.States,
              steady.States > 0
                  ? static_cast<double>(steady.HostAllocations) / static_cast<double>(steady.States)
                  : 0.0,
              steady.States > 0 ? static_cast<double>(steady.GuestAllocations) /
                                      static_cast<double>(steady.States)
                                : 0.0);
  return 0;
}
