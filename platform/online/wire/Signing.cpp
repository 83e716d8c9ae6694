/*
 * Signs bytes with HMAC-SHA256 and carries them as unpadded base64url text. DeriveKey is built on
 * HmacSha256, and the two base64url functions are exact inverses for every byte string.
 */
#include "platform/online/wire/Signing.h"

#include <array>

namespace platform::online::wire {

Digest HmacSha256(ByteSpan key, ByteSpan message) {
  std::array<std::uint8_t, 64> block{};
  // A key of up to 64 bytes is used as it is, with zeros filling the block; a 65-byte key is first
  // hashed down to 32.
  if (key.size() > block.size()) {
    const Digest folded = platform::Sha256::Of(key);
    std::copy(folded.begin(), folded.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<std::uint8_t, 64> pad{};
  for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
  platform::Sha256 inner;
  inner.Update(pad);
  inner.Update(message);
  const Digest innerDigest = inner.Final();
  for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
  platform::Sha256 outer;
  outer.Update(pad);
  outer.Update(innerDigest);
  return outer.Final();
}

// The purpose is the signed message, so changing its text changes the key and signatures made
// under the old one no longer match.
Digest DeriveKey(ByteSpan secret, std::string_view purpose) {
  return HmacSha256(secret, AsBytes(purpose));
}

bool SameBytes(ByteSpan a, ByteSpan b) noexcept {
  if (a.size() != b.size()) return false;
  std::uint8_t difference = 0;
  // Gathers every difference instead of stopping at the first, so for equal lengths the loop runs
  // in full whatever the contents.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
}  // namespace

std::string ToBase64Url(ByteSpan bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const std::uint8_t byte : bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text.push_back(Alphabet[(buffer >> bits) & 63]);
    }
  }
  // One or two trailing bytes leave 2 or 4 bits, which are padded with zeros on the right: the
  // single byte 0xFF becomes "_w".
  if (bits > 0) text.push_back(Alphabet[(buffer << (6 - bits)) & 63]);
  return text;
}

std::optional<std::vector<std::uint8_t>> FromBase64Url(std::string_view text) {
  // A lone last character carries 6 bits, too few for a byte. Padding with '=' is refused as well,
  // by ValueOf. "_w" decodes to 0xFF, while "_x" leaves a set bit over and fails.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const int value = ValueOf(c);
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  // Leftover bits must be zero, so each byte string has one spelling.
  if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace platform::online::wire
