#pragma once
// The party's network: a star of connections through the relay with the host
// at its centre. A guest sends everything to the host; the host hands each
// reliable message to its own roster and forwards it, stamped with the
// sender's id, to every other guest. Authority datagrams are never
// forwarded. It is also the network the session service starts.
//
// Reliable frame (reliable-sequenced pipeline): tag u8, arg i32, payload.
//   1 Assign  host -> new guest, first frame: the guest's id
//   2 Joined  host -> guest: a member is present (0 the host)
//   3 Left    host -> guest: a member is gone
//   16 Data   guest -> host: arg the sender's own id (ignored); host -> guest:
//             arg the id of the member that sent it; payload 0..1024 bytes
// Authority datagram (default pipeline): 17, the sender's id (ignored), 1 to
// 1024 bytes of payload.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/PartyDriver.h"
#include "net/transport/PartyTransport.h"
#include "platform/core/Async.h"
#include "platform/online/SessionService.h"

namespace net {

class UtpWire final : public IPartyWire,
                      public IAuthorityDatagrams,
                      public IPeerRetirement,
                      public platform::online::INetworkHandler {
 public:
  static constexpr std::uint8_t TagAssign = 1;
  static constexpr std::uint8_t TagJoined = 2;
  static constexpr std::uint8_t TagLeft = 3;
  static constexpr std::uint8_t TagData = 16;
  static constexpr std::uint8_t TagAuthority = 17;
  static constexpr int HostId = 0;
  static constexpr int ConnectTimeoutMs = 20000;
  static constexpr int PumpIntervalMs = 15;
  static constexpr int MaxPayloadBytes = 1024;
  static constexpr int MaxOutboxFrames = 256;
  static constexpr int HeadBytes = 5;

  enum class WriteOutcome : std::uint8_t { Sent = 0, Retry = 1, TooBig = 2 };

  explicit UtpWire(bool isHost);
  ~UtpWire() override;
  UtpWire(const UtpWire&) = delete;
  UtpWire& operator=(const UtpWire&) = delete;

  // A live host wire over a driver that is already listening (harnesses).
  static std::unique_ptr<UtpWire> HostOverDriver(std::unique_ptr<IPartyDriver> driver);
  // A guest wire over a driver whose connection to the host is `host`; its id
  // arrives with the host's Assign frame (harnesses).
  static std::unique_ptr<UtpWire> GuestOverDriver(std::unique_ptr<IPartyDriver> driver, int host);

  int PeerCount() const noexcept { return static_cast<int>(_peers.size()); }

  // The session service's network handler: Start is not offered (the wire
  // connects over frames); StartAsync ends once the wire is usable, and on a
  // failure sets ConnectFailure, tears the wire down and fails.
  bool Start(const platform::online::NetworkConfiguration& configuration,
             std::string& failure) override;
  platform::Async<platform::Unit> StartAsync(
      const platform::online::NetworkConfiguration& configuration) override;
  void Stop() override { Teardown(); }

  // IPartyTransport
  void Dispose() override;
  int LocalId() const override { return _localId; }
  bool IsHost() const override { return _isHost; }
  int MaxFrameBytes() const override { return MaxPayloadBytes; }
  void Send(std::span<const std::uint8_t> data, int length) override;
  void Poll() override;

  // IAuthorityDatagrams
  void EnableAuthorityDatagrams() override { _authorityEnabled = true; }
  bool TrySendAuthority(int transportId, std::span<const std::uint8_t> data, int length) override;

  // IPeerRetirement
  void Retire(int transportId) override;

  // IPartyWire
  std::optional<std::string> JoinCode() const override;
  std::optional<std::string> ConnectFailure() const override { return _connectFailure; }
  bool SendFailed() const override { return _sendFailed; }
  std::optional<std::string> SendFailure() const override { return _sendFailure; }

  void AttachSession(const platform::online::SessionHandle& session) { _session = session; }
  const std::optional<platform::online::SessionHandle>& Session() const noexcept {
    return _session;
  }
  void FlushSends();
  void CopyRoundTrips(std::vector<LinkRoundTrip>& into) const;
  // One pump: update, flush the outboxes, accept, drain the driver's events.
  void PumpOnce();
  bool LostHost() const noexcept { return _lostHost; }

 private:
  struct Frame {
    std::uint8_t Tag = 0;
    std::int32_t Arg = 0;
    std::vector<std::uint8_t> Payload;
    int Length = 0;
  };
  struct Link {
    int Id = 0;
    int Conn = IPartyDriver::NoConnection;
    std::deque<Frame> Outbox;
    // A guest whose outbox overflowed: it takes no more frames and is
    // dropped once no loop over the links is running.
    bool Stalled = false;
  };
  enum class PendingKind : std::uint8_t { Joined = 0, Left = 1, Data = 2 };
  struct Pending {
    PendingKind Kind = PendingKind::Joined;
    int Id = 0;
    std::vector<std::uint8_t> Payload;
    int Length = 0;
  };

  void AcceptPeer(int connection);
  void HandleData(int connection, std::span<const std::uint8_t> bytes);
  void HandleAuthority(int connection, std::span<const std::uint8_t> bytes);
  void HandleDisconnect(int connection);
  void ForgetPeer(std::size_t index);
  Link* LinkOf(int connection);
  void SendFrame(Link* link, std::uint8_t tag, std::int32_t arg,
                 std::span<const std::uint8_t> payload);
  void Enqueue(Link& link, std::uint8_t tag, std::int32_t arg,
               std::span<const std::uint8_t> payload);
  WriteOutcome TryWrite(Link& link, std::uint8_t tag, std::int32_t arg,
                        std::span<const std::uint8_t> payload);
  void Flush(Link& link);
  void DropStalledPeers();
  void RecordSendFailure(std::string text);
  void Teardown();
  void FailStart(const std::string& text, const platform::AsyncSource<platform::Unit>& done);
  void PumpUntil(std::int64_t startedMs, bool (UtpWire::*done)(),
                 std::optional<std::string> (UtpWire::*failed)(), std::string what,
                 platform::AsyncSource<platform::Unit> finished);
  bool RelayEstablished();
  std::optional<std::string> RelayRejected();
  bool Assigned() { return _assigned; }
  std::optional<std::string> HostDropped();
  void ConnectToHost(const platform::AsyncSource<platform::Unit>& done);

  bool _authorityEnabled = false;
  std::array<std::uint8_t, MaxPayloadBytes> _authorityReadBuffer{};
  bool _isHost;
  std::vector<Link> _peers;
  std::vector<int> _knownMembers;
  std::deque<Pending> _pending;
  std::unique_ptr<IPartyDriver> _driver;
  std::optional<Link> _hostLink;
  std::optional<platform::online::SessionHandle> _session;
  int _localId;
  int _nextPeerId = 1;
  bool _assigned = false;
  bool _lostHost = false;
  bool _disposed = false;
  std::optional<std::string> _connectFailure;
  bool _sendFailed = false;
  std::optional<std::string> _sendFailure;
  std::array<std::uint8_t, HeadBytes + MaxPayloadBytes> _staging{};
  // Continuations of a start reach the wire only while it lives.
  std::shared_ptr<UtpWire*> _self = std::make_shared<UtpWire*>(this);
};

// The relay's own driver, over UDP to the relay named in the settings.
std::unique_ptr<IPartyDriver> MakeRelayDriver(const platform::online::RelayServerData& relay);

}  // namespace net
