#pragma once
// CRC-32 with the ISO-HDLC polynomial (reflected 0xEDB88320, initial and final
// xor 0xFFFFFFFF), as zlib's crc32 computes it: "123456789" gives 0xCBF43926.
#include <cstdint>

#include "platform/sys/Bytes.h"

namespace platform {

std::uint32_t Crc32(ByteSpan bytes) noexcept;

// Continues a checksum: Crc32(Crc32(a), b) == Crc32(a followed by b).
std::uint32_t Crc32(std::uint32_t crc, ByteSpan bytes) noexcept;

}  // namespace platform
