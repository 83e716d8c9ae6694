/*
 * Draws 16 bytes from RandomBytes and writes them as hex, two digits a byte.
 */
#include "platform/sys/RandomId.h"

#include <array>
#include <cstdint>

#include "platform/sys/Bytes.h"
#include "platform/sys/StrongRandom.h"

namespace platform {

std::string NewRandomId() {
  std::array<std::uint8_t, 16> bytes{};
  RandomBytes(bytes);
  return ToHex(bytes);
}

}  // namespace platform
