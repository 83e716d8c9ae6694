#include "platform/online/SessionService.h"

namespace platform::online {

std::optional<std::string> SessionHandle::Property(const std::string& name) const {
  const auto found = Properties.find(name);
  return found == Properties.end() ? std::nullopt : std::optional<std::string>(found->second);
}

ServiceResponse SessionService::Call(const char* method, const std::string& path,
                                     const std::string& body) {
  if (!_auth.IsSignedIn() || _auth.Http() == nullptr) {
    ServiceResponse response;
    response.Status = 401;
    response.Body = wire::Write(wire::ErrorReply{"NotSignedIn", "sign in first"});
    return response;
  }
  const std::string token = _auth.AccessToken();
  return _auth.Http()->Call(method, path, body, token);
}

Outcome<SessionHandle> SessionService::Open(const std::string& path, const std::string& body,
                                            INetworkHandler* network, bool resumed) {
  const ServiceResponse response = Call("POST", path, body);
  if (response.Status != 200) return Outcome<SessionHandle>::Fail(ServiceHttp::FailureOf(response));
  std::string reason;
  auto reply = wire::ReadSessionReply(response.Body, reason);
  if (!reply) return Outcome<SessionHandle>::Fail({"BadResponse", reason});
  auto allocation = wire::FromBase64Url(reply->Relay.Allocation);
  if (!allocation || allocation->size() != wire::AllocationBytes)
    return Outcome<SessionHandle>::Fail({"BadResponse", "the relay allocation is out of shape"});
  SessionHandle handle;
  handle.Id = reply->Id;
  handle.Code = reply->Code;
  handle.IsHost = reply->Relay.IsHost;
  for (auto& property : reply->Properties) handle.Properties[property.Name] = property.Value;
  if (network != nullptr) {
    NetworkConfiguration configuration;
    configuration.Role = handle.IsHost ? NetworkRole::Host : NetworkRole::Client;
    configuration.Relay = {reply->Relay.Host, reply->Relay.Port, std::move(*allocation),
                           handle.IsHost};
    std::string failure;
    if (!network->Start(configuration, failure)) {
      // A new seat nobody can reach would only hold a place; a resumed one stays the player's.
      if (!resumed) LeaveSession(handle);
      return Outcome<SessionHandle>::Fail({"NetworkStartFailed", failure});
    }
  }
  return {std::move(handle), {}};
}

Outcome<SessionHandle> SessionService::CreateSession(const SessionOptions& options) {
  wire::CreateSessionBody body{options.MaxPlayers, options.IsPrivate, options.Properties};
  return Open("/v1/sessions", wire::Write(body), options.Network, false);
}

Outcome<SessionHandle> SessionService::JoinSessionByCode(const std::string& code,
                                                         const JoinOptions& options) {
  return Open("/v1/sessions/join", wire::Write(wire::JoinBody{code}), options.Network, false);
}

Outcome<std::vector<std::string>> SessionService::GetJoinedSessionIds() {
  const ServiceResponse response = Call("GET", "/v1/memberships", {});
  if (response.Status != 200)
    return Outcome<std::vector<std::string>>::Fail(ServiceHttp::FailureOf(response));
  std::string reason;
  auto reply = wire::ReadMembershipsReply(response.Body, reason);
  if (!reply) return Outcome<std::vector<std::string>>::Fail({"BadResponse", reason});
  return {std::move(reply->Sessions), {}};
}

Outcome<SessionHandle> SessionService::ReconnectToSession(const std::string& id,
                                                          const JoinOptions& options) {
  // The id goes into the path, so only the service's own shape is sent.
  if (!wire::IsValidSessionId(id))
    return Outcome<SessionHandle>::Fail(
        {std::string(wire::Errors::SessionNotFound), "a session id is 32 hex digits"});
  return Open("/v1/sessions/" + id + "/reconnect", "{}", options.Network, true);
}

Outcome<bool> SessionService::LeaveSession(const SessionHandle& session) {
  if (!wire::IsValidSessionId(session.Id))
    return Outcome<bool>::Fail({std::string(wire::Errors::SessionNotFound), "no such session"});
  const ServiceResponse response = Call("POST", "/v1/sessions/" + session.Id + "/leave", "{}");
  if (response.Status != 200) return Outcome<bool>::Fail(ServiceHttp::FailureOf(response));
  return {true, {}};
}

}  // namespace platform::online
