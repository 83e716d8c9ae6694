/*
 * Turns the bytes of a hello into the bytes of a reply. The codec parses the hello into `_claim`,
 * the session is asked for a seat, and either a captured welcome or a refusal is written. `_claim`
 * and `_welcome` are members reused from call to call, so every answer must overwrite what the
 * last one left. A refusal is still a reply and returns true; false means there is nothing to
 * send.
 */
#include "net/authority/host/AuthorityGameAdmissionHost.h"

#include "net/authority/host/AuthorityGameHostSession.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

// Reached only for results past Resumed; one without a status of its own is reported as
// IdentityConflict.
AuthorityGameWelcomeStatus RefusalOf(AuthoritySeatAdmission admission) noexcept {
  switch (admission) {
    case AuthoritySeatAdmission::Full:
      return AuthorityGameWelcomeStatus::Full;
    case AuthoritySeatAdmission::GenerationExhausted:
      return AuthorityGameWelcomeStatus::GenerationExhausted;
    case AuthoritySeatAdmission::JoinUnavailable:
      return AuthorityGameWelcomeStatus::JoinUnavailable;
    default:
      return AuthorityGameWelcomeStatus::IdentityConflict;
  }
}

}  // namespace

AuthorityGameAdmissionHost::AuthorityGameAdmissionHost(AuthorityGameHostSession* session,
                                                       std::string_view productVersion)
    : _session(session), _codec(productVersion) {
  if (session == nullptr) throw sim::ArgumentNullException("session");
}

bool AuthorityGameAdmissionHost::TryHandle(const AuthoritySeatWire& authenticatedWire,
                                           std::span<const std::uint8_t> hello, int length,
                                           std::span<std::uint8_t> reply, int& written,
                                           AuthoritySeatBinding& binding) {
  written = 0;
  binding = {};
  std::int32_t request = 0;
  bool compatible = false;
  if (!authenticatedWire.Valid() ||
      reply.size() < static_cast<std::size_t>(AuthorityGameAdmissionCodec::WelcomeBytes) ||
      !_codec.TryReadHello(hello, length, _claim, request, compatible))
    return false;
  AuthorityGameWelcomeStatus status = AuthorityGameWelcomeStatus::VersionMismatch;
  if (compatible) {
    const AuthoritySeatAdmission admission =
        _session->ClaimGuest(_claim, authenticatedWire, binding);
    // Relies on the enum's order: the successes end at Resumed and the refusals follow.
    if (admission <= AuthoritySeatAdmission::Resumed) {
      // The seat is already held here, so a failed capture throws instead of answering with a
      // refusal.
      if (!_session->TryCaptureWelcome(authenticatedWire, request, _welcome))
        throw sim::InvalidOperationException("Claimed seat lost during admission");
      written = _codec.WriteWelcome(_welcome, reply);
      return written > 0;
    }
    status = RefusalOf(admission);
  }
  // Cleared first, or the seat and roster of an earlier accepted welcome would go out with the
  // refusal.
  _welcome = {};
  _welcome.Request = request;
  _welcome.Session = _session->SessionId();
  _welcome.Status = status;
  written = _codec.WriteWelcome(_welcome, reply);
  return written > 0;
}

}  // namespace net
