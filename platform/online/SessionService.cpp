/*
 * Runs the session requests and, for those that yield a seat, brings up the caller's network
 * before reporting success. Each request passes through Call, which obtains a fresh token first;
 * create, join and reconnect share Open, which reads the reply, builds the relay configuration and
 * waits for the handler to start. Continuations that need this service hold a weak pointer to its
 * _self cell, so they can tell when it has been destroyed.
 */
#include "platform/online/SessionService.h"

namespace platform::online {

namespace {

const ServiceError Gone{"Cancelled", "the session service was shut down"};

template <typename T>
Async<T> FailureOf(const ServiceResponse& response) {
  return Async<T>::Failed(ServiceHttp::FailureOf(response));
}

}  // namespace

std::optional<std::string> SessionHandle::Property(const std::string& name) const {
  const auto found = Properties.find(name);
  return found == Properties.end() ? std::nullopt : std::optional<std::string>(found->second);
}

Async<ServiceResponse> SessionService::Call(std::string method, std::string path,
                                            std::string body) {
  if (!_auth.IsSignedIn() || _auth.Http() == nullptr) {
    // Stands in for the service's own 401 with the same JSON error body, so callers handle it
    // through FailureOf like any other refusal and end with "NotSignedIn".
    ServiceResponse response;
    response.Status = 401;
    response.Body = wire::Write(wire::ErrorReply{"NotSignedIn", "sign in first"});
    return Async<ServiceResponse>::Succeeded(std::move(response));
  }
  // The token may take several frames to renew, so the request's strings are moved into the
  // continuation rather than referenced.
  return _auth.FreshAccessToken().Then([alive = std::weak_ptr(_self), method = std::move(method),
                                        path = std::move(path),
                                        body = std::move(body)](const std::string& token) {
    // Locking keeps only the small cell holding the service pointer, not the service itself. A
    // cell that is gone means the service is too, and the HTTP client is checked again because
    // time has passed since the first check.
    const auto self = alive.lock();
    if (!self || (*self)->_auth.Http() == nullptr) return Async<ServiceResponse>::Failed(Gone);
    return (*self)->_auth.Http()->Call(method, path, body, token);
  });
}

Async<SessionHandle> SessionService::Open(const std::string& path, const std::string& body,
                                          INetworkHandler* network, bool resumed) {
  return Call("POST", path, body)
      .Then([alive = std::weak_ptr(_self), network, resumed](const ServiceResponse& response) {
        if (response.Status != 200) return FailureOf<SessionHandle>(response);
        std::string reason;
        auto reply = wire::ReadSessionReply(response.Body, reason);
        if (!reply) return Async<SessionHandle>::Failed({"BadResponse", reason});
        // The allocation must decode to exactly AllocationBytes; a reply that fails this ends the
        // call before any handler is started.
        auto allocation = wire::FromBase64Url(reply->Relay.Allocation);
        if (!allocation || allocation->size() != wire::AllocationBytes)
          return Async<SessionHandle>::Failed(
              {"BadResponse", "the relay allocation is out of shape"});
        SessionHandle handle;
        handle.Id = reply->Id;
        handle.Code = reply->Code;
        handle.IsHost = reply->Relay.IsHost;
        // When a property name is repeated, the last value wins.
        for (auto& property : reply->Properties) handle.Properties[property.Name] = property.Value;
        // Without a handler the seat is still taken, and the caller gets the handle with no
        // network started.
        if (network == nullptr) return Async<SessionHandle>::Succeeded(std::move(handle));
        NetworkConfiguration configuration;
        configuration.Role = handle.IsHost ? NetworkRole::Host : NetworkRole::Client;
        configuration.Relay = {reply->Relay.Host, reply->Relay.Port, std::move(*allocation),
                               handle.IsHost};
        const auto started = network->StartAsync(configuration);
        AsyncSource<SessionHandle> source;
        // The handle and source are captured by value because a handler may finish many frames
        // after this function has returned.
        started.OnEnd([alive, resumed, handle, source](const Async<Unit>& ended) {
          if (ended.IsSucceeded()) {
            source.Succeed(handle, AsyncResume::Now);
            return;
          }
          // The handler's own code is replaced by "NetworkStartFailed" so that callers see one
          // code; its message is kept.
          const ServiceError failed{"NetworkStartFailed", ended.Failure().Message};
          // For a new seat, the failure is reported only after the leave request has ended, and it
          // is the start failure whether or not leaving worked. With the service gone, no leave
          // can be sent and the failure is reported at once.
          const auto self = alive.lock();
          // A new seat nobody can reach would only hold a place; a resumed one stays the player's.
          if (resumed || !self) {
            source.Fail(failed, AsyncResume::Now);
            return;
          }
          (*self)->LeaveSession(handle).OnEnd(
              [source, failed](const Async<Unit>&) { source.Fail(failed, AsyncResume::Now); });
        });
        return source.Operation();
      });
}

Async<SessionHandle> SessionService::CreateSession(const SessionOptions& options) {
  wire::CreateSessionBody body{options.MaxPlayers, options.IsPrivate, options.Properties};
  return Open("/v1/sessions", wire::Write(body), options.Network, false);
}

Async<SessionHandle> SessionService::JoinSessionByCode(const std::string& code,
                                                       const JoinOptions& options) {
  return Open("/v1/sessions/join", wire::Write(wire::JoinBody{code}), options.Network, false);
}

Async<std::vector<std::string>> SessionService::GetJoinedSessionIds() {
  // The empty body is never sent, since ServiceHttp::Call attaches one only to methods other than
  // GET.
  return Call("GET", "/v1/memberships", {}).Then([](const ServiceResponse& response) {
    if (response.Status != 200) return FailureOf<std::vector<std::string>>(response);
    std::string reason;
    auto reply = wire::ReadMembershipsReply(response.Body, reason);
    if (!reply) return Async<std::vector<std::string>>::Failed({"BadResponse", reason});
    return Async<std::vector<std::string>>::Succeeded(std::move(reply->Sessions));
  });
}

Async<SessionHandle> SessionService::ReconnectToSession(const std::string& id,
                                                        const JoinOptions& options) {
  // The id goes into the path, so only the service's own shape is sent.
  if (!wire::IsValidSessionId(id))
    return Async<SessionHandle>::Failed(
        {std::string(wire::Errors::SessionNotFound), "a session id is 32 hex digits"});
  // Passing true marks the seat as resumed, so Open does not leave the session if the network
  // fails to start.
  return Open("/v1/sessions/" + id + "/reconnect", "{}", options.Network, true);
}

Async<Unit> SessionService::LeaveSession(const SessionHandle& session) {
  // The id becomes part of the path here too, and a default-made handle has an empty one.
  if (!wire::IsValidSessionId(session.Id))
    return Async<Unit>::Failed({std::string(wire::Errors::SessionNotFound), "no such session"});
  return Call("POST", "/v1/sessions/" + session.Id + "/leave", "{}")
      .Then([](const ServiceResponse& response) {
        if (response.Status != 200) return FailureOf<Unit>(response);
        return Async<Unit>::Succeeded({});
      });
}

}  // namespace platform::online
