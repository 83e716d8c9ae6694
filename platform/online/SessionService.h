#pragma once

// The multiplayer session service: private sessions created and joined by a
// code, the player's memberships, reconnecting by id and leaving. On create,
// join and reconnect it starts the caller's network handler with the relay
// configuration, and the call fails when that start fails (a new seat is then
// given back; a reconnected one is kept).

#include <map>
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

  Outcome<SessionHandle> CreateSession(const SessionOptions& options);
  Outcome<SessionHandle> JoinSessionByCode(const std::string& code, const JoinOptions& options);
  Outcome<std::vector<std::string>> GetJoinedSessionIds();
  Outcome<SessionHandle> ReconnectToSession(const std::string& id, const JoinOptions& options);
  Outcome<bool> LeaveSession(const SessionHandle& session);

 private:
  Outcome<SessionHandle> Open(const std::string& path, const std::string& body,
                              INetworkHandler* network, bool resumed);
  ServiceResponse Call(const char* method, const std::string& path, const std::string& body);

  AuthenticationService& _auth;
};

}  // namespace platform::online
