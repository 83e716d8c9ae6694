#pragma once
// Bytes from the system's cryptographically strong generator (OpenSSL's),
// for secrets and ids; never for game state, which has its own seeded one.
#include <cstdint>
#include <span>

namespace platform {

// Fills all of bytes; throws SysError when the generator cannot deliver.
void RandomBytes(std::span<std::uint8_t> bytes);

}  // namespace platform
