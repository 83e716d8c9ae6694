#include "game/recording/RunRecordingStreamSink.h"

#include <cstddef>
#include <exception>
#include <fstream>

#include "net/recording/RunRecordWriter.h"
#include "platform/sys/Deflate.h"
#include "sim/core/Errors.h"

namespace game {

namespace F = net::RunRecordingFormat;

namespace {

// At least what zlib's deflate bound asks for the output of a raw stream of
// this many bytes (its stored blocks' heads and the stream's last bytes), so
// a chunk deflates into room already there.
std::size_t DeflatedRoom(std::size_t bytes) { return bytes + bytes / 256 + 64; }

}  // namespace

RunRecordingStreamSink::RunRecordingStreamSink(std::ostream& stream) : _stream(&stream) {
  _deflated.reserve(DeflatedRoom(net::RunRecordWriter::InitialBytes));
}

RunRecordingStreamSink::RunRecordingStreamSink(std::unique_ptr<std::ostream> stream)
    : _stream(stream.get()), _owned(std::move(stream)) {
  if (_stream == nullptr) throw sim::ArgumentNullException("stream");
  _deflated.reserve(DeflatedRoom(net::RunRecordWriter::InitialBytes));
}

void RunRecordingStreamSink::WriteFrame(net::RunRecordingFrameType type,
                                        std::span<const std::uint8_t> payload) {
  if (_failed || _disposed) return;
  try {
    const auto write = [this](std::span<const std::uint8_t> bytes) {
      _stream->write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    };
    if (!_prologue) {
      write(F::Prologue());
      _prologue = true;
    }
    write(F::FrameHead(type, static_cast<std::int32_t>(payload.size())));
    write(payload);
    write(F::CrcOf(payload));
    _stream->flush();
    if (!_stream->good()) _failed = true;
  } catch (const std::exception&) {
    _failed = true;
  }
}

void RunRecordingStreamSink::WriteHeader(std::vector<std::uint8_t> payload) {
  WriteFrame(net::RunRecordingFrameType::Header, payload);
}

void RunRecordingStreamSink::WriteChunk(std::span<const std::uint8_t> records) {
  if (_failed || _disposed) return;
  try {
    // A chunk longer than any before grows the room once, here.
    _deflated.reserve(DeflatedRoom(records.size()));
    platform::Deflate(records, platform::DeflateDefault, _deflated);
  } catch (const std::exception&) {
    _failed = true;
    return;
  }
  WriteFrame(net::RunRecordingFrameType::Chunk, _deflated);
}

void RunRecordingStreamSink::WriteEnd(net::RunEndReason reason, std::int32_t tick,
                                      std::uint64_t hash) {
  WriteFrame(net::RunRecordingFrameType::End, F::EndPayload(reason, tick, hash));
}

void RunRecordingStreamSink::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _deflated = {};
  if (_owned == nullptr) return;
  // Closing writes what the stream still buffers; a failure there counts.
  if (auto* file = dynamic_cast<std::ofstream*>(_owned.get())) {
    file->close();
    if (file->fail()) _failed = true;
  } else {
    _owned->flush();
    if (!_owned->good()) _failed = true;
  }
  _owned.reset();
}

}  // namespace game
