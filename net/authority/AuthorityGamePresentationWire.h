#pragma once
// The constants and shared head of the presentation transfer's two packets:
// APF1, one part of a journal entry (host to guest), and APA1, the guest's
// acknowledgement. Every field is a little-endian signed 32-bit integer; the
// 36-byte head carries the magic, the revision and the stream's scope
// (session, seat, occupant, phase, connection), recovery and room. Layouts
// in FORMAT.md.
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/AuthorityScopes.h"

namespace net::AuthorityGamePresentationWire {

inline constexpr std::int32_t Magic = AuthorityMagic("APF1");
inline constexpr std::int32_t AckMagic = AuthorityMagic("APA1");
inline constexpr std::int32_t Revision = 4;
inline constexpr int HeadBytes = 36;
inline constexpr int Header = 76;
inline constexpr int Payload = 948;
inline constexpr int PacketBytes = 1024;
inline constexpr int Window = 16;
inline constexpr int JournalCapacity = 32;
inline constexpr int MaximumBatchBytes = 131072;
inline constexpr int MaximumParts = 139;
inline constexpr int FragmentMaskWords = 5;
inline constexpr int AckHeader = 64;
inline constexpr int AckEntryBytes = 4 * FragmentMaskWords;
inline constexpr int AckBytes = AckHeader + Window * AckEntryBytes;  // 384

inline std::int32_t Get(std::span<const std::uint8_t> bytes, int at) {
  return AuthorityGameStateWire::Int(bytes, at);
}
inline void Put(std::span<std::uint8_t> bytes, int at, std::int32_t value) {
  AuthorityGameStateWire::Put(bytes, at, value);
}

// Parts of an entry of `length` bytes: ceil(length / 948).
constexpr int Parts(std::int32_t length) noexcept {
  return length <= 0
             ? 0
             : static_cast<int>((static_cast<std::int64_t>(length) + Payload - 1) / Payload);
}

bool IsFragment(std::span<const std::uint8_t> bytes, int length) noexcept;
bool IsAck(std::span<const std::uint8_t> bytes, int length) noexcept;
// The part-bit word `word` of window entry `window`; 0 past the packet's end.
std::int32_t FragmentMask(std::span<const std::uint8_t> bytes, int length, int window,
                          int word) noexcept;
// Writes the 36-byte head; the buffer must hold it.
void Scope(std::span<std::uint8_t> bytes, std::int32_t magic, const AuthorityActionScope& scope,
           std::int32_t recovery, std::int32_t room);
// Revision 4 and bytes 8 to 35 equal to the scope, recovery and room (the
// magic is the caller's to test).
bool Scoped(std::span<const std::uint8_t> bytes, const AuthorityActionScope& scope,
            std::int32_t recovery, std::int32_t room) noexcept;

}  // namespace net::AuthorityGamePresentationWire
