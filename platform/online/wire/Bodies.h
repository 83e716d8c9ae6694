#pragma once

// The JSON bodies of sign-in and sessions. Each reader takes outside text,
// answers nullopt and a reason for anything out of shape, and never throws.
//
//   POST /v1/signin            {"identity": 64 hex}        → SignInReply
//   POST /v1/token             (bearer)                    → SignInReply (renewed)
//   POST /v1/sessions          (bearer) CreateSessionBody  → SessionReply (host)
//   POST /v1/sessions/join     (bearer) {"code": "ABC123"} → SessionReply (guest)
//   GET  /v1/memberships       (bearer)                    → {"sessions": [id, ...]}
//   POST /v1/sessions/{id}/reconnect  (bearer)             → SessionReply
//   POST /v1/sessions/{id}/leave      (bearer)             → {}
//   GET  /v1/health                                        → {"status": "ok"}
//   any failure: a fixed status and {"error": code name, "message": text}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::online::wire {

inline constexpr std::size_t MaxBodyBytes = 16 * 1024;
inline constexpr std::size_t JoinCodeLength = 6;
inline constexpr std::size_t SessionIdLength = 32;
inline constexpr std::int32_t MinMembers = 2;
inline constexpr std::int32_t MaxMembers = 16;
inline constexpr std::size_t MaxProperties = 16;
inline constexpr std::size_t MaxPropertyName = 64;
inline constexpr std::size_t MaxPropertyValue = 256;

// The service's error-code names.
namespace Errors {
inline constexpr std::string_view InvalidJoinCode = "InvalidJoinCode";
inline constexpr std::string_view SessionNotFound = "SessionNotFound";
inline constexpr std::string_view SessionFull = "SessionFull";
inline constexpr std::string_view SessionConflict = "SessionConflict";
inline constexpr std::string_view SessionLocked = "SessionLocked";
inline constexpr std::string_view SessionDeleted = "SessionDeleted";
inline constexpr std::string_view Unauthorized = "Unauthorized";
inline constexpr std::string_view BadRequest = "BadRequest";
inline constexpr std::string_view NotFound = "NotFound";
inline constexpr std::string_view TooLarge = "TooLarge";
}  // namespace Errors

bool IsValidJoinCode(std::string_view code) noexcept;      // six of A–Z, 0–9
bool IsValidSessionId(std::string_view id) noexcept;       // 32 lower-case hex digits
bool IsValidIdentity(std::string_view identity) noexcept;  // 64 lower-case hex digits

struct SignInBody {
  std::string Identity;
};
struct SignInReply {
  std::string PlayerId;
  std::string AccessToken;
  std::int64_t ExpiresIn = 0;  // seconds
};

enum class Visibility : std::uint8_t { Member = 0, Public = 1 };
struct SessionProperty {
  std::string Name;
  std::string Value;
  Visibility Visible = Visibility::Member;
};
struct CreateSessionBody {
  std::int32_t MaxPlayers = 0;
  bool IsPrivate = true;
  std::vector<SessionProperty> Properties;
};
struct JoinBody {
  std::string Code;
};

struct RelayServerData {
  std::string Host;
  std::uint16_t Port = 0;
  std::string Allocation;  // base64url of the signed allocation
  bool IsHost = false;
};
struct SessionReply {
  std::string Id;
  std::string Code;
  std::vector<SessionProperty> Properties;
  RelayServerData Relay;
};
struct MembershipsReply {
  std::vector<std::string> Sessions;
};
struct ErrorReply {
  std::string Error;
  std::string Message;
};

std::string Write(const SignInBody& body);
std::string Write(const SignInReply& body);
std::string Write(const CreateSessionBody& body);
std::string Write(const JoinBody& body);
std::string Write(const SessionReply& body);
std::string Write(const MembershipsReply& body);
std::string Write(const ErrorReply& body);

std::optional<SignInBody> ReadSignInBody(std::string_view text, std::string& reason);
std::optional<SignInReply> ReadSignInReply(std::string_view text, std::string& reason);
std::optional<CreateSessionBody> ReadCreateSessionBody(std::string_view text, std::string& reason);
std::optional<JoinBody> ReadJoinBody(std::string_view text, std::string& reason);
std::optional<SessionReply> ReadSessionReply(std::string_view text, std::string& reason);
std::optional<MembershipsReply> ReadMembershipsReply(std::string_view text, std::string& reason);
std::optional<ErrorReply> ReadErrorReply(std::string_view text, std::string& reason);

}  // namespace platform::online::wire
