/*
 * Issues and checks signed, expiring player tokens and extracts them from an authorization header
 * value. SignAccessToken computes its MAC over the encoded body text, and VerifyAccessToken
 * repeats that on the received text before decoding it. Both sides need the same key.
 */
#include "platform/online/wire/AccessToken.h"

#include "platform/sys/Json.h"

namespace platform::online::wire {

bool IsValidPlayerId(std::string_view id) noexcept {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id)
    if (c <= ' ' || c > '~') return false;
  return true;
}

std::string SignAccessToken(const Digest& key, std::string_view playerId,
                            std::int64_t expiresUnixSeconds) {
  // The id is not checked here, so pass one that IsValidPlayerId accepts; verification refuses
  // others.
  platform::Json claims = platform::Json::object();
  claims["sub"] = std::string(playerId);
  claims["exp"] = expiresUnixSeconds;
  const std::string body = ToBase64Url(AsBytes(platform::WriteJson(claims, JsonStyle::Compact)));
  const Digest mac = HmacSha256(key, AsBytes(body));
  return body + "." + ToBase64Url(mac);
}

std::optional<TokenClaims> VerifyAccessToken(const Digest& key, std::string_view token,
                                             std::int64_t nowUnixSeconds) {
  if (token.size() > 512) return std::nullopt;
  const auto dot = token.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view body = token.substr(0, dot);
  const auto mac = FromBase64Url(token.substr(dot + 1));
  if (!mac) return std::nullopt;
  const Digest expected = HmacSha256(key, AsBytes(body));
  // The MAC is compared before the body is decoded, so the JSON parser sees only text signed with
  // the key.
  if (!SameBytes(*mac, expected)) return std::nullopt;
  const auto decoded = FromBase64Url(body);
  if (!decoded) return std::nullopt;
  const auto claims = platform::ParseJson(
      std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size()));
  if (!claims || !claims->is_object()) return std::nullopt;
  const auto sub = claims->find("sub");
  const auto exp = claims->find("exp");
  if (sub == claims->end() || !sub->is_string() || exp == claims->end() ||
      !exp->is_number_integer())
    return std::nullopt;
  TokenClaims result{sub->get<std::string>(), exp->get<std::int64_t>()};
  // A token is already expired in its own expiry second: one with exp 1000 passes at 999 and fails
  // at 1000.
  if (!IsValidPlayerId(result.PlayerId) || result.ExpiresUnixSeconds <= nowUnixSeconds)
    return std::nullopt;
  return result;
}

std::string_view BearerToken(std::string_view authorization) noexcept {
  constexpr std::string_view Prefix = "Bearer ";
  // The prefix match is case-sensitive, and a prefix with nothing after it gives an empty result.
  if (authorization.size() <= Prefix.size() || authorization.substr(0, Prefix.size()) != Prefix)
    return {};
  return authorization.substr(Prefix.size());
}

}  // namespace platform::online::wire
