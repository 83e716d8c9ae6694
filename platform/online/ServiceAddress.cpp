/*
 * Reads the party service address and the player profile from the command line, and parses and
 * prints such addresses. PartyServiceFrom hands back raw text; ParseServiceAddress then checks
 * scheme, host characters, port and the loopback rule in that order, and fills the reason only on
 * failure. The functions keep no state between calls.
 */
#include "platform/online/ServiceAddress.h"

namespace platform::online {

namespace {

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 1, digits = 0;
  for (const char c : host.substr(4)) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

// A name or an IPv4 address of letters, digits, '.', '-' and '_'; in
// brackets, an IPv6 address of hex digits, ':' and '.'. Nothing else may
// reach the request line or its Host header.
bool IsPlainHost(std::string_view host, bool bracketed) {
  if (host.empty()) return false;
  bool colon = false;
  for (const char c : host) {
    const bool digit = c >= '0' && c <= '9';
    const bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    colon = colon || c == ':';
    if (bracketed ? !(hex || c == ':' || c == '.')
                  : !(digit || letter || c == '.' || c == '-' || c == '_'))
      return false;
  }
  return !bracketed || colon;
}

}  // namespace

std::string ServiceAddress::Text() const {
  const bool six = Host.find(':') != std::string::npos;
  return std::string(Secure ? "https://" : "http://") + (six ? "[" + Host + "]" : Host) + ":" +
         std::to_string(Port);
}

std::optional<ServiceAddress> ParseServiceAddress(std::string_view text, std::string& reason) {
  ServiceAddress address;
  if (text.substr(0, 7) == "http://") {
    text.remove_prefix(7);
  } else if (text.substr(0, 8) == "https://") {
    address.Secure = true;
    text.remove_prefix(8);
  } else {
    reason = "the party service address must start with http:// or https://";
    return std::nullopt;
  }
  // One trailing slash is dropped; a longer path stays in the text and fails the host or port
  // checks below.
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  std::string_view port;
  const bool bracketed = !text.empty() && text.front() == '[';
  if (bracketed) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) {
      reason = "unclosed [ in the party service address";
      return std::nullopt;
    }
    address.Host = std::string(text.substr(1, close - 1));
    const auto rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        reason = "unexpected text after the host";
        return std::nullopt;
      }
      port = rest.substr(1);
    }
  } else {
    // Splits at the first colon, so an unbracketed "::1" leaves an empty host, which IsPlainHost
    // refuses.
    const auto colon = text.find(':');
    address.Host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) port = text.substr(colon + 1);
  }
  if (!IsPlainHost(address.Host, bracketed)) {
    reason = "the party service address names no plain host";
    return std::nullopt;
  }
  std::uint32_t number = address.Secure ? 443 : 80;
  if (!port.empty()) {
    number = 0;
    for (const char c : port) {
      if (c < '0' || c > '9') {
        reason = "the party service port is not a number";
        return std::nullopt;
      }
      // Past five digits the port is out of range whatever follows.
      if (number <= 65535) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  // Refuses "0" and "70000" alike. Digits stop being added once the number passes 65535, so it
  // stays below 655360 and cannot wrap in 32 bits.
  if (number == 0 || number > 65535) {
    reason = "the party service port is out of range";
    return std::nullopt;
  }
  address.Port = static_cast<std::uint16_t>(number);
  if (!address.Secure && !IsLoopbackHost(address.Host)) {
    reason = "plain http:// is accepted for a loopback host only; use https:// for " + address.Host;
    return std::nullopt;
  }
  return address;
}

std::string PartyServiceFrom(std::span<const std::string> args) {
  // The bound leaves out the last argument, so an option with no value after it is ignored. The
  // value is returned unchecked.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-velmora-party-service") return args[i + 1];
  return std::string(DefaultPartyService);
}

bool IsValidProfile(std::string_view profile) noexcept {
  if (profile.empty() || profile.size() > 30) return false;
  for (const char c : profile)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

std::optional<std::string> ProfileFrom(std::span<const std::string> args) {
  // An invalid value gives the same nullopt as no option at all, so a caller cannot tell the two
  // apart from the result.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-profile")
      return IsValidProfile(args[i + 1]) ? std::optional<std::string>(args[i + 1]) : std::nullopt;
  return std::nullopt;
}

}  // namespace platform::online
