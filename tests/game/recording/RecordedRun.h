#pragma once
// A run played by the headless seat driver and recorded the way the game
// records: the recorder attached to the world, Step before and Stepped after
// every tick, then Close. The file is written synchronously into memory.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tools/common/SeatDriver.h"

namespace game_testing {

using Bytes = std::vector<std::uint8_t>;

struct RecordedRun {
  Bytes File;
  std::uint64_t FinalHash = 0;
  int Ticks = 0;
  bool Over = false;
};

inline std::vector<sim::ClassId> ClassesFor(int seats) {
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  return classes;
}

inline net::RunRecordingHeader HeaderOf(const sim::Simulation& simulation, std::int32_t seed,
                                        const std::vector<sim::ClassId>& classes) {
  return net::RunRecordingHeader{
      .GameVersion = "test",
      .Fingerprint = "",
      .RunId = "run",
      .BuildKind = net::RunBuildKind::Development,
      .WorldSeed = seed,
      .RunSeed = seed,
      .Classes = classes,
      .StartHash = net::WorldHash::Of(simulation.World()),
      .Seats = game::RunRecordingFiles::StartingSeats(simulation.World())};
}

// betweenTicks runs after each tick's Stepped, with the world's tick.
inline RecordedRun RecordBotRun(std::int32_t seed, int seats, int tickLimit, int drivenSeats = 0,
                                const std::function<void(sim::Simulation&)>& betweenTicks = {}) {
  const std::vector<sim::ClassId> classes = ClassesFor(seats);
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  sim::SimWorld& world = simulation.World();
  std::ostringstream out;
  auto recorder = std::make_shared<game::RunRecorder>(
      HeaderOf(simulation, seed, classes), std::make_unique<game::RunRecordingStreamSink>(out));
  game::RunRecorder::Attach(world, recorder);
  headless::SeatDriver driver(drivenSeats > 0 ? drivenSeats : seats);
  RecordedRun run;
  while (run.Ticks < tickLimit && !world.Run->Over) {
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(world);
    if (auto attached = game::RunRecorder::For(&world)) attached->Step(commands);
    simulation.Step(commands);
    if (auto attached = game::RunRecorder::For(&world)) attached->Stepped(world);
    ++run.Ticks;
    if (betweenTicks) betweenTicks(simulation);
  }
  recorder->Close(world);
  const std::string bytes = out.str();
  run.File.assign(bytes.begin(), bytes.end());
  run.FinalHash = net::WorldHash::Of(world);
  run.Over = world.Run->Over;
  return run;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A fresh empty folder under the system's temporary folder, removed when the
// test program ends (each is named by the process, so nothing else would).
inline std::filesystem::path TempFolder(const std::string& name) {
  struct Made {
    std::vector<std::filesystem::path> Folders;
    ~Made() {
      std::error_code ignored;
      for (const auto& folder : Folders) std::filesystem::remove_all(folder, ignored);
    }
  };
  static Made made;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("velmora-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  made.Folders.push_back(folder);
  return folder;
}

}  // namespace game_testing
