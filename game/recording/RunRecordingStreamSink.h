#pragma once
// Writes the recording's frames to a stream, synchronously: the prologue
// before the first frame, chunks deflated at the balanced level, a CRC-32
// after every payload, and a flush after every frame. The first failed write
// marks the sink failed and every later write is skipped, so the file ends
// within or after its last good frame and has no end frame.
#include <memory>
#include <ostream>

#include "game/recording/IRunRecordingSink.h"

namespace game {

class RunRecordingStreamSink final : public IRunRecordingSink {
 public:
  // Leaves the stream open; the caller keeps it alive.
  explicit RunRecordingStreamSink(std::ostream& stream);
  // Owns the stream and closes it on disposal. Null throws ArgumentNullException.
  explicit RunRecordingStreamSink(std::unique_ptr<std::ostream> stream);
  ~RunRecordingStreamSink() override { Dispose(); }

  void WriteHeader(std::vector<std::uint8_t> payload) override;
  void WriteChunk(std::span<const std::uint8_t> records) override;
  void WriteEnd(net::RunEndReason reason, std::int32_t tick, std::uint64_t hash) override;
  bool Failed() const override { return _failed; }
  void Dispose() override;

 private:
  void WriteFrame(net::RunRecordingFrameType type, std::span<const std::uint8_t> payload);

  std::ostream* _stream;
  std::unique_ptr<std::ostream> _owned;
  // Reused for every chunk, with room from the start for a chunk as long as
  // the record writer's own first buffer.
  std::vector<std::uint8_t> _deflated;
  bool _prologue = false;
  bool _failed = false;
  bool _disposed = false;
};

}  // namespace game
