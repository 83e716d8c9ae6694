#pragma once
// Everything the host of an authority party decides: the seats, the action
// queue, the input intake of the bound world, the bots and remembered seat
// classes, the state publisher, the presentation capture and the confirmed
// outcomes. It binds each phase's world (hub, run or practice run), builds
// each tick's commands from inputs, queued actions and bots, observes every
// step and publishes the world at a fixed cadence. Main thread only; between
// PrepareCommands and ObserveStep nothing may change it. Packet-level
// problems answer false, a failure code or an admission; misuse throws.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "net/authority/AuthorityActionCodec.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameAdmission.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGamePublisher.h"
#include "net/authority/AuthorityPresentationCapture.h"
#include "net/authority/host/AuthorityActions.h"
#include "net/authority/host/AuthorityHost.h"
#include "net/authority/host/AuthoritySeatTable.h"
#include "net/authority/host/IAuthorityRunEdits.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/Errors.h"

namespace sim {
class Simulation;
class SimWorld;
}  // namespace sim

namespace net {

// Use of an object after its disposal.
class ObjectDisposedException : public sim::InvalidOperationException {
 public:
  explicit ObjectDisposedException(std::string objectName)
      : InvalidOperationException("Cannot access a disposed object. Object name: '" + objectName +
                                  "'."),
        _objectName(std::move(objectName)) {}
  const std::string& ObjectName() const noexcept { return _objectName; }

 private:
  std::string _objectName;
};

class AuthorityGameHostSession {
 public:
  static constexpr int HistoryFrames = 32;
  static constexpr std::int32_t RevisionLimit = 2147483647;
  static constexpr double PublishInterval = 1.0 / 15.0;
  static constexpr double SimulationInterval = 1.0 / 30.0;

  using BotCommandsCallback =
      std::function<void(const sim::SimWorld&, std::span<const sim::PlayerCommand> beforeBots,
                         std::span<const sim::PlayerCommand> afterBots)>;

  // The seat table throws for an invalid host wire, the publisher for a
  // session below 1.
  AuthorityGameHostSession(std::int32_t session, AuthoritySeatWire hostWire,
                           const AuthorityGameLimits& limits);
  ~AuthorityGameHostSession();
  AuthorityGameHostSession(const AuthorityGameHostSession&) = delete;
  AuthorityGameHostSession& operator=(const AuthorityGameHostSession&) = delete;

  sim::SimWorld* World() const noexcept;
  std::int32_t SessionId() const noexcept { return _session; }
  std::int32_t PhaseEpoch() const noexcept { return _phaseEpoch; }
  std::int32_t ContextRevision() const noexcept { return _contextRevision; }
  std::int32_t MetadataRevision() const noexcept { return _metadataRevision; }
  std::int32_t RoomGeneration() const noexcept { return _room; }
  std::int64_t SimulationSteps() const noexcept { return _simulationSteps; }
  const AuthoritySeatTable& Seats() const noexcept { return _seats; }
  // The game loop's hub admission gives arriving guests their actors here.
  AuthoritySeatTable& Seats() noexcept { return _seats; }
  AuthorityGamePublisher& Publisher() noexcept { return _publisher; }
  const AuthorityActions& Actions() const noexcept { return *_actions; }
  AuthorityPresentationCapture* Presentation() const noexcept { return _presentation.get(); }
  const sim::BotParty& Bots() const noexcept { return *_bots; }
  const AuthorityConfirmedOutcomes& Outcomes() const noexcept { return _outcomes; }
  std::int64_t MissingInputs() const noexcept;
  std::int64_t RejectedInputs() const noexcept;
  bool HostSuspended() const noexcept;

  bool PublishStateAtSimulationRate = false;
  BotCommandsCallback BotCommandsObserved;
  // Where arrivals and removals of a running world go; the plain edits by
  // default. Not owned.
  void SetRunEdits(IAuthorityRunEdits* edits) noexcept {
    _runEdits = edits != nullptr ? edits : &IAuthorityRunEdits::Plain();
  }
  IAuthorityRunEdits& RunEdits() const noexcept { return *_runEdits; }

  bool BindWorld(sim::Simulation* sim, std::span<const AuthoritySeatActor> actors);

  AuthoritySeatAdmission ClaimGuest(std::span<const std::uint8_t> claim,
                                    const AuthoritySeatWire& wire, AuthoritySeatBinding& binding);
  // The accepted welcome of the guest seat bound to `wire`.
  bool TryCaptureWelcome(const AuthoritySeatWire& wire, std::int32_t request,
                         AuthorityGameWelcome& welcome);

  void SetHostSuspended(bool suspended);
  bool Suspend(const AuthoritySeatWire& wire, bool suspended);
  bool Disconnect(const AuthoritySeatWire& wire);
  bool Leave(const AuthoritySeatWire& wire);

  bool SubmitInput(const AuthoritySeatWire& wire, std::int32_t phase, const AuthorityInput& input);
  AuthorityActionAdmission EnqueueActions(const AuthoritySeatWire& wire,
                                          const AuthorityActionBatchId& id, std::int32_t context,
                                          std::span<const sim::PlayerAction> actions);
  bool TryGetActionHighWater(const AuthoritySeatWire& wire, std::int32_t& sequence);

  std::span<const sim::PlayerCommand> PrepareCommands();
  void ObserveStep(const std::vector<sim::SimEvent>* events);
  void Step();
  void NotifyContextChanged();

  bool TryPublish(double now, AuthorityGameFailure& failure);
  bool TryWriteState(const AuthoritySeatWire& wire, std::span<std::uint8_t> bytes, int& n,
                     AuthorityGameFailure& failure);
  bool TryGetPublishedInputReceipt(const AuthoritySeatWire& wire,
                                   AuthorityGameInputReceipt& receipt);
  bool AcceptStateAck(const AuthoritySeatWire& wire, std::span<const std::uint8_t> bytes,
                      int length);
  bool RequestRecovery(const AuthoritySeatWire& wire, std::int32_t requestSequence);
  bool ForceRecovery(const AuthoritySeatWire& wire);

  sim::BotChoice BotChoiceFor(std::int32_t seat) const noexcept;
  bool SelectBot(std::int32_t seat, std::int32_t cls, std::int32_t theme);
  void PreparePhaseBots(std::int32_t seed, bool expedition);
  std::int32_t SeatClass(std::int32_t seatId) const noexcept;
  void RememberSeatClasses();
  bool RestoreGuestBody(std::int32_t seatId);

  void Dispose();

 private:
  void RequireIdle() const;
  void RequireLive() const;
  bool HubBound() const noexcept;
  bool RunOver() const noexcept;
  std::int32_t NextStateSequence() const;
  bool SyncRoom();
  void SyncBotHumans();
  std::int32_t ExcludedBotSeats() const noexcept;
  bool TrySeatOn(const AuthoritySeatWire& wire, AuthoritySeatView& view) const noexcept;
  static AuthorityGamePeerKey KeyOf(const AuthoritySeatView& view) noexcept {
    return {view.SeatId, view.OccupantGeneration, view.ConnectionGeneration};
  }
  AuthorityActionScope ScopeOf(const AuthoritySeatView& view) const noexcept {
    return {_session, view.SeatId, view.OccupantGeneration, _phaseEpoch, view.ConnectionGeneration};
  }
  void DropActor(const AuthoritySeatView& view);

  sim::Simulation* _simulation = nullptr;
  std::int32_t _session;
  std::array<AuthorityGameInputReceipt, 4> _receipts{};
  std::unique_ptr<AuthorityHost> _host;
  bool _prepared = false;
  bool _disposed = false;
  bool _publishRequested = false;
  std::unique_ptr<sim::BotParty> _bots;
  std::array<sim::BotLoadout, 5> _botLoadouts{};
  std::int32_t _assignedBotLoadouts = 0;
  sim::BotConfiguration _botConfiguration;
  std::vector<std::int32_t> _humanClasses;
  std::array<std::int32_t, 5> _seatClasses{-1, -1, -1, -1, -1};
  std::span<const sim::PlayerCommand> _preparedCommands;
  std::int32_t _room = 0;
  std::int32_t _roomStartTick = 0;
  std::int32_t _publishedPhase = 0;
  std::int32_t _issuedActorHighWater = 0;
  AuthorityConfirmedOutcomes _outcomes;
  double _lastPublishCall = -1;
  double _nextPublish = 0;
  AuthoritySeatTable _seats;
  AuthorityGamePublisher _publisher;
  std::unique_ptr<AuthorityActions> _actions;
  std::unique_ptr<AuthorityPresentationCapture> _presentation;
  std::int32_t _phaseEpoch = 0;
  std::int32_t _contextRevision = 0;
  std::int32_t _metadataRevision = 0;
  std::int64_t _simulationSteps = 0;
  IAuthorityRunEdits* _runEdits = &IAuthorityRunEdits::Plain();
};

}  // namespace net
