#pragma once
// A seeded bot run recorded in memory the way the game records one: the recording benchmarks
// measure what is done with such files, so they all make them alike.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BenchRun.h"
#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tools/common/SeatDriver.h"

namespace bench {

// The header of a development run of `seed` just started with ClassesFor(seats).
inline net::RunRecordingHeader BotRunHeader(const sim::Simulation& simulation, std::int32_t seed,
                                            int seats, const std::string& runId) {
  return net::RunRecordingHeader{
      .GameVersion = "bench",
      .Fingerprint = "",
      .RunId = runId,
      .BuildKind = net::RunBuildKind::Development,
      .WorldSeed = seed,
      .RunSeed = seed,
      .Classes = ClassesFor(seats),
      .StartHash = net::WorldHash::Of(simulation.World()),
      .Seats = game::RunRecordingFiles::StartingSeats(simulation.World())};
}

// The recording of `seats` bots playing `seed` for `ticks` ticks or until the run is over.
inline std::string RecordedBotRun(std::int32_t seed, int seats, int ticks,
                                  const std::string& runId) {
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, ClassesFor(seats));
  std::ostringstream out;
  auto recorder =
      std::make_shared<game::RunRecorder>(BotRunHeader(simulation, seed, seats, runId),
                                          std::make_unique<game::RunRecordingStreamSink>(out));
  headless::SeatDriver driver(seats);
  sim::SimWorld& world = simulation.World();
  for (int i = 0; i < ticks && !world.Run->Over; ++i) {
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(world);
    recorder->Step(commands);
    simulation.Step(commands);
    recorder->Stepped(world);
  }
  recorder->Close(world);
  return out.str();
}

}  // namespace bench
