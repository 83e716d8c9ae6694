#pragma once
// VHA1, the prototype's frame packet: a 68-byte header, then for a delta one
// removal [id][-1] per baseline entity the frame lost, one record per new or
// changed entity ([id][mask] and a zig-zag varint per masked field's
// difference), then each event as 8 varints. Layout in FORMAT.md.
// The sequential Reader and Writer are the live protocol's.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/prototype/AuthorityEntity.h"

namespace net::AuthorityCodec {

inline constexpr std::int32_t Magic = AuthorityMagic("VHA1");
inline constexpr std::int32_t Revision = 11;
inline constexpr int HeaderBytes = 68;
inline constexpr int EntityBytes = 123;
inline constexpr int EventBytes = 40;
inline constexpr int Fields = 23;
inline constexpr std::int32_t AllFields = 8388607;
inline constexpr int MaxBytes = 72260;
inline constexpr int MaxRecords = 1024;
// The little-endian 32-bit word at byte `at`; the caller has checked the length.
inline std::int32_t Word(std::span<const std::uint8_t> b, int at) noexcept {
  const auto u = static_cast<std::size_t>(at);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[u]) | static_cast<std::uint32_t>(b[u + 1]) << 8 |
      static_cast<std::uint32_t>(b[u + 2]) << 16 | static_cast<std::uint32_t>(b[u + 3]) << 24);
}
// The number of SimEventType values.
int EventTypes() noexcept;

// Fields 0 to 22 are Tag to GeometryOrder; above 21 reads GeometryOrder.
std::int32_t Field(const AuthorityEntity& entity, int index) noexcept;
// Ignores an index outside 0 to 22.
void SetField(AuthorityEntity& entity, int index, std::int32_t value) noexcept;
std::int32_t Mask(const AuthorityEntity& entity, const AuthorityEntity& previous) noexcept;
constexpr std::uint32_t ZigZag(std::int32_t value) noexcept {
  return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}
int PackedBytes(std::int32_t value) noexcept;
int RecordBytes(std::int32_t mask, const AuthorityEntity& entity,
                const AuthorityEntity& previous) noexcept;
int EventSize(const AuthorityEvent& event) noexcept;

// One zig-zag varint, low seven bits first.
void Pack(Writer& writer, std::int32_t value);
// Reads no further than `end`; refuses a missing byte, a fifth byte above 15
// and a longer form than needed.
bool Unpack(Reader& reader, int end, std::int32_t& value) noexcept;

int Size(const AuthorityFrame& frame, const AuthorityFrame* baseline, int& records) noexcept;
int BytesFor(const AuthorityFrame& frame, const AuthorityFrame* baseline) noexcept;
inline int BytesFor(const AuthorityFrame& frame) noexcept { return BytesFor(frame, nullptr); }

// Throws ArgumentOutOfRangeException "f" for a frame over its limits or a
// baseline it may not use, "buffer" for a short buffer.
int Write(const AuthorityFrame& frame, std::span<std::uint8_t> buffer,
          const AuthorityFrame* baseline);
inline int Write(const AuthorityFrame& frame, std::span<std::uint8_t> buffer) {
  return Write(frame, buffer, nullptr);
}
// False on any defect; the frame may be left half filled.
bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityFrame& frame,
          const AuthorityFrame* baseline) noexcept;
inline bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityFrame& frame) noexcept {
  return Read(buffer, length, frame, nullptr);
}
// -1 for a full frame or fewer than 68 bytes.
std::int32_t BaselineTick(std::span<const std::uint8_t> bytes, int length) noexcept;

}  // namespace net::AuthorityCodec
