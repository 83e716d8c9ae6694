/*
 * Turns three bytes into four characters of six bits each and back, through a 24-bit number per
 * group. The decoder is strict, so a byte string has one accepted text.
 */
#include "platform/sys/Base64.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for a character outside the alphabet, '=' included, so misplaced padding fails as a bad
// character.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16) |
                            (std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8) |
                            std::uint32_t{static_cast<std::uint8_t>(bytes[i + 2])};
    for (int k = 3; k >= 0; --k) out += Alphabet[(n >> (6 * k)) & 63U];
  }
  const std::size_t left = bytes.size() - i;
  // One byte left gives two characters and "==", two give three and "=": "M" becomes "TQ==".
  if (left > 0) {
    std::uint32_t n = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
    if (left == 2) n |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
    out += Alphabet[(n >> 18) & 63U];
    out += Alphabet[(n >> 12) & 63U];
    out += left == 2 ? Alphabet[(n >> 6) & 63U] : '=';
    out += '=';
  }
  return out;
}

// "TQ==" gives "M", but "TR==" is refused because its spare bits are not zero. Empty text gives an
// empty string, not none.
std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding still shifts n, so the bytes stay at the same bit positions as in a full group.
      if (c == '=' && last && k >= 2) {
        ++pad;
        n <<= 6;
        continue;
      }
      const int sextet = SextetOf(c);
      if (sextet < 0 || pad > 0) return std::nullopt;
      n = (n << 6) | static_cast<std::uint32_t>(sextet);
    }
    // An encoder leaves the bits past the last byte zero.
    if ((pad == 1 && (n & 0xffU) != 0) || (pad == 2 && (n & 0xffffU) != 0)) return std::nullopt;
    out += static_cast<char>((n >> 16) & 0xffU);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xffU);
    if (pad < 1) out += static_cast<char>(n & 0xffU);
  }
  return out;
}

}  // namespace platform
