#pragma once

// Where the party's services are, and the command-line options that say so.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::online {

// Used when no "-velmora-party-service" option is given.
inline constexpr std::string_view DefaultPartyService = "http://127.0.0.1:7780";

struct ServiceAddress {
  bool Secure = false;  // https
  std::string Host;
  std::uint16_t Port = 0;
  std::string Text() const;
};

// "http://HOST:PORT" for a loopback host only (a token never crosses a network
// in the clear), "https://HOST[:PORT]" for any; nullopt and a reason otherwise.
std::optional<ServiceAddress> ParseServiceAddress(std::string_view text, std::string& reason);

// The text after the first "-velmora-party-service", else the default.
std::string PartyServiceFrom(std::span<const std::string> args);

// The value after the first "-profile" when it is 1 to 30 letters, digits, "_"
// or "-"; else nullopt (later "-profile" options are not considered).
std::optional<std::string> ProfileFrom(std::span<const std::string> args);
bool IsValidProfile(std::string_view profile) noexcept;

}  // namespace platform::online
