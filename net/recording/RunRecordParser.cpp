/*
 * Decodes one record per call: the kind byte selects the payload layout, and a step's commands go
 * through ReadStep to the command codec. All reading moves a local cursor, and the caller's offset
 * is set after the whole record has been accepted. Failures reported by a return value and those
 * thrown by the helpers both end as false.
 */
#include "net/recording/RunRecordParser.h"

#include <algorithm>
#include <exception>

#include "net/wire/CommandCodec.h"

namespace net::RunRecordParser {
namespace {

namespace F = RunRecordingFormat;

bool ReadStep(std::span<const std::uint8_t> bytes, std::size_t& at, RunRecord& record) {
  if (at >= bytes.size()) return false;
  const int count = bytes[at++];
  // Resizing keeps the vector's capacity, so steps read into the same record can reuse it.
  record.Commands.resize(static_cast<std::size_t>(count));
  for (sim::PlayerCommand& command : record.Commands) {
    // The guarded decode: a command no seat could have sent is refused here.
    const std::size_t left = std::min<std::size_t>(bytes.size() - at, CommandCodec::MaxBytes);
    int consumed = 0;
    if (!CommandCodec::TryRead(bytes, static_cast<int>(at), static_cast<int>(left), command,
                               consumed))
      return false;
    at += static_cast<std::size_t>(consumed);
  }
  return true;
}

}  // namespace

bool TryRead(std::span<const std::uint8_t> buffer, std::size_t length, std::size_t& offset,
             RunRecord& record) {
  if (length > buffer.size() || offset >= length) return false;
  // Narrowing the view to length keeps the helpers away from whatever the buffer holds beyond it.
  const auto bytes = buffer.first(length);
  std::size_t at = offset;
  const auto kind = static_cast<RunRecordKind>(bytes[at++]);
  // Counted after the kind byte, so the checks below concern the payload alone.
  const std::size_t left = length - at;
  try {
    switch (kind) {
      case RunRecordKind::Step:
        if (!ReadStep(bytes, at, record)) return false;
        break;
      case RunRecordKind::Arrive:
        if (left < 2) return false;
        record.ActorId = bytes[at];
        record.Class = static_cast<sim::ClassId>(bytes[at + 1]);
        at += 2;
        break;
      case RunRecordKind::Remove:
        if (left < 1) return false;
        record.ActorId = bytes[at++];
        break;
      case RunRecordKind::Seat: {
        // Three single bytes and the two-byte length of the claimed id; an empty id needs no more.
        if (left < 5) return false;
        RunRecordingSeat seat;
        seat.SeatId = bytes[at];
        seat.ActorId = bytes[at + 1];
        // The raw byte is tested before the cast, so no undefined seat kind reaches the record.
        if (bytes[at + 2] > static_cast<std::uint8_t>(RunSeatKind::Bot)) return false;
        seat.Kind = static_cast<RunSeatKind>(bytes[at + 2]);
        at += 3;
        // ReadString bounds the text by the record's window and checks its UTF-8.
        seat.ClaimedPlayerId = F::ReadString(bytes, at);
        record.Seat = std::move(seat);
        break;
      }
      case RunRecordKind::Checkpoint:
        // Four bytes of tick and eight of hash, read by loads that check no bounds themselves.
        if (left < 12) return false;
        record.Tick = F::LoadInt(bytes.data() + at);
        record.Hash = F::LoadUInt64(bytes.data() + at + 4);
        at += 12;
        break;
      default:
        return false;
    }
  } catch (const std::exception&) {
    // The command codec's foreign format or action kind, or a bad string.
    return false;
  }
  // Kind and offset are set last. After a failure other fields may already be overwritten, so use
  // the record only when the answer is true.
  record.Kind = kind;
  offset = at;
  return true;
}

}  // namespace net::RunRecordParser
