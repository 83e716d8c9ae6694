#pragma once
// Whether two machines may play together: the refusal text of a version
// mismatch, and the lockstep listening frame a joiner sends first (its
// admission version and, optionally, its join identity).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/ids/ClassId.h"

namespace net {

// The join identity's byte form: the auth id's UTF-8 length in one byte,
// its bytes, then the class in one byte.
namespace JoinEnvelope {

inline constexpr int MaxAuthIdBytes = 64;

struct Identity {
  std::optional<std::string> AuthId;  // UTF-8; none for no id
  sim::ClassId Class{};
};

int IdentityBytes(const std::optional<std::string>& authId);
void WriteIdentity(const Identity& identity, std::span<std::uint8_t> buffer, int& offset);
// False, with an empty identity, unless the whole identity lies within
// length and its class is defined.
bool TryReadIdentity(std::span<const std::uint8_t> data, int offset, int length,
                     Identity& identity);

}  // namespace JoinEnvelope

namespace PartyVersion {

inline constexpr std::string_view SessionKey = "velmora_version";
inline constexpr int MaxBytes = 32;
inline constexpr std::uint8_t ListeningFrameKind = 10;

// None when the versions are equal (two missing ones are), else the text.
std::optional<std::string> Refusal(const std::optional<std::string>& hostVersion,
                                   const std::optional<std::string>& localVersion);
std::vector<std::uint8_t> ListeningFrame(std::string_view version);
std::vector<std::uint8_t> ListeningFrame(std::string_view version,
                                         const JoinEnvelope::Identity& identity);
// The readers never fail on received bytes.
std::optional<std::string> ReadListening(std::span<const std::uint8_t> data, int length);
bool TryReadIdentity(std::span<const std::uint8_t> data, int length,
                     JoinEnvelope::Identity& identity);

}  // namespace PartyVersion

}  // namespace net
