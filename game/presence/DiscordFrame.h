#pragma once
// The frames of Discord's local IPC pipe: an 8-byte little-endian head
// (opcode, payload length) and a JSON payload of at most 65,536 bytes.
//
//   offset 0, 4 bytes: opcode (Handshake 0, Frame 1, Close 2, Ping 3, Pong 4)
//   offset 4, 4 bytes: payload length, 0 to 65,536
//   offset 8:          the payload, JSON text in UTF-8
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::DiscordFrame {

enum class Opcode : std::int32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };
enum class Decoded : std::int32_t { Ok = 0, NeedMore = 1, Invalid = 2 };

inline constexpr std::size_t HeaderBytes = 8;
inline constexpr std::size_t MaxPayloadBytes = 65'536;

// None for an opcode outside 0 to 4 or a payload above MaxPayloadBytes.
std::optional<std::vector<std::byte>> Encode(std::int32_t opcode, std::string_view json);
inline std::optional<std::vector<std::byte>> Encode(Opcode opcode, std::string_view json) {
  return Encode(static_cast<std::int32_t>(opcode), json);
}

// The first frame of buffer. Ok gives its opcode, payload and size; a head
// with an unknown opcode or a length out of range is Invalid, however many
// bytes follow it.
Decoded TryDecode(std::span<const std::byte> buffer, Opcode& opcode, std::string& json,
                  std::size_t& consumed);

}  // namespace game::DiscordFrame
