#pragma once
// Where a run recording goes. The recorder hands it the encoded header, the
// raw records of each finished chunk and the end; Dispose ends the output.
#include <cstdint>
#include <span>
#include <vector>

#include "net/recording/RunRecordingFormat.h"

namespace game {

class IRunRecordingSink {
 public:
  virtual ~IRunRecordingSink() = default;
  virtual void WriteHeader(std::vector<std::uint8_t> payload) = 0;
  // The records are copied or consumed before the call returns.
  virtual void WriteChunk(std::span<const std::uint8_t> records) = 0;
  virtual void WriteEnd(net::RunEndReason reason, std::int32_t tick, std::uint64_t hash) = 0;
  // True once any write has failed.
  virtual bool Failed() const = 0;
  virtual void Dispose() = 0;
  // Chunks that found the sink's kept buffers all in use, so that handing
  // them over took new memory: a writer that fell that far behind the game.
  virtual std::int64_t ChunksPastKeptRoom() const { return 0; }
};

}  // namespace game
