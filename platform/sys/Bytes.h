#pragma once
// Byte views shared by the digests, compression and files, and the lower-case
// hex form that digests and ids are written in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan AsBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Two lower-case hex digits per byte, in order.
std::string ToHex(ByteSpan bytes);

}  // namespace platform
