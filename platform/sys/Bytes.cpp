/*
 * Writes each byte as two digits, high half first, so 0x0A keeps its leading zero: "0a".
 */
#include "platform/sys/Bytes.h"

namespace platform {

std::string ToHex(ByteSpan bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = Digits[bytes[i] >> 4];
    text[2 * i + 1] = Digits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace platform
