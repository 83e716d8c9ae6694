#pragma once
// Keeps a link to the local Discord client on a worker thread
// ("DiscordPresence"): finds its pipe (index 0 to 9), hands it the
// application id, waits at most 5 s for READY, then sends the desired
// activity at once and later changes at most once per send interval, only
// the latest. A reader thread per link ("DiscordPresenceRead") decodes frames
// and answers pings. A failed or closed link is tried again after the
// reconnect wait; nothing of it ever reaches the main thread, and only the
// first connection is logged.
//
// Threads: the gate guards the worker, the current link, the stop, the
// desired activity and whether it is still to be sent; frames are written
// outside it, under the link's own write lock, so no thread holds both.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/LocalPipe.h"
#include "platform/sys/Thread.h"

namespace game {

class DiscordIpcClient {
 public:
  static constexpr std::int32_t PipeCount = 10;
  static constexpr std::int32_t ReadyTimeoutMs = 5000;
  static constexpr std::int32_t IdleWaitMs = 500;

  // Pipe index 0 to 9 to an open stream, or none. An error counts as none.
  using PipeFactory = std::function<std::unique_ptr<platform::LocalStream>(std::int32_t index)>;
  using LogSink = std::function<void(std::string_view)>;

  // Non-empty, digits 0 to 9 only, and not all zeros.
  static bool IsUsableId(std::string_view applicationId) noexcept;
  // The client end of the local pipe `name`, connected within timeoutMs;
  // none on any failure, and always none but on Windows.
  static std::unique_ptr<platform::LocalStream> OpenNamedPipe(std::string_view name,
                                                              std::int32_t timeoutMs);

  DiscordIpcClient(std::string applicationId, PipeFactory open, std::int32_t processId,
                   double minSendSeconds, double retrySeconds, LogSink log);
  DiscordIpcClient(const DiscordIpcClient&) = delete;
  DiscordIpcClient& operator=(const DiscordIpcClient&) = delete;
  // Shuts down without waiting; a worker still busy then runs on alone and
  // ends by itself, owning all it touches.
  ~DiscordIpcClient();

  // Starts the worker once; nothing when not Enabled or after a shutdown.
  void Start();
  // Whether the desired activity changed (a different text); false when not
  // Enabled or after a shutdown. None clears the activity.
  bool SetActivity(std::optional<std::string> activityJson);
  // Clears the activity, stops, and waits up to waitMs for the worker; if it
  // is still busy then, closes the link so blocked reads and writes end.
  // Later calls do nothing.
  void Shutdown(std::int32_t waitMs);

  bool Enabled() const noexcept { return _enabled; }
  bool Connected() const noexcept;
  std::int64_t PipeOpens() const noexcept;
  std::int64_t Handshakes() const noexcept;
  std::int64_t Sends() const noexcept;
  // A worker has been started and has not ended yet.
  bool WorkerRunning() const;

 private:
  struct Link;
  struct Core;

  // Shared with the threads, which keep it alive as long as they run.
  std::shared_ptr<Core> _core;
  const bool _enabled;
  // Started, joined or detached under the core's gate.
  platform::Thread _worker;
};

}  // namespace game
