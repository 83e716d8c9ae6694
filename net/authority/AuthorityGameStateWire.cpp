/*
 * Converts between integers and their wire bytes, and builds and checks the fixed headers of state
 * messages and acknowledgements. Both kinds keep their scope fields at the same offsets, so one
 * check serves them, and each validator adds its own magic and length rules.
 */
#include "net/authority/AuthorityGameStateWire.h"

#include "sim/core/Errors.h"

namespace net::AuthorityGameStateWire {

// Assembles the value in unsigned arithmetic, so the result doesn't depend on the machine's byte
// order. Bytes 2C 01 00 00 give 300, and four FF bytes give -1.
std::int32_t Int(std::span<const std::uint8_t> bytes, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > bytes.size())
    throw sim::IndexOutOfRangeException();
  const auto* p = bytes.data() + offset;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void Put(std::span<std::uint8_t> bytes, int offset, std::int32_t value) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > bytes.size())
    throw sim::IndexOutOfRangeException();
  const auto v = static_cast<std::uint32_t>(value);
  auto* p = bytes.data() + offset;
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Writes nine integers in the order Scope and HeaderValid read them back. A span that is too short
// throws partway, with the earlier fields already written.
void WriteHeader(std::span<std::uint8_t> bytes, std::int32_t session,
                 const AuthorityGamePeerKey& peer, std::int32_t room, std::int32_t recovery,
                 std::int32_t length) {
  AuthorityCodec::Writer w{bytes, 0};
  w.Put(Magic);
  w.Put(Revision);
  w.Put(session);
  w.Put(peer.SeatId);
  w.Put(peer.OccupantGeneration);
  w.Put(peer.ConnectionGeneration);
  w.Put(room);
  w.Put(recovery);
  w.Put(length);
}

// Leaves the magic to the caller. The 32-byte bound reaches through the recovery field at 28 but
// not the length field at 32.
bool Scope(std::span<const std::uint8_t> bytes, std::int32_t session,
           const AuthorityGamePeerKey& peer, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 32 > bytes.size()) return false;
  return Int(bytes, offset + 4) == Revision && Int(bytes, offset + 8) == session &&
         Int(bytes, offset + 12) == peer.SeatId &&
         Int(bytes, offset + 16) == peer.OccupantGeneration &&
         Int(bytes, offset + 20) == peer.ConnectionGeneration && Int(bytes, offset + 24) >= 1 &&
         Int(bytes, offset + 28) >= 1;
}

bool HeaderValid(std::span<const std::uint8_t> bytes, int length, std::int32_t session,
                 const AuthorityGamePeerKey& peer, int capacity, int offset) {
  // The minimum is 36 + 52 = 88 bytes, counted from `offset`. Testing it first also rules out a
  // negative length before the cast to an unsigned size.
  if (offset < 0 || length < HeaderBytes + MinimumPayload || bytes.data() == nullptr ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > bytes.size())
    return false;
  if (Int(bytes, offset) != Magic || !Scope(bytes, session, peer, offset)) return false;
  const std::int32_t payload = Int(bytes, offset + 32);
  // The length must match exactly, so trailing bytes are refused: a payload of 60 needs a length
  // of 96. The capacity bound is what lets the client copy the payload into its buffer.
  return payload >= MinimumPayload && payload <= capacity &&
         static_cast<std::int64_t>(length) == static_cast<std::int64_t>(payload) + HeaderBytes;
}

// The recovery generation must be equal, while the room need only be at least 1.
bool AckValid(std::span<const std::uint8_t> bytes, int length, std::int32_t session,
              const AuthorityGamePeerKey& peer, std::int32_t recovery) {
  if (bytes.data() == nullptr || length != AckBytes || bytes.size() < AckBytes) return false;
  return Int(bytes, 0) == AckMagic && Scope(bytes, session, peer, 0) && Int(bytes, 28) == recovery;
}

}  // namespace net::AuthorityGameStateWire
