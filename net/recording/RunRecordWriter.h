#pragma once
// The records of one chunk, appended in place into a buffer kept from chunk
// to chunk: a tick's commands are encoded straight into it, so recording a
// tick allocates nothing once the buffer has grown to a chunk's size.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/recording/RunRecordingFormat.h"
#include "sim/core/PlayerCommand.h"

namespace net {

class RunRecordWriter {
 public:
  static constexpr std::size_t InitialBytes = 131072;

  RunRecordWriter() : _buffer(InitialBytes) {}

  // More than 255 commands throws sim::ArgumentException("commands").
  void Step(std::span<const sim::PlayerCommand> commands);
  // Ids outside 0 to 255 and a claimed id over 65535 bytes throw
  // sim::OverflowException, with nothing appended.
  void Arrive(std::int32_t actorId, sim::ClassId cls);
  void Remove(std::int32_t actorId);
  void Seat(const RunRecordingSeat& seat);
  void Checkpoint(std::int32_t tick, std::uint64_t hash);
  void Clear() noexcept { _length = 0; }

  std::span<const std::uint8_t> Bytes() const noexcept { return {_buffer.data(), _length}; }
  std::size_t Length() const noexcept { return _length; }
  std::size_t Capacity() const noexcept { return _buffer.size(); }

 private:
  // Doubles the buffer until bytes more fit; returns where they go.
  std::uint8_t* Room(std::size_t bytes);
  void Put(std::uint8_t byte) {
    *Room(1) = byte;
    ++_length;
  }
  void PutInt(std::int32_t value);

  std::vector<std::uint8_t> _buffer;
  std::size_t _length = 0;
};

}  // namespace net
