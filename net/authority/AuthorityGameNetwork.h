#pragma once
// The host-authority protocol over a party transport's authority lane, for
// either role. A host owns the host session and up to four guest links; a
// guest says hello, follows the host's welcomes, turns the state stream into
// accepted states of its state client, acknowledges them, asks for a fresh
// baseline when it cannot go on, sends the player's inputs and finally says
// goodbye. Driven on the main thread by Pump and by the transport's receive,
// join and leave events (raised inside its Poll, never between the host
// session's preparation and observation of a tick). Every datagram that
// fails a check is dropped silently; a send the lane refuses keeps its due
// time, so it is tried again at the next pump.
//
// Packet catalogue (H host, G guest; at most 1024 bytes each):
//   hello VHGH         G→H  80         every 0.5 s until the guest leaves
//   welcome VHGW       H→G  256        after a seated hello, at once on a new
//                                      phase, recovery or host suspension,
//                                      else every 0.5 s; one refusal a hello
//   input VHGM         G→H  110 / 184  per input the game loop sends while ready
//   state in VHG2      H→G  52..1024   per newer publication, up to the budget
//                                      of parts per guest per pump
//   acknowledgement    G→H  44         VHGA every 0.1 s once a state was accepted
//   recovery VGR1      G→H  32         every 0.25 s while recovering
//   probe GTM1+VHAT    G→H  44         every 0.25 s while timing is fresh, else 0.05 s
//   reply GTM1+VHAT    H→G  52         per probe, at most every 0.05 s per guest
//   leave GHL1         G→H  24         at once, then every 0.05 s; nothing else
// (Actions, presentation and the run report travel on the same lane.)
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/authority/AuthorityActionCodec.h"
#include "net/authority/AuthorityGameActionDelivery.h"
#include "net/authority/AuthorityGameAdmission.h"
#include "net/authority/AuthorityGameFragments.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGamePresentationJournal.h"
#include "net/authority/AuthorityGamePresentationReceive.h"
#include "net/authority/AuthorityGamePresentationSend.h"
#include "net/authority/AuthorityGameStateClient.h"
#include "net/authority/AuthorityGameTiming.h"
#include "net/authority/AuthorityReportTransfer.h"
#include "net/authority/host/AuthorityGameAdmissionHost.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/transport/PartyTransport.h"

namespace sim {
class SimWorld;
}

namespace net {

class AuthorityGameNetwork {
 public:
  static constexpr std::int32_t RecoveryMagic = AuthorityMagic("VGR1");
  static constexpr std::int32_t LeaveMagic = AuthorityMagic("GHL1");
  static constexpr int RecoveryBytes = 32;
  static constexpr int LeaveBytes = 24;
  static constexpr std::int32_t DismissMagic = AuthorityMagic("GHD1");
  static constexpr int DismissBytes = 24;
  // The report behind its receiver's actor id fills one transfer.
  static constexpr int MaximumReportBytes = AuthorityReportTransfer::MaximumBytes - 4;
  static constexpr int LargestStateMessage = 8388608;
  static constexpr int StateHistoryFrames = 32;

  enum class PresenceKind : std::int32_t {
    Joined = 0,
    Disconnected = 1,
    Reconnected = 2,
    Left = 3
  };
  struct PresenceChange {
    std::int32_t Seat = 0;
    std::int32_t Actor = 0;
    PresenceKind Kind = PresenceKind::Joined;
    bool operator==(const PresenceChange&) const = default;
  };

  // How long a guest takes to acknowledge a state, for timing retransmissions.
  class StateReceiptTiming {
   public:
    static constexpr int History = 32;
    void Sent(std::int32_t sequence, double now) noexcept;
    void Acknowledge(std::int32_t sequence, double now) noexcept;
    double RetryDelay(double now) const noexcept;
    void Clear() noexcept { *this = {}; }

   private:
    std::array<std::pair<std::int32_t, double>, History> _sent{};
    std::int32_t _lastSequence = 0;
    double _mean = 0;
    double _variation = 0;
    double _lastSampleAt = 0;
  };

  // Where the presentation stream stood when a state was published.
  struct PresentationCutover {
    std::int32_t Sequence = 0;
    std::int32_t Phase = 0;
    std::int32_t Room = 0;
    std::int32_t Tick = 0;
    std::int32_t Ordinal = 0;
  };

  struct Link {
    std::int32_t Peer = 0;
    std::int32_t Generation = 0;
    std::int32_t Request = 0;
    std::int32_t Phase = 0;
    std::int32_t Recovery = 0;
    std::int32_t EncodedSequence = 0;
    double NextWelcome = 0;
    double NextTimingReply = 0;
    bool Active = false;
    bool ReplyPending = false;
    std::array<std::uint8_t, AuthorityGameAdmissionCodec::WelcomeBytes> Reply{};
    AuthorityGameWelcome Welcome;
    std::unique_ptr<AuthorityGameSendQueue> Queue;
    StateReceiptTiming StateTiming;
    // Action results to this guest: due time, the serial up to which nothing
    // needs sending, and what the last packet held.
    double NextResults = 0;
    std::int64_t ResultCursor = 0;
    std::int64_t ResultSentHigh = 0;
    std::int32_t ResultSentPhase = 0;
    // The run report going to this guest.
    std::unique_ptr<AuthorityReportTransfer> Report;
    std::int32_t ReportPhase = 0;
    // The presentation stream to this guest.
    std::unique_ptr<AuthorityGamePresentationSend> Presentation;
    std::int32_t PresentationRoom = 0;
    std::int32_t PresentationGeneration = 0;
    bool PresentationGap = false;

    AuthoritySeatWire Wire() const noexcept { return {Generation, Peer}; }
    void Clear() noexcept;
  };

  // ArgumentNullException("transport") without one, ArgumentException
  // ("transport") without an authority lane or in the wrong role,
  // ArgumentOutOfRangeException("limits") for a state message above 8 MiB,
  // ("hostPeer") for a guest's bad host peer.
  static std::unique_ptr<AuthorityGameNetwork> Host(IPartyTransport* transport,
                                                    std::int32_t session, std::string_view version,
                                                    const AuthorityGameLimits& limits);
  static std::unique_ptr<AuthorityGameNetwork> Guest(IPartyTransport* transport,
                                                     std::int32_t hostPeer,
                                                     std::string_view version,
                                                     std::span<const std::uint8_t> claim,
                                                     const AuthorityGameLimits& limits);
  ~AuthorityGameNetwork();
  AuthorityGameNetwork(const AuthorityGameNetwork&) = delete;
  AuthorityGameNetwork& operator=(const AuthorityGameNetwork&) = delete;

  // `now`: seconds of a monotonic clock, never decreasing;
  // ArgumentOutOfRangeException("now") otherwise or for a budget outside 1 to 256.
  void Pump(double now, int packetsPerPeer);
  void Dispose();

  // ---- Both roles ----
  // A higher layer's state that lives exactly as long as this network (the
  // game's run-report keeper); never touched here.
  std::shared_ptr<void> Keeper;
  bool IsHost() const noexcept { return _hostSession != nullptr; }
  const sim::SimWorld* World() const noexcept;
  bool HostSuspended() const noexcept;
  int MaximumStateBytes() const noexcept { return _maximumBytes; }
  bool TryTakePresenceChange(PresenceChange& change) noexcept;
  AuthorityGameFailure LastFailure = AuthorityGameFailure::None;
  std::int64_t SentBytes = 0;
  std::int64_t StateSentBytes = 0;
  std::int64_t ReportSentBytes = 0;
  std::int64_t SentPackets = 0;
  std::int64_t AcceptedStates = 0;
  std::int64_t StatesRecoveredByParity = 0;
  std::int64_t ReplacedStates = 0;
  std::int64_t ControlSentBytes() const noexcept {
    return SentBytes - StateSentBytes - ReportSentBytes;
  }

  // ---- Actions, both roles ----
  // The local player's delivery. A guest's batches go out as VQGA until a
  // welcome shows them accepted; the host's go straight into its session,
  // and its results come back through the same codec.
  AuthorityGameActionDelivery& Actions() noexcept { return *_actions; }
  const std::shared_ptr<AuthorityGameActionDelivery>& ActionDelivery() const noexcept {
    return _actions;
  }
  bool CanStageActions() const noexcept;
  bool TryStageAction(const sim::PlayerAction& action, std::int32_t frame);
  bool TryQueueActions(std::span<const sim::PlayerAction> actions, std::int32_t& firstSequence);
  void SealActionsBeforeFrame(std::int32_t frame);
  // The next result whose state has been applied (host: published).
  bool TryTakeActionResult(AuthorityActionResult& result);
  // A reconnecting guest keeps its previous network's delivery.
  // ArgumentNullException("delivery"); InvalidOperationException after
  // disposal, on the host, with a state client or after the first pump.
  void AdoptActionDelivery(std::shared_ptr<AuthorityGameActionDelivery> delivery);

  // ---- Presentation ----
  // Host, after each stepped tick: the bound capture's finished batch.
  // InvalidOperationException after disposal, on a guest or for any other
  // batch. A batch the journal refuses becomes a fault that restarts every
  // guest's stream; it never stops the simulation.
  void RetainPresentation(const AuthorityPresentationBatch& batch);
  // Guest: the next batch due by min(world tick, throughTick), with the
  // replay floor below which its events were already shown; floors -1 and
  // no batch unless ready with a receiver and throughTick is a number.
  bool TryPeekPresentation(const AuthorityPresentationBatch*& batch, std::int32_t& floorTick,
                           std::int32_t& floorOrdinal, double throughTick);
  // InvalidOperationException "No presentation receiver." without one.
  void AcceptPresentation();
  std::int32_t PresentationJournalCount() const noexcept { return _presentationJournal.Count(); }
  std::int64_t PresentationJournalAllocatedBytes() const noexcept {
    return _presentationJournal.AllocatedBytes();
  }
  const PresentationCutover& Cutover(std::int32_t sequence) const noexcept {
    return _presentationCutovers[static_cast<std::size_t>(sequence % StateHistoryFrames)];
  }
  const AuthorityGamePresentationReceive* PresentationReceiver() const noexcept {
    return _presentationReceive.get();
  }
  std::int64_t PresentationSentPackets = 0;
  std::int64_t PresentationSentBytes = 0;
  std::int64_t PresentationRetryBytes = 0;
  std::int64_t PresentationRecoveries = 0;
  std::int64_t PresentationResetsReceived = 0;

  // ---- Run report ----
  // Host: false after disposal, for phase < 1, on a guest, for a phase above
  // the session's or not above the last published one, and for 0 or more
  // than 1,048,572 bytes. Every occupied guest seat must then dismiss it.
  bool PublishReport(std::int32_t phase, std::span<const std::uint8_t> bytes);
  // Host: seat 1 always; a guest seat once bound, not suspended and either a
  // new occupant or done with the report it was sent.
  bool CanParticipateInHub(std::int32_t seatId) const noexcept;
  // Guest: the completely received report (without the actor prefix).
  std::int32_t ReceivedReportPhase() const noexcept { return _receivedReportPhase; }
  std::int32_t ReceivedReportActor = 0;
  std::optional<std::vector<std::uint8_t>> CopyReceivedReport() const;
  // Guest: false after disposal, for phase < 1, on the host or for a phase
  // other than the received report's; else sent to the host until it moves on.
  bool DismissReport(std::int32_t phase);

  // ---- Host ----
  AuthorityGameHostSession* HostSession() const noexcept { return _hostSession.get(); }
  const Link& LinkAt(int slot) const { return _links.at(static_cast<std::size_t>(slot)); }
  int QueuedStateFrames() const noexcept;
  void SetHostSuspended(bool suspended);
  bool SubmitLocalInput(const AuthorityInput& input);

  // ---- Guest ----
  const AuthorityGameAdmissionClient* Admission() const noexcept { return _admission.get(); }
  AuthorityGameStateClient* Client() const noexcept { return _client.get(); }
  const AuthorityGameTiming& Timing() const noexcept { return _timing; }
  AuthorityGameTiming& Timing() noexcept { return _timing; }
  bool AdmissionRejected() const noexcept;
  bool HostLost() const noexcept { return _hostLost; }
  std::int64_t WorldGeneration() const noexcept { return _worldGeneration; }
  const AuthorityGameInputReceipt& LastInputReceipt() const noexcept { return _lastReceipt; }
  bool Ready() const noexcept;
  bool Recovering() const noexcept { return _recovering; }
  std::int32_t RecoveryRequests() const noexcept { return _recoveryRequest; }
  bool RequestCurrentBaseline() noexcept;
  bool SendInput(const AuthorityInput& input);
  bool RequestLeave();
  bool Leaving() const noexcept { return _leaving; }

 private:
  AuthorityGameNetwork(IPartyTransport* transport, std::int32_t session, std::int32_t hostPeer,
                       std::string_view version, std::span<const std::uint8_t> claim,
                       const AuthorityGameLimits& limits);

  bool Send(std::int32_t peer, std::span<const std::uint8_t> bytes, int length);
  void Received(int peer, std::span<const std::uint8_t> bytes, int length);
  void PeerJoined(int peer);
  void PeerLeft(int peer);
  Link* Find(std::int32_t peer, bool create);
  void ObservePresence();
  void Report(std::int32_t seat, std::int32_t actor, PresenceKind kind) noexcept;
  AuthoritySeatWire HostWire() const noexcept { return {1, _transport->LocalId()}; }
  void Retire(std::int32_t peer);

  // Host pass and intake.
  void PumpHost(double now, int budget);
  bool SendWelcome(Link& link, double now);
  void EncodeState(Link& link);
  void ReceiveHost(std::int32_t peer, std::span<const std::uint8_t> bytes, int length);
  bool ReceiveLeave(Link& link, std::span<const std::uint8_t> bytes, int length);
  void ReceiveHostTiming(Link& link, std::span<const std::uint8_t> bytes, int length);
  bool ReceiveRecovery(Link& link, std::span<const std::uint8_t> bytes, int length);

  // Action relay.
  bool BindLocalActions();
  void PumpLocalActions();
  int PrepareActionResults(const AuthorityActionScope& scope, int count, std::int64_t& skipped);
  void PumpGuestActions(double now);
  void PumpActionResults(Link& link, double now);
  bool ReceiveActionPacket(Link& link, std::span<const std::uint8_t> bytes, int length);
  static AuthorityActionScope Scope(const AuthorityGameWelcome& welcome) noexcept {
    return {welcome.Session, welcome.Seat, welcome.Occupant, welcome.Phase, welcome.Connection};
  }

  // Presentation relay.
  void PreparePresentationPublication();
  void ObservePresentationPublication();
  void RecoverPresentation(Link& link);
  void PumpPresentation(Link& link, double now, int budget);
  bool ReceivePresentation(std::span<const std::uint8_t> bytes, int length);
  void PumpPresentationAcknowledgement(double now);

  // Run report.
  void RequireReportDismissal(std::int32_t phase);
  void PumpReport(Link& link, double now);
  bool ReceiveReportAck(Link& link, std::span<const std::uint8_t> bytes, int length);
  bool ReceiveDismissal(Link& link, std::span<const std::uint8_t> bytes, int length);
  bool ReceiveReport(std::span<const std::uint8_t> bytes, int length);
  void PumpReportAck(double now);
  void PumpDismissal(double now);

  // Guest pass and intake.
  void PumpGuest(double now);
  void ReceiveGuest(std::span<const std::uint8_t> bytes, int length);
  void TakeWelcome();
  void BindTiming(const AuthorityGameWelcome& welcome);
  void QueueTimingReply(std::span<const std::uint8_t> bytes, int length) noexcept;
  void ProcessTimingReply(double now) noexcept;
  void PumpGuestTiming(double now);
  bool SendLeave();
  AuthorityActionScope WelcomeScope() const noexcept;

  IPartyTransport* _transport;
  IAuthorityDatagrams* _lane;
  AuthorityGameLimits _limits;
  std::int32_t _hostPeer;
  int _maximumBytes = 0;
  bool _disposed = false;
  double _lastPump = -1;
  int _receivedToken = 0, _joinedToken = 0, _leftToken = 0;

  std::unique_ptr<AuthorityGameHostSession> _hostSession;
  std::unique_ptr<AuthorityGameAdmissionHost> _admissionHost;
  std::unique_ptr<AuthorityGameAdmissionCodec> _codec;
  std::array<Link, 4> _links;
  std::vector<std::uint8_t> _encoded;
  std::int32_t _nextGeneration = 1;

  std::unique_ptr<AuthorityGameAdmissionClient> _admission;
  std::unique_ptr<AuthorityGameStateClient> _client;
  AuthorityGamePeerKey _clientKey{};
  std::unique_ptr<AuthorityGameFragments> _fragments;
  std::int32_t _receivePhase = 0;
  std::int32_t _receiveRecovery = 0;
  std::int32_t _recoveryRequest = 0;
  std::int32_t _requestedRecovery = 0;
  std::int32_t _stateFloor = 0;
  double _nextHello = 0;
  double _nextAck = 0;
  double _nextRecovery = 0;
  double _nextLeave = 0;
  double _lastState = 0;
  bool _refreshStateSilenceTimer = false;
  bool _recovering = false;
  bool _leaving = false;
  bool _hostLost = false;
  std::int64_t _worldGeneration = 0;
  AuthorityGameInputReceipt _lastReceipt;

  AuthorityGameTiming _timing;
  std::array<std::uint8_t, AuthorityGameTiming::ReplyBytes> _queuedReply{};
  bool _replyQueued = false;
  bool _welcomeSuspended = false;
  double _nextProbe = 0;
  double _lastTimingPump = -1;

  std::shared_ptr<AuthorityGameActionDelivery> _actions =
      std::make_shared<AuthorityGameActionDelivery>();
  std::array<std::uint8_t, 1024> _actionPacket{};
  AuthorityActionCodec _actionCodec;
  std::unique_ptr<AuthorityActionBatch> _incomingActions = std::make_unique<AuthorityActionBatch>();
  std::unique_ptr<AuthorityActionResultBatch> _outgoingResults =
      std::make_unique<AuthorityActionResultBatch>();
  std::array<AuthorityActionResult, 256> _resultScratch{};
  double _nextActions = 0;
  double _nextResultAck = 0;
  bool _pumped = false;

  std::array<PresentationCutover, StateHistoryFrames> _presentationCutovers{};
  AuthorityGamePresentationJournal _presentationJournal{true};
  std::unique_ptr<AuthorityGamePresentationReceive> _presentationReceive;
  std::int32_t _presentationPublication = 0;
  bool _presentationFault = false;
  bool _presentationRecoveryPrepared = false;
  double _nextPresentationAck = 0;

  std::array<std::int32_t, 5> _reportOccupants{};
  std::array<std::int32_t, 5> _requiredReports{};
  std::array<std::int32_t, 5> _dismissedReports{};
  std::array<std::shared_ptr<const std::vector<std::uint8_t>>, 5> _seatReports{};
  std::array<std::int32_t, 5> _reportActors{};
  std::int32_t _localDismissedReport = 0;
  double _nextDismissal = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> _finalReport;
  std::int32_t _finalReportPhase = 0;
  std::unique_ptr<AuthorityReportTransfer> _reportReceive;
  std::array<std::uint8_t, AuthorityReportTransfer::PacketBytes> _reportPacket{};
  double _nextReportAck = 0;
  bool _reportAckPending = false;
  std::vector<std::uint8_t> _receivedReport;
  std::int32_t _receivedReportPhase = 0;

  std::array<std::uint8_t, 384> _control{};
  std::array<std::uint8_t, AuthorityGameTiming::ReplyBytes> _timingReply{};
  std::array<std::uint8_t, AuthorityTiming::ReplyBytes> _timingScratch{};

  static constexpr int PresenceCapacity = 16;
  std::array<PresenceChange, PresenceCapacity> _presence{};
  int _presenceHead = 0;
  int _presenceCount = 0;
  struct SeenSeat {
    std::int32_t Occupant = 0;
    std::int32_t Actor = 0;
    bool Bound = false;
  };
  std::array<SeenSeat, 4> _seen{};
  bool _presenceObserved = false;
};

}  // namespace net
