#pragma once
// The host's answer to a hello: a seat (claimed, resumed or already held)
// with a freshly captured welcome, or a refusal carrying only its status. A
// hello from another build is refused before the seat table is touched.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/authority/AuthorityGameAdmission.h"
#include "net/authority/host/AuthoritySeatTable.h"

namespace net {

class AuthorityGameHostSession;

class AuthorityGameAdmissionHost {
 public:
  // ArgumentNullException("session") without a session; the codec throws
  // for a bad product version.
  AuthorityGameAdmissionHost(AuthorityGameHostSession* session, std::string_view productVersion);

  // True when `reply` holds a welcome of `written` bytes to send back.
  bool TryHandle(const AuthoritySeatWire& authenticatedWire, std::span<const std::uint8_t> hello,
                 int length, std::span<std::uint8_t> reply, int& written,
                 AuthoritySeatBinding& binding);

  const AuthorityGameAdmissionCodec& Codec() const noexcept { return _codec; }

 private:
  AuthorityGameHostSession* _session;
  AuthorityGameAdmissionCodec _codec;
  std::array<std::uint8_t, 32> _claim{};
  AuthorityGameWelcome _welcome;
};

}  // namespace net
