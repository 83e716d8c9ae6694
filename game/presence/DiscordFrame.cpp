/*
 * Converts between opcode and JSON pairs and the length-prefixed bytes of the pipe. Both
 * directions apply the same opcode and size limits, so what Encode accepts TryDecode reads back.
 * Nothing is kept between calls: the caller holds partial input and drops the consumed bytes.
 */
#include "game/presence/DiscordFrame.h"

#include <cstring>

namespace game::DiscordFrame {

namespace {

// Shifts make the byte order independent of the machine: 65,536 is written as 00 00 01 00.
void PutLittle(std::byte* to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFU);
}

std::uint32_t GetLittle(const std::byte* from) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::to_integer<std::uint32_t>(from[i]) << (8 * i);
  return value;
}

}  // namespace

std::optional<std::vector<std::byte>> Encode(std::int32_t opcode, std::string_view json) {
  if (opcode < 0 || opcode > static_cast<std::int32_t>(Opcode::Pong)) return std::nullopt;
  if (json.size() > MaxPayloadBytes) return std::nullopt;
  std::vector<std::byte> frame(HeaderBytes + json.size());
  PutLittle(frame.data(), static_cast<std::uint32_t>(opcode));
  PutLittle(frame.data() + 4, static_cast<std::uint32_t>(json.size()));
  if (!json.empty()) std::memcpy(frame.data() + HeaderBytes, json.data(), json.size());
  return frame;
}

Decoded TryDecode(std::span<const std::byte> buffer, Opcode& opcode, std::string& json,
                  std::size_t& consumed) {
  if (buffer.size() < HeaderBytes) return Decoded::NeedMore;
  const std::uint32_t code = GetLittle(buffer.data());
  // Read as signed, as the pipe's peers write it: a negative length is refused.
  const auto length = static_cast<std::int32_t>(GetLittle(buffer.data() + 4));
  // Checked before waiting for the payload, so a bad head is refused at once rather than answered
  // with NeedMore.
  if (code > static_cast<std::uint32_t>(Opcode::Pong) || length < 0 ||
      static_cast<std::size_t>(length) > MaxPayloadBytes)
    return Decoded::Invalid;
  const std::size_t size = HeaderBytes + static_cast<std::size_t>(length);
  if (buffer.size() < size) return Decoded::NeedMore;
  // The outputs are written only from here on; after NeedMore or Invalid they keep the caller's
  // values.
  opcode = static_cast<Opcode>(code);
  json.assign(reinterpret_cast<const char*>(buffer.data() + HeaderBytes),
              static_cast<std::size_t>(length));
  consumed = size;
  return Decoded::Ok;
}

}  // namespace game::DiscordFrame
