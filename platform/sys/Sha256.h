#pragma once
// SHA-256 (FIPS 180-4) through OpenSSL's libcrypto, whole or in pieces.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/sys/Bytes.h"

namespace platform {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(ByteSpan bytes);
  // The digest of everything given so far; the hash then starts over.
  Digest Final();

  static Digest Of(ByteSpan bytes);

 private:
  struct Context;
  std::unique_ptr<Context> _context;
};

}  // namespace platform
