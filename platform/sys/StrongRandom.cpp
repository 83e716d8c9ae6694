/*
 * Fills the span from OpenSSL's generator piece by piece, turning a failure into SysError.
 */
#include "platform/sys/StrongRandom.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/sys/SysError.h"

namespace platform {

void RandomBytes(std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // RAND_bytes takes its length as an int, so a longer span is filled in several calls.
    const std::size_t piece = std::min<std::size_t>(bytes.size(), INT_MAX);
    if (RAND_bytes(bytes.data(), static_cast<int>(piece)) != 1) {
      const char* reason = ERR_reason_error_string(ERR_get_error());
      throw SysError("the strong random generator failed: " +
                         std::string(reason != nullptr ? reason : "no reason given"),
                     std::make_error_code(std::errc::io_error));
    }
    bytes = bytes.subspan(piece);
  }
}

}  // namespace platform
