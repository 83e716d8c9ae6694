// A world read from arbitrary snapshot bytes and then stepped two seconds
// with bots in every seat: what the reader accepts must step without fault.
// A state the reader should have refused faults within its first steps; a
// longer walk would cost inputs, the bots' planning being most of a step.
#include <cstdint>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/common/SeatDriver.h"

namespace {

fuzz::Bytes Snapshot(const sim::SimWorld& world) {
  fuzz::Bytes b(static_cast<std::size_t>(net::WorldSnapshot::BytesFor(&world)));
  net::WorldSnapshot::Write(&world, b, 0);
  return b;
}

fuzz::Bytes Played(std::int32_t seed, int seats, int ticks) {
  sim::Simulation simulation(nullptr, seed);
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  simulation.StartRun(seed, classes);
  headless::SeatDriver driver(seats);
  for (int i = 0; i < ticks; ++i) simulation.Step(driver.Commands(simulation.World()));
  return Snapshot(simulation.World());
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() { return {Played(2, 1, 300), Played(8, 4, 600), Played(5, 2, 1200)}; }

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  sim::Simulation simulation(nullptr, 1);
  int consumed = 0;
  if (!net::WorldSnapshot::TryRead(&simulation.World(), bytes, 0, static_cast<int>(size), consumed,
                                   nullptr))
    return 0;
  headless::SeatDriver driver(4);
  try {
    for (int i = 0; i < 60; ++i) {
      if (simulation.World().Run != nullptr && simulation.World().Run->Over) break;
      simulation.Step(driver.Commands(simulation.World()));
    }
  } catch (const sim::Exception&) {
    // A refusal the simulation reports is no fault; an abort, undefined
    // behaviour or a stall is.
  }
  return 0;
}
