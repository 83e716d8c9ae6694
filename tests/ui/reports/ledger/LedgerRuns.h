#pragma once
// Runs for the ledger against the archive service on loopback (the
// velmora_archive fixture, found through VELMORA_SERVICES_DIR): a data folder
// of the caller's own, a played two-seat run published as the end of a host's
// run does, and frames of the scheduler until an operation ends.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/archive/RunArchiveUploads.h"
#include "game/recording/RunRecordingFiles.h"
#include "net/recording/RunReportRecorder.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/assets/Assets.h"
#include "platform/core/Scheduler.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "platform/sys/RandomId.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tools/common/FindEffect.h"
#include "tools/common/SeatDriver.h"

namespace velmora::ledger {

namespace fs = std::filesystem;

// Frames until done() or the deadline; false on the deadline.
inline bool Pump(const std::function<bool()>& done, int seconds = 60) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The service's address, or none without the fixture.
inline std::optional<std::string> ServiceAddress() {
  const char* services = std::getenv("VELMORA_SERVICES_DIR");
  if (services == nullptr || *services == 0) return std::nullopt;
  const auto ports =
      platform::ParseJson(platform::Files::ReadAll(fs::path(services) / "ports.json"));
  if (!ports.has_value()) return std::nullopt;
  return "http://127.0.0.1:" + std::to_string((*ports)["http"].get<int>());
}

// A fresh data folder under the fixture's work folder, used as the device's.
inline fs::path UseDataFolder(const std::string& name) {
  const fs::path folder = fs::path(std::getenv("VELMORA_SERVICES_DIR")) / "work" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  ::setenv("VELMORA_DATA_DIR", folder.c_str(), 1);
  return folder;
}

// Signed in as the profile's player; waits between attempts pass at once.
inline void UseService(const std::string& address, const std::string& runService) {
  const std::vector<std::string> arguments{"-velmora-party-service", address,
                                           "-velmora-run-service", runService};
  net::ServicesAuthentication::SetArguments(arguments);
  game::RunArchiveCloud::SetHooksForTests(game::RunArchiveCloud::Hooks{
      .SignIn = {},
      .Wait = [](int) { return platform::Async<platform::Unit>::Succeeded({}); },
      .Arguments = [arguments] { return arguments; }});
}

// A two-seat run with its recording, which the host abandons after ticks.
inline net::RunReport PlayAndAbandon(std::int32_t seed, int ticks) {
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  const std::string runId = platform::NewRandomId();
  fs::create_directories(game::RunArchiveStore::RecordingsFolder());
  const auto recording = game::RunRecordingFiles::StartRun(
      simulation, seed, classes, game::RunArchiveStore::RecordingPath(runId), runId);
  const std::shared_future<bool> named =
      game::RunRecordingFiles::WaitForRecording(game::RunArchiveStore::RecordingPath(runId));
  const sim::SimWorld& world = simulation.World();
  net::RunReportRecorder report(&world, VELMORA_VERSION, runId, nullptr,
                                [&world](int id) { return headless::FindEffect(world, id); });
  headless::SeatDriver driver(2);
  for (int tick = 0; !world.Run->Over && tick < ticks + 300; ++tick) {
    std::vector<sim::PlayerCommand> commands = driver.Commands(world);
    if (tick == ticks)
      commands[0].Actions = std::vector<sim::PlayerAction>{
          sim::PlayerAction(sim::ActionKind::Abandon, 0, sim::AbilityId::None)};
    recording.Recorder->Step(commands);
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
    recording.Recorder->Stepped(world);
    report.Read(events);
  }
  recording.Recorder->Close(world);
  if (!named.get()) throw std::runtime_error("the recording was not written");
  net::RunReport finished = report.Report();
  finished.RankedEligible = true;
  return finished;
}

// Save, upload and store the answer, as the end of a host's run does; then
// refresh until the service has settled the run. True when it was verified.
inline bool PublishVerified(const net::RunReport& report) {
  game::RunArchiveStore::Save(report, game::RunArchiveUpload::Host, 0, "", {});
  const auto upload = game::RunArchiveCloud::Upload(report, "");
  if (!Pump([&] { return upload.IsDone(); }) || !upload.IsSucceeded()) return false;
  game::RunArchiveStore::MarkStatus(report.RunId, upload.Value().Status, upload.Value().Reason,
                                    upload.Value().Rank);
  game::RunArchiveStore::MarkUploaded(report.RunId);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (game::RunArchiveStore::ServiceStatus(report.RunId).Status == "pending" &&
         std::chrono::steady_clock::now() < until) {
    const auto refresh = game::RunArchiveUploads::RefreshVerifying();
    if (!Pump([&] { return refresh.IsDone(); })) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return game::RunArchiveStore::ServiceStatus(report.RunId).Status == "verified";
}

// Recordings carry the build's content fingerprint, as the game's do.
inline void RegisterContent() {
  platform::Assets::Reset();
  game::RegisterRecordingTexts();
}

}  // namespace velmora::ledger
