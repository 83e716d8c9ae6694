#pragma once
// A lockstep party's traffic over the party transport: writes what the loop
// announces and the runner asks for, reads what arrives, attributes every
// frame to a player through the session's transport map and hands the
// decoded content to the loop. Every frame the wire or the loop throws away
// comes out of Refused. Main thread only; frames are handled inside Pump.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/lockstep/NetLoop.h"
#include "net/lockstep/Session.h"
#include "net/transport/PartyEvent.h"
#include "net/transport/PartyTransport.h"
#include "net/wire/PartyVersion.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace net::lockstep {

// The host's answer to a newcomer.
enum class JoinAdmission : std::int32_t {
  Admitted = 0,
  NotYet = 1,
  PartyFull = 2,
  TooLarge = 3,
  EarlierArrivalCatchingUp = 4,
  Gone = 5,
  NotAHub = 6,
  HasAPlayer = 7,
  VersionMismatch = 8,
  RunEnding = 9,
};

// The answer's name, or "" for a number without one.
std::string_view NameOf(JoinAdmission answer) noexcept;

class RunWire {
 public:
  static constexpr std::uint8_t TagCommand = 3;
  static constexpr std::uint8_t TagDrop = 4;
  static constexpr std::uint8_t TagHash = 5;
  static constexpr std::uint8_t TagDesync = 6;
  static constexpr std::uint8_t TagArrival = 7;
  static constexpr std::uint8_t TagJoin = 8;
  static constexpr std::uint8_t TagHubOpen = 9;
  static constexpr std::uint8_t TagListening = 10;
  static constexpr std::uint8_t TagJoinRefused = 11;
  static constexpr std::uint8_t TagJoinChunk = 13;
  static constexpr std::uint8_t TagHistory = 14;
  static constexpr std::uint8_t TagCaughtUp = 15;
  static constexpr int CommandHeaderBytes = 5;
  static constexpr int DropBytes = 9;
  static constexpr int HashBytes = 13;
  static constexpr int DesyncBytes = 21;
  static constexpr int ArrivalBytes = 15;
  static constexpr int JoinRefusedBytes = 9;
  static constexpr int HistoryHeaderBytes = 6;
  static constexpr int CaughtUpBytes = 5;
  static constexpr int MaxRememberedStrangers = 8;
  static constexpr int PerPoll = 4;
  static const std::uint8_t HubOpenFrame[1];

  using Clock = std::function<float()>;

  // A newcomer admitted to a run and not yet seated.
  struct PendingJoin {
    std::int32_t TransportId = 0;
    std::int32_t HeldSeat = 0;  // 0: a newcomer without a seat
    JoinEnvelope::Identity Identity;
    bool CaughtUp = false;
  };

  RunWire(NetLoop* net, std::shared_ptr<Session> session, IPartyTransport* transport, Clock clock);
  RunWire(const RunWire&) = delete;
  RunWire& operator=(const RunWire&) = delete;
  ~RunWire();

  const std::string& Version() const noexcept { return _version; }
  void SetVersion(std::string version) { _version = std::move(version); }
  bool SendFailed() const noexcept { return _sendFailed; }
  const std::optional<std::string>& SendFailure() const noexcept { return _sendFailure; }
  int PendingChunks() const noexcept { return static_cast<int>(_chunks.size()); }
  NetLoop& Loop() noexcept { return *_net; }

  // Files the local command in the loop and sends it when the loop took it.
  bool SubmitLocal(const sim::PlayerCommand& command);
  void SendHash(std::int32_t tick, std::uint64_t hash);
  // Polls the transport, sends queued frames, reports catching up.
  void Pump();
  void OpenHub();
  void Refuse(std::int32_t transportId, JoinAdmission why);
  // Handles a frame as if it had just arrived.
  void Replay(std::int32_t fromTransportId, std::span<const std::uint8_t> data, int length);
  // Queues a frame for one recipient; queued frames leave four a pump.
  void Queue(std::int32_t recipientTransportId, std::vector<std::uint8_t> frame);
  void Dispose();

  // The listening registry.
  std::span<const std::int32_t> Listening() const noexcept { return _listening; }
  int TimesAsked(std::int32_t transportId) const;
  std::optional<std::string> ListeningVersion(std::int32_t transportId) const;
  int ListeningOnTick(std::int32_t transportId) const;
  bool HasLeft(std::int32_t transportId) const;

  // Admission of listeners (host).
  JoinAdmission Admit(std::int32_t transportId, std::int32_t effectiveTick,
                      const sim::SimWorld& world, sim::Vec2 seatOrigin);
  void NameSeat(std::int32_t playerId, const std::string& authId);
  // After a step on a run host: seats the caught-up joiners at a room start.
  int ArriveAfterStep(const sim::SimWorld& world, std::span<const sim::SimEvent> stepped);
  int JoinsUnderWay() const noexcept { return static_cast<int>(_pending.size()); }
  std::span<const PendingJoin> Pending() const noexcept { return _pending; }
  // Packs history entries into frames for one observer and queues them.
  void QueueHistory(std::int32_t transportId, std::span<const NetLoop::TickCommand> entries);

  PartyEvent<const std::string&> Refused;

 private:
  JoinAdmission AdmitToRun(std::int32_t transportId, const sim::SimWorld& world);
  // Both admissions first check the caller's world and transport (a fault there throws), then
  // whether the listener is still here and speaks this build's admission version.
  std::size_t ListenerSlot(std::int32_t transportId, const sim::SimWorld& world,
                           const std::string& arrival) const;
  std::optional<JoinAdmission> ListenerRefusal(std::int32_t transportId, std::size_t slot) const;
  void SendEnvelope(std::int32_t transportId, const std::vector<std::uint8_t>& envelope);
  void CatchUp(std::int32_t transportId, std::int32_t fromTick);
  void TurnAway(std::int32_t transportId, JoinAdmission why);
  PendingJoin* PendingOf(std::int32_t transportId);
  void OnReceived(std::int32_t from, std::span<const std::uint8_t> data, int length);
  void OnLeft(std::int32_t transportId);
  void OnDropped(std::int32_t playerId);
  void ReadCommand(std::int32_t player, std::span<const std::uint8_t> data, int length);
  void ReadArrival(std::int32_t player, std::span<const std::uint8_t> data, int length);
  void ReadHistory(std::span<const std::uint8_t> data, int length);
  void NoteListener(std::int32_t from, std::span<const std::uint8_t> data, int length);
  void SendOutbox(int length);
  void SendQueued();
  void Fail(const std::string& reason);
  int ListenerIndex(std::int32_t transportId) const;

  NetLoop* _net;
  std::shared_ptr<Session> _session;
  IPartyTransport* _transport;
  Clock _clock;
  std::vector<std::uint8_t> _outbox;
  bool _disposed = false;
  std::vector<std::int32_t> _strangers;
  std::vector<std::int32_t> _listening;
  std::vector<std::int32_t> _listeningOnTick;
  std::vector<std::optional<std::string>> _listeningVersion;
  std::string _version;
  std::vector<int> _listeningTimes;
  std::vector<JoinEnvelope::Identity> _listeningIdentity;
  std::string _seatAuth[5];
  std::vector<PendingJoin> _pending;
  bool _saidCaughtUp = false;
  std::vector<std::int32_t> _gone;
  std::deque<std::pair<std::int32_t, std::vector<std::uint8_t>>> _chunks;
  std::int32_t _nextTransfer = 1;
  bool _sendFailed = false;
  std::optional<std::string> _sendFailure;
  std::vector<sim::PlayerCommand> _historyEntries;
  std::vector<std::int32_t> _historyTicks;
  // Cleared on Dispose, so the session's handler stops reaching this wire.
  std::shared_ptr<RunWire*> _self;
  std::vector<std::pair<PartyEvent<const std::string&>*, int>> _refusalTokens;
  int _receivedToken = 0;
  int _leftToken = 0;
  int _dropToken = 0;
  int _desyncToken = 0;
  int _arrivalToken = 0;
};

}  // namespace net::lockstep
