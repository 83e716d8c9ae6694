#pragma once
// The game's party backend: signs the player in, creates a private party
// session or joins one by its code through the session service, lets the
// service start a relay wire as the session's network, and leaves the session
// at the end. A host publishes its connection version as the session
// property "velmora_version"; a guest reads it back.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/PartyTransport.h"
#include "net/transport/UtpWire.h"
#include "platform/online/SessionService.h"

namespace net {

class RelayBackend final : public IPartyBackend, public ILeavableBackend, public IVersionedBackend {
 public:
  static constexpr std::string_view VersionProperty = "velmora_version";
  static constexpr std::string_view SessionKeyPrefix = "Velmora.ServiceSession.";

  RelayBackend() = default;
  ~RelayBackend() override { Dispose(); }

  IPartyWire* Wire() const override { return _wire.get(); }
  UtpWire* RelayWire() const noexcept { return _wire.get(); }
  void SignInAsync(PartyDone done) override;
  void HostAsync(int maxPlayers, PartyWireDone done) override;
  void JoinAsync(const std::string& joinCode, PartyWireDone done) override;
  void Dispose() override;
  void LeaveAsync(PartyDone done) override;
  // Drops the network but stays a member, so a later join by the same code
  // reconnects to this session.
  void DisconnectForRecovery();

  const std::string& Version() const override { return _version; }
  void SetVersion(std::string version) override { _version = std::move(version); }
  std::optional<std::string> HostVersion() const override { return _hostVersion; }

  // "Velmora.ServiceSession." + player id + "." + the code trimmed and upper-cased.
  static std::string SessionKey(const std::string& playerId, const std::string& joinCode);

  // Reconnects to `remembered` while it is still one of the memberships, else
  // joins; a failed reconnect is not retried as a join.
  using SessionDone = std::function<void(platform::Async<platform::online::SessionHandle>)>;
  static void JoinOrReconnectAsync(
      const std::optional<std::string>& remembered,
      std::function<platform::Async<std::vector<std::string>>()> memberships,
      std::function<platform::Async<platform::online::SessionHandle>(const std::string&)> reconnect,
      std::function<platform::Async<platform::online::SessionHandle>()> join, SessionDone done);

  static std::optional<std::string> ProfileFrom(std::span<const std::string> args);

 private:
  // The backend a host's or join's session call ended for, or null once `done` has heard why
  // there is none: released while it `doing`, or the call failed.
  static RelayBackend* Settled(const std::weak_ptr<RelayBackend*>& alive,
                               const platform::Async<platform::online::SessionHandle>& ended,
                               const PartyWireDone& done, const char* doing);

  std::unique_ptr<UtpWire> _wire;
  std::optional<platform::online::SessionHandle> _session;
  bool _disposed = false;
  std::string _version;
  std::optional<std::string> _hostVersion;
  std::shared_ptr<RelayBackend*> _self = std::make_shared<RelayBackend*>(this);
};

// "Code: message", the form every party failure text takes; "no reason given"
// for none.
std::string DescribeFailure(const std::optional<platform::AsyncFailure>& failure);

}  // namespace net
