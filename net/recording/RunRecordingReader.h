#pragma once
// Reads a recording frame by frame from a stream and reports what it meets
// as a status, so a replay can tell a cut-off file from a damaged or foreign
// one. Only misuse throws (sim::InvalidOperationException), and errors of the
// stream itself propagate. The first failure ends the reading: every later
// Next answers Truncated.
#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

#include "net/recording/RunRecordingFormat.h"

namespace net {

enum class RunRecordingReadStatus : std::uint8_t {
  Ok = 0,
  End = 1,
  Truncated = 2,      // the stream ended inside the prologue or a frame
  Corrupt = 3,        // a frame is malformed, fails its checksum, or is out of order
  UnknownFormat = 4,  // wrong magic or version
};

std::string_view NameOf(RunRecordingReadStatus status) noexcept;

struct RunRecordingFrame {
  RunRecordingFrameType Type{};
  // The inflated records of a Chunk frame, else empty. Valid until the next Next.
  const std::vector<std::uint8_t>* Chunk = nullptr;
  RunEndReason EndReason{};
  std::int32_t EndTick = 0;
  std::uint64_t EndHash = 0;
};

class RunRecordingReader {
 public:
  explicit RunRecordingReader(std::istream& stream) : _stream(stream) {}

  // The prologue and the first frame; header is none unless Ok. A second
  // call throws "The header was already read.".
  RunRecordingReadStatus ReadHeader(std::optional<RunRecordingHeader>& header);
  // Ok with a chunk, End with the end fields, or a failure. Any byte after
  // the end frame is Corrupt, the frame then keeping its type End and its
  // fields. Throws "Read the header first." before ReadHeader.
  RunRecordingReadStatus Next(RunRecordingFrame& frame);

 private:
  RunRecordingReadStatus ReadFrame(RunRecordingFrameType& type);
  std::size_t Fill(std::uint8_t* into, std::size_t count);
  RunRecordingReadStatus Finish(RunRecordingReadStatus status) {
    _done = true;
    return status;
  }

  std::istream& _stream;
  std::vector<std::uint8_t> _payload;  // reused for every frame
  std::vector<std::uint8_t> _chunk;    // the last inflated chunk
  bool _headerRead = false;
  bool _done = false;
};

}  // namespace net
