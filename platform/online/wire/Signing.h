#pragma once

// HMAC-SHA256 and the base64url text that carries signed bytes in JSON and headers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Bytes.h"
#include "platform/sys/Sha256.h"

namespace platform::online::wire {

using Digest = platform::Sha256::Digest;

Digest HmacSha256(ByteSpan key, ByteSpan message);
// A key of its own for each use of one server secret.
Digest DeriveKey(ByteSpan secret, std::string_view purpose);
// Compares without an early exit, so a forger learns nothing from the time taken.
bool SameBytes(ByteSpan a, ByteSpan b) noexcept;

std::string ToBase64Url(ByteSpan bytes);
std::optional<std::vector<std::uint8_t>> FromBase64Url(std::string_view text);

}  // namespace platform::online::wire
