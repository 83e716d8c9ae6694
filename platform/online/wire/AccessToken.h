#pragma once

// Bearer tokens: base64url of {"sub": player id, "exp": Unix seconds}, a dot,
// and base64url of its HMAC-SHA256 under the token key. Any role holding the
// key checks one without a database.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/wire/Signing.h"

namespace platform::online::wire {

inline constexpr std::string_view TokenPurpose = "velmora access token";
inline constexpr std::string_view PlayerIdPurpose = "velmora player id";
inline constexpr std::string_view AllocationPurpose = "velmora relay allocation";

// 1 to 64 printable ASCII characters, no space.
bool IsValidPlayerId(std::string_view id) noexcept;

std::string SignAccessToken(const Digest& key, std::string_view playerId,
                            std::int64_t expiresUnixSeconds);

struct TokenClaims {
  std::string PlayerId;
  std::int64_t ExpiresUnixSeconds = 0;
};
// nullopt for a forged, malformed or expired token.
std::optional<TokenClaims> VerifyAccessToken(const Digest& key, std::string_view token,
                                             std::int64_t nowUnixSeconds);

// "Bearer <token>" → the token, else empty.
std::string_view BearerToken(std::string_view authorization) noexcept;

}  // namespace platform::online::wire
