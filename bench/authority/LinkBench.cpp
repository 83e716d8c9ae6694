// A host and three guests playing the seed-7 run over the authority network
// on the loopback lane (every player bot-driven from its own world):
// thread CPU per frame of the host's frame (poll, pumps, due ticks, publish,
// encode and send to three guests) and of one guest frame (receive,
// reassemble, decode, apply, acknowledge, clocks, input), per room, with the
// busiest room (most host CPU per frame) and the bytes per second each guest
// received there.
//
//   velmora_bench_link [--ticks N]
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "bench/support/BenchRun.h"
#include "bench/support/CpuClock.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using bench::CpuNanos;

struct Room {
  std::int64_t Frames = 0;
  std::int64_t HostNanos = 0;
  std::int64_t GuestNanos = 0;
  std::int64_t GuestFrames = 0;
  std::int64_t ReceivedBytes[3] = {};
  std::int64_t StartMs = 0, EndMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int ticks = bench::TicksOption(argc, argv, 9000, 30, "velmora_bench_link");
  if (ticks == 0) return 2;
  authority_testing::LinkDriver driver(3, {});
  if (!driver.Admit() || !driver.StartRun(7)) return 1;
  driver.SetHostBot();
  driver.SetMover(0, authority_testing::LinkDriver::Mover::Bot);
  driver.SetMover(1, authority_testing::LinkDriver::Mover::Bot);
  driver.SetMover(2, authority_testing::LinkDriver::Mover::Bot);
  const sim::SimWorld& world = driver.World()->World();
  std::map<int, Room> rooms;
  for (int frame = 0; world.Tick < ticks && !world.Run->Over; ++frame) {
    const int place = world.Run->Floor * 16 + world.Run->Room;
    Room& room = rooms[place];
    if (room.Frames == 0) room.StartMs = driver.Party().NowMs();
    const int ms = frame % 3 == 0 ? 17 : 16;
    std::int64_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = driver.GuestAt(i).Lane->ReceivedBytes;
    driver.Advance(ms);
    std::int64_t t0 = CpuNanos();
    driver.HostFrame(driver.Now());
    room.HostNanos += CpuNanos() - t0;
    for (int i = 0; i < 3; ++i) {
      t0 = CpuNanos();
      driver.GuestFrame(i, ms / 1000.0);
      room.GuestNanos += CpuNanos() - t0;
      ++room.GuestFrames;
      room.ReceivedBytes[i] += driver.GuestAt(i).Lane->ReceivedBytes - before[i];
    }
    ++room.Frames;
    room.EndMs = driver.Party().NowMs();
  }
  const Room* busiest = nullptr;
  int busiestPlace = 0;
  std::printf("floor room frames host_us/frame guest_us/frame guest_kB/s(1,2,3)\n");
  for (const auto& [place, room] : rooms) {
    const double seconds = static_cast<double>(room.EndMs - room.StartMs) / 1000.0;
    const double host =
        static_cast<double>(room.HostNanos) / static_cast<double>(room.Frames) / 1e3;
    std::printf("%5d %4d %6lld %13.1f %14.1f %8.1f %6.1f %6.1f\n", place / 16, place % 16,
                static_cast<long long>(room.Frames), host,
                static_cast<double>(room.GuestNanos) / static_cast<double>(room.GuestFrames) / 1e3,
                room.ReceivedBytes[0] / seconds / 1e3, room.ReceivedBytes[1] / seconds / 1e3,
                room.ReceivedBytes[2] / seconds / 1e3);
    if (room.Frames >= 60 && (busiest == nullptr || room.HostNanos * busiest->Frames >
                                                        busiest->HostNanos * room.Frames)) {
      busiest = &room;
      busiestPlace = place;
    }
  }
  if (busiest != nullptr) {
    const double seconds = static_cast<double>(busiest->EndMs - busiest->StartMs) / 1000.0;
    std::printf(
        "busiest room (floor %d room %d): host %.1f us/frame, guest %.1f us/frame, "
        "%.0f / %.0f / %.0f bytes/s to guests 1-3\n",
        busiestPlace / 16, busiestPlace % 16,
        static_cast<double>(busiest->HostNanos) / static_cast<double>(busiest->Frames) / 1e3,
        static_cast<double>(busiest->GuestNanos) / static_cast<double>(busiest->GuestFrames) / 1e3,
        busiest->ReceivedBytes[0] / seconds, busiest->ReceivedBytes[1] / seconds,
        busiest->ReceivedBytes[2] / seconds);
  }
  return 0;
}
