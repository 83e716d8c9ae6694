/*
 * Appends records, each a kind byte and its payload, to one growing buffer. _length marks the end
 * of the valid bytes: Room makes space behind it and the callers advance it after writing. Values
 * that can be refused are checked before the first byte goes in, except in Step, which rolls back
 * instead.
 */
#include "net/recording/RunRecordWriter.h"

#include <cstring>
#include <string>

#include "net/wire/CommandCodec.h"
#include "sim/core/Errors.h"

namespace net {
namespace {

std::uint8_t IdByte(std::int32_t id, const char* what) {
  if (id < 0 || id > 255) throw sim::OverflowException(std::string(what) + " exceeds a byte.");
  return static_cast<std::uint8_t>(id);
}

}  // namespace

// Does not advance _length. Growth may move the storage, so the pointer holds only until the next
// call. With 131070 bytes used, asking for 4 doubles 131072 to 262144. The doubling needs a buffer
// that is not empty.
std::uint8_t* RunRecordWriter::Room(std::size_t bytes) {
  std::size_t size = _buffer.size();
  while (size < _length + bytes) size *= 2;
  if (size != _buffer.size()) _buffer.resize(size);
  return _buffer.data() + _length;
}

void RunRecordWriter::PutInt(std::int32_t value) {
  RunRecordingFormat::StoreUInt(Room(4), static_cast<std::uint32_t>(value));
  _length += 4;
}

void RunRecordWriter::Step(std::span<const sim::PlayerCommand> commands) {
  if (commands.size() > 255)
    throw sim::ArgumentException("More than 255 commands in one tick.", "commands");
  const std::size_t start = _length;
  Put(static_cast<std::uint8_t>(RunRecordKind::Step));
  Put(static_cast<std::uint8_t>(commands.size()));
  try {
    for (const sim::PlayerCommand& command : commands) {
      // A command without an action list counts as one with no actions.
      const int actions = command.Actions ? static_cast<int>(command.Actions->size()) : 0;
      // The returned pointer is not needed: the codec writes into _buffer at offset _length, and
      // this call makes the space first.
      Room(static_cast<std::size_t>(CommandCodec::BytesFor(actions)));
      _length += static_cast<std::size_t>(
          CommandCodec::Write(command, _buffer, static_cast<int>(_length)));
    }
  } catch (...) {
    _length = start;  // a half-written step would misalign every later record
    throw;
  }
}

void RunRecordWriter::Arrive(std::int32_t actorId, sim::ClassId cls) {
  // Converted before the first Put, so an id out of range throws without leaving a lone kind byte
  // behind.
  const std::uint8_t actor = IdByte(actorId, "An actor id");
  Put(static_cast<std::uint8_t>(RunRecordKind::Arrive));
  Put(actor);
  Put(static_cast<std::uint8_t>(cls));
}

void RunRecordWriter::Remove(std::int32_t actorId) {
  const std::uint8_t actor = IdByte(actorId, "An actor id");
  Put(static_cast<std::uint8_t>(RunRecordKind::Remove));
  Put(actor);
}

void RunRecordWriter::Seat(const RunRecordingSeat& seat) {
  const std::uint8_t seatId = IdByte(seat.SeatId, "A seat id");
  const std::uint8_t actor = IdByte(seat.ActorId, "An actor id");
  const std::string& claimed = seat.ClaimedPlayerId;
  if (claimed.size() > 65535) throw sim::OverflowException("A string exceeds 65535 UTF-8 bytes.");
  Put(static_cast<std::uint8_t>(RunRecordKind::Seat));
  Put(seatId);
  Put(actor);
  Put(static_cast<std::uint8_t>(seat.Kind));
  // Low byte first: a length of 300 is stored as 44, then 1.
  Put(static_cast<std::uint8_t>(claimed.size()));
  Put(static_cast<std::uint8_t>(claimed.size() >> 8));
  if (!claimed.empty()) {
    std::memcpy(Room(claimed.size()), claimed.data(), claimed.size());
    _length += claimed.size();
  }
}

// Thirteen bytes in all: the kind, four of tick and eight of hash.
void RunRecordWriter::Checkpoint(std::int32_t tick, std::uint64_t hash) {
  Put(static_cast<std::uint8_t>(RunRecordKind::Checkpoint));
  PutInt(tick);
  RunRecordingFormat::StoreUInt64(Room(8), hash);
  _length += 8;
}

}  // namespace net
