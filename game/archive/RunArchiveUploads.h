#pragma once
// Publishes, in the background, the runs the device archive holds as queued,
// and asks the service about recent runs it is still verifying: one pass
// shortly after start-up, then one every ten minutes; the ledger calls the
// same operations when the player asks. Static; main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "game/archive/RunArchiveStore.h"
#include "net/recording/RunServiceWire.h"
#include "platform/core/Async.h"

namespace game {

class RunArchiveUploads {
 public:
  static constexpr std::int32_t FirstDelayMs = 10'000;
  static constexpr std::int32_t IntervalMs = 600'000;

  struct DrainResult {
    std::int32_t Uploaded = 0;
    std::int32_t Rejected = 0;
    std::int32_t Retry = 0;
    bool operator==(const DrainResult&) const = default;
  };

  RunArchiveUploads() = delete;

  static bool Allowed();
  // Registers the start-up hooks: once the first scene has loaded, the
  // achievements follow sign-in and the upload queue boots.
  static void AddStartUpHooks();
  // The start-up hook: unless the build may not publish, the passes begin
  // after FirstDelayMs and follow each other IntervalMs after the last ended.
  // It also lets the achievement sync ask the service.
  static void Boot();
  // A background pass (Boot's) is running: from its start until its service
  // calls have all ended, which takes as long as the service takes.
  static bool Passing() noexcept;
  static platform::Async<platform::Unit> Step(bool first);
  // Sends every queued run once, oldest first. A drain started while one
  // runs, here or in another process on the same data folder, answers
  // (0, 0, 0) at once.
  static platform::Async<DrainResult> Drain(std::function<bool()> cancelled = {},
                                            std::function<void(const std::string&)> progress = {});
  // Asks for the status of each of the ten newest runs the service is still
  // verifying; true when a stored status changed.
  static platform::Async<bool> RefreshVerifying(std::function<bool()> cancelled = {});
  static platform::Async<net::RunServiceStatus> Send(const RunArchiveQueued& item);
};

}  // namespace game
