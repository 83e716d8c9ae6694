#pragma once
// Keeps compression and file writes off the game's thread: each call only
// queues its work (a chunk's records are copied at once), and one thread per
// recording, "Run recording writer", performs the writes in order on its own
// stream sink. Dispose lets the thread drain the queue, close the file and
// complete; nothing waits for it. The thread holds its state itself and is
// detached, so it never keeps the process from quitting and never outlives
// what it writes to.
#include <functional>
#include <future>
#include <memory>
#include <ostream>

#include "game/recording/IRunRecordingSink.h"

namespace game {

class BackgroundRunRecordingSink final : public IRunRecordingSink {
 public:
  // Called on the writer thread once the file is closed: whether nothing
  // failed, and whether the end frame was written before any failure.
  using Finished = std::function<void(bool completed, bool endWritten)>;

  // Owns the stream. Null throws ArgumentNullException("stream").
  explicit BackgroundRunRecordingSink(std::unique_ptr<std::ostream> stream, Finished finished = {});
  ~BackgroundRunRecordingSink() override { Dispose(); }
  BackgroundRunRecordingSink(const BackgroundRunRecordingSink&) = delete;
  BackgroundRunRecordingSink& operator=(const BackgroundRunRecordingSink&) = delete;

  void WriteHeader(std::vector<std::uint8_t> payload) override;
  void WriteChunk(std::span<const std::uint8_t> records) override;
  void WriteEnd(net::RunEndReason reason, std::int32_t tick, std::uint64_t hash) override;
  // What the writer has met so far; a failure shows a little after it happened.
  bool Failed() const override;
  // Later writes are dropped; a second call does nothing.
  void Dispose() override;
  std::int64_t ChunksPastKeptRoom() const override;

  // True once the thread has finished with nothing failed.
  std::shared_future<bool> Completion() const;
  // Meaningful once Completion is ready.
  bool EndWritten() const;

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace game
