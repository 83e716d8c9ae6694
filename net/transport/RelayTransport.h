#pragma once
// What the game holds while it is in a party: a backend and the wire it
// produced, offered to everyone else through the transport contracts. Its two
// connect operations walk a host or a guest through the connect stages and
// answer a result: a live transport, or the stage that failed and why. They
// never fault. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/PartyTransport.h"
#include "platform/core/Async.h"

namespace net {

enum class PartyStage : std::int32_t {
  SignIn = 0,
  CreateSession = 1,
  JoinSession = 2,
  Connect = 3,
  Version = 4
};

std::string_view NameOf(PartyStage stage) noexcept;

class RelayTransport;

struct PartyConnectResult {
  bool Succeeded = false;
  std::shared_ptr<RelayTransport> Transport;
  PartyStage FailedStage = PartyStage::SignIn;
  std::optional<std::string> Reason;

  static PartyConnectResult Success(std::shared_ptr<RelayTransport> transport);
  // A missing or empty reason becomes "no reason given".
  static PartyConnectResult Failure(PartyStage stage, std::optional<std::string> reason);
  std::optional<std::string> JoinCode() const;
  // "party up", or "party failed at {stage}: {reason}".
  std::string Text() const;
};

using PartyConnectDone = std::function<void(PartyConnectResult)>;

class RelayTransport final : public IPartyTransport,
                             public IAuthorityDatagrams,
                             public IPeerRetirement {
 public:
  static constexpr float LeaveTimeoutSeconds = 5.0f;

  // A null backend means a new RelayBackend; no version skips publishing and
  // checking one.
  static void HostAsync(int maxPlayers, std::unique_ptr<IPartyBackend> backend,
                        std::optional<std::string> version, PartyConnectDone done);
  static void JoinAsync(const std::optional<std::string>& joinCode,
                        std::unique_ptr<IPartyBackend> backend, std::optional<std::string> version,
                        PartyConnectDone done);

  RelayTransport(std::unique_ptr<IPartyBackend> backend, IPartyWire* wire);
  ~RelayTransport() override;

  void Dispose() override;
  int LocalId() const override { return _wire->LocalId(); }
  bool IsHost() const override { return _wire->IsHost(); }
  int MaxFrameBytes() const override { return _wire->MaxFrameBytes(); }
  void Send(std::span<const std::uint8_t> data, int length) override { _wire->Send(data, length); }
  void Poll() override { _wire->Poll(); }

  std::optional<std::string> JoinCode() const { return _wire->JoinCode(); }
  bool SendFailed() const { return _wire->SendFailed(); }
  std::optional<std::string> SendFailure() const { return _wire->SendFailure(); }
  void Retire(int transportId) override;
  void FlushSends();
  bool SupportsAuthorityDatagrams() const noexcept { return _datagrams != nullptr; }
  void EnableAuthorityDatagrams() override;
  bool TrySendAuthority(int transportId, std::span<const std::uint8_t> data, int length) override;
  void CopyRoundTrips(std::vector<LinkRoundTrip>& into) const;
  // Leaves the session, waiting at most `deadlineSeconds`; never faults.
  void LeaveAsync(float deadlineSeconds, std::function<void()> done);
  // A guest only, once: drops the network but stays a member of the session.
  void DisconnectForRecovery();
  bool Disposed() const noexcept { return _disposed; }

  static const std::optional<std::string>& SignedInPlayerId();
  static void SetSignedInPlayerId(std::optional<std::string> id);
  static std::optional<std::string> ProfileFrom(std::span<const std::string> args);
  static std::string Describe(const std::optional<platform::AsyncFailure>& failure);

 private:
  static void RunAsync(std::unique_ptr<IPartyBackend> backend, bool host, int maxPlayers,
                       std::optional<std::string> joinCode, std::optional<std::string> version,
                       PartyConnectDone done);

  std::unique_ptr<IPartyBackend> _backend;
  IPartyWire* _wire;
  IAuthorityDatagrams* _datagrams;
  bool _disposed = false;
  int _joinedToken = 0, _leftToken = 0, _receivedToken = 0, _authorityToken = 0;
};

}  // namespace net
