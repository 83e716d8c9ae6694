#pragma once

// The multiplayer session service: private sessions created and joined by a
// code, the player's memberships, reconnecting by id and leaving. On create,
// join and reconnect it starts the caller's network handler with the relay
// configuration, and the call fails when that start fails (a new seat is then
// given back; a reconnected one is kept). Every call answers an operation that
// ends once the service has answered (polled through the sign-in service).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/online/Authentication.h"
#include "platform/online/TransportDriver.h"
#include "platform/online/wire/Bodies.h"

namespace platform::online {

enum class NetworkType : std::uint8_t { None = 0, Relay = 1 };
enum class NetworkRole : std::uint8_t { Host = 0, Client = 1 };

struct NetworkConfiguration {
  NetworkType Type = NetworkType::Relay;
  NetworkRole Role = NetworkRole::Client;
  RelayServerData Relay;
};

class INetworkHandler {
 public:
  virtual ~INetworkHandler() = default;
  // False with a reason when the network could not be started.
  virtual bool Start(const NetworkConfiguration& configuration, std::string& failure) = 0;
  // What the service waits on: a network that connects over frames ends the
  // operation once it is usable. By default, Start at once.
  virtual Async<Unit> StartAsync(const NetworkConfiguration& configuration) {
    std::string failure;
    if (Start(configuration, failure)) return Async<Unit>::Succeeded({});
    return Async<Unit>::Failed({"NetworkStartFailed", failure});
  }
  virtual void Stop() = 0;
};

struct SessionOptions {
  int MaxPlayers = 4;
  bool IsPrivate = true;
  std::vector<wire::SessionProperty> Properties;
  INetworkHandler* Network = nullptr;
};

struct JoinOptions {
  INetworkHandler* Network = nullptr;
};

struct SessionHandle {
  std::string Id;
  std::string Code;
  bool IsHost = false;
  std::map<std::string, std::string> Properties;
  std::optional<std::string> Property(const std::string& name) const;
};

class SessionService {
 public:
  explicit SessionService(AuthenticationService& authentication) : _auth(authentication) {}
  SessionService(const SessionService&) = delete;
  SessionService& operator=(const SessionService&) = delete;

  // The network handler must outlive the operation.
  Async<SessionHandle> CreateSession(const SessionOptions& options);
  Async<SessionHandle> JoinSessionByCode(const std::string& code, const JoinOptions& options);
  Async<std::vector<std::string>> GetJoinedSessionIds();
  Async<SessionHandle> ReconnectToSession(const std::string& id, const JoinOptions& options);
  Async<Unit> LeaveSession(const SessionHandle& session);

 private:
  Async<SessionHandle> Open(const std::string& path, const std::string& body,
                            INetworkHandler* network, bool resumed);
  Async<ServiceResponse> Call(std::string method, std::string path, std::string body);

  AuthenticationService& _auth;
  // Continuations reach this service only while it lives.
  std::shared_ptr<SessionService*> _self = std::make_shared<SessionService*>(this);
};

}  // namespace platform::online
