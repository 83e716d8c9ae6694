#pragma once
// Places run recordings on the device: one file per run, named after its run
// id, written as "<id>.vqxrun.partial" by a background writer and moved to
// "<id>.vqxrun" only once its end frame was written and nothing failed, so a
// file with the final name is always a complete recording. A table of
// unfinished writers, shared by every instance, answers whether a recording
// exists, lets callers wait for one, and lets the game wait for all on quit.
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/recording/RunRecorder.h"
#include "net/recording/RunRecordingFormat.h"

namespace sim {
class RunState;
class Simulation;
}  // namespace sim

namespace game {

struct RunRecordingStart {
  std::string RunId;
  std::string GameVersion;
  std::string Fingerprint;
  net::RunBuildKind BuildKind = net::RunBuildKind::Release;
  std::int32_t WorldSeed = 0;
  std::int32_t RunSeed = 0;
  std::vector<sim::ClassId> Classes;
  std::vector<net::RunRecordingSeat> Seats;
};

// A recording just begun and the run id it carries.
struct StartedRecording {
  std::shared_ptr<RunRecorder> Recorder;
  std::string RunId;
};

class RunRecordingFiles {
 public:
  static constexpr const char* Extension = ".vqxrun";
  static constexpr const char* PartialSuffix = ".partial";
  static constexpr std::chrono::milliseconds DrainBound{2000};
#ifdef NDEBUG
  static constexpr net::RunBuildKind ThisBuild = net::RunBuildKind::Release;
#else
  static constexpr net::RunBuildKind ThisBuild = net::RunBuildKind::Development;
#endif

  // The folder of the recordings under the data folder.
  static std::filesystem::path DefaultFolder();

  explicit RunRecordingFiles(std::filesystem::path folder);

  std::filesystem::path PathFor(const std::string& runId) const;

  // Begins recording sim's run, attached to its world. Throws on failure
  // (the run then goes on unrecorded): "A recording already uses this run
  // ID." when a writer or a file has the name, or the file system's error.
  std::shared_ptr<RunRecorder> Begin(sim::Simulation& sim, const RunRecordingStart& start);
  // Closes the current recording when there is one, then begins the next.
  std::shared_ptr<RunRecorder> Replace(const std::shared_ptr<RunRecorder>& current,
                                       const sim::SimWorld* currentWorld, sim::Simulation& next,
                                       const RunRecordingStart& start);
  // Deletes recordings neither kept nor younger than keepRecent, and stale
  // partial files of writers no longer running.
  void Prune(const std::set<std::string>& keepRunIds, std::chrono::seconds keepRecent) const;

  // The same as Begin, at a path of the caller's choosing (written as the
  // path followed by ".partial").
  static std::shared_ptr<RunRecorder> BeginAt(sim::Simulation& sim, const RunRecordingStart& start,
                                              const std::filesystem::path& path);

  // True once the file at path has its final name: the running writer's
  // result, or at once when no writer is running.
  static std::shared_future<bool> WaitForRecording(const std::filesystem::path& path);
  static bool HasRecording(const std::filesystem::path& path);
  // Waits at most DrainBound for every unfinished writer.
  static void DrainOnQuit();
  static bool ShouldRecord(const sim::RunState* run, bool lockstepSession, bool stress);
  // One seat per starting player of the world's run, in seat order: seat id
  // the position plus 1, Bot where the run marks a bot, no claimed id yet.
  static std::vector<net::RunRecordingSeat> StartingSeats(const sim::SimWorld& world);
  // The text asset whose trimmed text is the recordings' content
  // fingerprint.
  static constexpr const char* ReplayContentAsset = "VelmoraReplayContent";
  // That trimmed text, or empty when the asset is not registered.
  static std::string ContentFingerprint();
  // The start of the world's generated run of seed under a fresh run id, as
  // this build records it, with the content fingerprint and the product
  // version (the project's, as GameVersion::Current gives it).
  static RunRecordingStart NewRunStart(const sim::SimWorld& world, std::int32_t seed,
                                       std::vector<sim::ClassId> classes);
  // Begins recording sim's generated run of seed, just started, as this
  // build records it: the one start of the game's and the headless tool's
  // recordings. An empty path puts the file in the default folder under its
  // run id. Throws as BeginAt, leaving nothing behind.
  // A given run id (the report's, so the two can be matched) replaces the
  // new one.
  static StartedRecording StartRun(sim::Simulation& sim, std::int32_t seed,
                                   std::vector<sim::ClassId> classes,
                                   const std::filesystem::path& path = {},
                                   const std::string& runId = {});

 private:
  std::filesystem::path _folder;
};

// Registers the recordings' text assets (ReplayContentAsset) with the asset
// registry; the game and the headless tool do it at start-up.
void RegisterRecordingTexts();

}  // namespace game
