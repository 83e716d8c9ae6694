// WorldSnapshot.TryRead on arbitrary bytes into a fresh simulation; seeded
// with snapshots of a bare world, runs of one and four seats and a boss fight.
#include <cstdint>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "sim/Simulation.h"
#include "sim/core/ids/RoomSpec.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/common/SeatDriver.h"

namespace {

// The buffer is sized by BytesFor before Write fills it from offset 0, the offset at which the
// fuzz entry starts reading.
fuzz::Bytes Snapshot(const sim::SimWorld& world) {
  fuzz::Bytes b(static_cast<std::size_t>(net::WorldSnapshot::BytesFor(&world)));
  net::WorldSnapshot::Write(&world, b, 0);
  return b;
}

fuzz::Bytes Played(std::int32_t seed, int seats, int ticks, bool finale) {
  sim::Simulation simulation(nullptr, seed);
  std::vector<sim::ClassId> classes;
  // Class ids cycle through 0, 1 and 2, so four seats get 0, 1, 2, 0.
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  simulation.StartRun(seed, classes);
  if (finale) simulation.StageRoom(1, 6, sim::RoomSpec{}, false);
  headless::SeatDriver driver(seats);
  for (int i = 0; i < ticks; ++i) simulation.Step(driver.Commands(simulation.World()));
  return Snapshot(simulation.World());
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  sim::Simulation bare(nullptr, 1);
  return {Snapshot(bare.World()), Played(2, 1, 300, false), Played(8, 4, 900, false),
          Played(3, 2, 120, true)};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs above 1 MiB (1048576 bytes) are dropped unread, which also keeps the later cast of size
  // to int in range.
  if (size > 1 << 20) return 0;
  static const std::uint8_t none = 0;
  // An empty input may come with a null pointer; the span then has length 0 but points at a static
  // byte.
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  sim::Simulation into(nullptr, 1);
  int consumed = 0;
  net::WorldSnapshot::TryRead(&into.World(), bytes, 0, static_cast<int>(size), consumed, nullptr);
  return 0;
}
