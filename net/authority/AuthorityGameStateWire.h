#pragma once
// The integer routines every authority codec uses, the sequential reader and
// writer, and the state header VHGS and acknowledgement VHGA (layouts in
// FORMAT.md). Packets are flat runs of little-endian signed 32-bit integers
// behind a four-character magic.
#include <cstdint>
#include <span>

#include "net/authority/AuthorityScopes.h"

namespace net {

// The four characters as the little-endian integer they are on the wire.
constexpr std::int32_t AuthorityMagic(const char (&text)[5]) noexcept {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24);
}

namespace AuthorityGameStateWire {

inline constexpr std::int32_t Magic = AuthorityMagic("VHGS");
inline constexpr std::int32_t AckMagic = AuthorityMagic("VHGA");
inline constexpr std::int32_t Revision = 1;
inline constexpr int HeaderBytes = 36;
inline constexpr int AckBytes = 44;
// The smallest delta frame a header may announce.
inline constexpr int MinimumPayload = 52;

// The integer whose four bytes start at `offset`; IndexOutOfRangeException
// when any of them lies outside `bytes`.
std::int32_t Int(std::span<const std::uint8_t> bytes, int offset);
void Put(std::span<std::uint8_t> bytes, int offset, std::int32_t value);

// Writes the 36-byte header at offset 0.
void WriteHeader(std::span<std::uint8_t> bytes, std::int32_t session,
                 const AuthorityGamePeerKey& peer, std::int32_t room, std::int32_t recovery,
                 std::int32_t length);
// Revision, session, seat, occupant and connection equal, room and recovery
// at least 1, all relative to `offset`.
bool Scope(std::span<const std::uint8_t> bytes, std::int32_t session,
           const AuthorityGamePeerKey& peer, int offset);
bool HeaderValid(std::span<const std::uint8_t> bytes, int length, std::int32_t session,
                 const AuthorityGamePeerKey& peer, int capacity, int offset);
bool AckValid(std::span<const std::uint8_t> bytes, int length, std::int32_t session,
              const AuthorityGamePeerKey& peer, std::int32_t recovery);

}  // namespace AuthorityGameStateWire

namespace AuthorityCodec {

// Reads little-endian integers from At onwards; only the span's own bounds
// are checked (IndexOutOfRangeException).
struct Reader {
  std::span<const std::uint8_t> _b;
  std::int32_t At = 0;
  std::int32_t Get() {
    const std::int32_t v = AuthorityGameStateWire::Int(_b, At);
    At += 4;
    return v;
  }
};

struct Writer {
  std::span<std::uint8_t> _b;
  std::int32_t At = 0;
  void Put(std::int32_t value) {
    AuthorityGameStateWire::Put(_b, At, value);
    At += 4;
  }
};

}  // namespace AuthorityCodec

}  // namespace net
