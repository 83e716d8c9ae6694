/*
 * Computes checksums with zlib's crc32_z, which takes a size_t length; a fresh one starts from 0.
 */
#include "platform/sys/Crc32.h"

#include <zlib.h>

namespace platform {

std::uint32_t Crc32(ByteSpan bytes) noexcept { return Crc32(0, bytes); }

std::uint32_t Crc32(std::uint32_t crc, ByteSpan bytes) noexcept {
  return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

}  // namespace platform
