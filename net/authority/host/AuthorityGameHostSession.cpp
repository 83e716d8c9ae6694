/*
 * Runs a host's session over successive simulation worlds: it ties seats to actors, feeds inputs,
 * queued actions and bot commands into each step, and publishes the state to guests. BindWorld
 * opens a phase; each step then goes through PrepareCommands, the simulation and ObserveStep, with
 * TryPublish between steps. From prepare to observe `_prepared` is set, and methods that go
 * through RequireIdle throw. Seats outlive a world, while the input host, bot party and
 * presentation capture are rebuilt for each one. The phase, context, metadata and room counters
 * record which world, membership and room a message belongs to.
 */
#include "net/authority/host/AuthorityGameHostSession.h"

#include <algorithm>
#include <cmath>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/FlowField.h"

namespace net {

namespace {

constexpr const char* SessionName = "AuthorityGameHostSession";
// Absorbs rounding when publish times are compared, so a call a hair before the due time still
// counts as due.
constexpr double Slack = 1e-9;

std::size_t U(int i) { return static_cast<std::size_t>(i); }

int HighestPlayerId(const sim::SimWorld& world) {
  int highest = 0;
  for (const auto& player : world.Players) highest = std::max(highest, player->Id);
  return highest;
}

}  // namespace

// Seat 1 is the host's and starts at occupant generation 1, so its action queue is bound here;
// guests' queues are bound in ClaimGuest.
AuthorityGameHostSession::AuthorityGameHostSession(std::int32_t session, AuthoritySeatWire hostWire,
                                                   const AuthorityGameLimits& limits)
    : _session(session),
      _bots(std::make_unique<sim::BotParty>()),
      _botConfiguration(session),
      _seats(hostWire),
      _publisher(session, limits, HistoryFrames),
      _actions(std::make_unique<AuthorityActions>(session)) {
  _humanClasses.reserve(4);
  _actions->BindSeat(1, 1);
}

AuthorityGameHostSession::~AuthorityGameHostSession() { Dispose(); }

sim::SimWorld* AuthorityGameHostSession::World() const noexcept {
  return _simulation != nullptr ? &_simulation->World() : nullptr;
}

std::int64_t AuthorityGameHostSession::MissingInputs() const noexcept {
  return _host != nullptr ? _host->MissingInputs : 0;
}

std::int64_t AuthorityGameHostSession::RejectedInputs() const noexcept {
  return _host != nullptr ? _host->RejectedInputs : 0;
}

bool AuthorityGameHostSession::HostSuspended() const noexcept {
  AuthoritySeatView host;
  return _seats.TryGetSeat(1, host) && host.Suspended;
}

void AuthorityGameHostSession::RequireLive() const {
  if (_disposed) throw ObjectDisposedException(SessionName);
}

// Guards changes to seats, actors and the world: the commands handed out by PrepareCommands still
// refer to them until ObserveStep.
void AuthorityGameHostSession::RequireIdle() const {
  RequireLive();
  if (_prepared)
    throw sim::InvalidOperationException(
        "Observe the matching actual step before changing session ownership");
}

// A hub object alone is not enough; once a run exists the world counts as practice or dungeon.
bool AuthorityGameHostSession::HubBound() const noexcept {
  const sim::SimWorld* world = World();
  return world != nullptr && world->Hub() != nullptr && world->Run == nullptr;
}

bool AuthorityGameHostSession::RunOver() const noexcept {
  const sim::SimWorld* world = World();
  return world != nullptr && world->Run != nullptr && world->Run->Over;
}

// Stamps action results with the state that follows the current one: with the publisher at 41 they
// carry 42. Throws at the limit instead of wrapping.
std::int32_t AuthorityGameHostSession::NextStateSequence() const {
  if (_publisher.Sequence() == RevisionLimit) throw sim::OverflowException();
  return _publisher.Sequence() + 1;
}

bool AuthorityGameHostSession::TrySeatOn(const AuthoritySeatWire& wire,
                                         AuthoritySeatView& view) const noexcept {
  return _seats.TryGetByWire(wire, view);
}

// ---- Phase binding ----

bool AuthorityGameHostSession::BindWorld(sim::Simulation* sim,
                                         std::span<const AuthoritySeatActor> actors) {
  // Everything before SetPhaseActors only validates, apart from refreshing the remembered classes,
  // so a false return leaves the old phase running.
  RequireIdle();
  if (sim == nullptr || _phaseEpoch == RevisionLimit) return false;
  sim::SimWorld& world = sim->World();
  if (actors.size() != world.Players.size() || actors.empty() || actors.size() > 4) return false;
  // The session's own capture is accepted as observer, which lets the current world be bound
  // again; anyone else's is refused.
  if (world.PresentationObserver() != nullptr &&
      world.PresentationObserver() != _presentation.get())
    return false;
  const sim::RunState* run = world.Run.get();
  bool hostSeated = false;
  for (std::size_t i = 0; i < actors.size(); ++i) {
    const AuthoritySeatActor& entry = actors[i];
    AuthoritySeatView view;
    // The caller's list may have been made before a seat changed hands; the generation tells the
    // two occupants apart.
    if (!_seats.TryGetSeat(entry.SeatId, view) ||
        view.OccupantGeneration != entry.OccupantGeneration)
      return false;
    if (entry.ActorId < 1 || entry.ActorId > 4 || world.FindPlayer(entry.ActorId) == nullptr)
      return false;
    // Seats and actors must each be distinct. With equal counts and every actor found in the
    // world, no player is then left without a seat, given unique player ids.
    for (std::size_t j = 0; j < i; ++j)
      if (actors[j].SeatId == entry.SeatId || actors[j].ActorId == entry.ActorId) return false;
    // A bot seat needs a run that is not practice, a loadout assigned by PreparePhaseBots, and a
    // run member of that loadout's class. PreparePhaseBots must therefore come before the bind.
    // The mask is indexed by seat id: seat 3 tests 1 << 3, or 8.
    if (view.Kind == AuthoritySeatKind::Bot) {
      if (run == nullptr || run->Practice != nullptr ||
          (_assignedBotLoadouts & (1 << entry.SeatId)) == 0)
        return false;
      const sim::RunPlayer* member = sim::RunState::For(run, entry.ActorId);
      if (member == nullptr || member->Class != _botLoadouts[U(entry.SeatId)].Class) return false;
    }
    hostSeated = hostSeated || entry.SeatId == 1;
  }
  if (!hostSeated) return false;
  // Must precede SetPhaseActors: the seats' actor ids still refer to the old world's players here,
  // and afterwards to the new one's.
  RememberSeatClasses();
  // Taken first: at its limit it throws before anything changed.
  const std::int32_t nextState = NextStateSequence();
  // The last check that can refuse. It is given the coming epoch, while `_phaseEpoch` itself moves
  // only once the new world is in place.
  if (!_seats.SetPhaseActors(_phaseEpoch + 1, actors)) return false;

  const sim::SimWorld* old = World();
  // Ends what was queued for the old world, stamped with that world's tick, or 0 when there was
  // none.
  _actions->Flush(AuthorityActionOutcome::StalePhase, nextState, old != nullptr ? old->Tick : 0);
  // Dropped before a new capture is made below, since the world being bound may be the very one it
  // watches.
  _presentation.reset();
  _outcomes.ClearOutcomes();

  _simulation = sim;
  _bots = std::make_unique<sim::BotParty>();
  std::int32_t botMask = 0;
  for (const AuthoritySeatActor& entry : actors) {
    AuthoritySeatView view;
    if (_seats.TryGetSeat(entry.SeatId, view) && view.Kind == AuthoritySeatKind::Bot) {
      _bots->Add(entry.ActorId, _botLoadouts[U(entry.SeatId)]);
      // One bit per actor counted from zero, so bots playing actors 2 and 4 give 2 + 8 = 10.
      // `_assignedBotLoadouts` instead shifts by the seat id itself.
      botMask |= 1 << (entry.ActorId - 1);
    }
  }
  if (world.Run != nullptr) world.Run->BotActors = botMask;
  _host = std::make_unique<AuthorityHost>(sim, false, botMask);
  // Starts again from this world's players; within the phase it only rises, and ClaimGuest closes
  // the hub to newcomers once it reaches 4.
  _issuedActorHighWater = HighestPlayerId(world);
  _room = 1;
  // Marks the phase as not yet published, which keeps TryWriteState and the input receipts
  // refusing until TryPublish succeeds.
  _publishedPhase = 0;
  ++_phaseEpoch;
  _contextRevision = 1;
  _metadataRevision = 1;
  _roomStartTick = world.Tick;
  // Created after the increment above, so that it carries the new epoch.
  _presentation = std::make_unique<AuthorityPresentationCapture>(&world, _phaseEpoch);
  _publishRequested = true;
  return true;
}

// ---- Admission ----

AuthoritySeatAdmission AuthorityGameHostSession::ClaimGuest(std::span<const std::uint8_t> claim,
                                                            const AuthoritySeatWire& wire,
                                                            AuthoritySeatBinding& binding) {
  RequireIdle();
  binding = {};
  const sim::SimWorld* world = World();
  // Outside the hub, or once actor id 4 has been issued, only a claim that can resume its seat
  // gets through. The mark counts ids issued, not players present, so a hub that once held actor 4
  // stays closed to newcomers after that player leaves. Without a world this test is skipped.
  if (world != nullptr && (!HubBound() || _issuedActorHighWater >= 4) &&
      !_seats.CanResumeGuest(claim))
    return AuthoritySeatAdmission::JoinUnavailable;
  const AuthoritySeatAdmission result = _seats.TryClaimGuest(claim, wire, binding);
  if (result > AuthoritySeatAdmission::Resumed) return result;
  const AuthoritySeatView& seat = binding.Seat;
  _actions->BindSeat(seat.SeatId, seat.OccupantGeneration);
  // A new occupant must not inherit the class remembered for the seat's last one; a resumed guest
  // keeps its own.
  if (result == AuthoritySeatAdmission::Claimed) _seatClasses[U(seat.SeatId)] = -1;
  if (!_publisher.BindPeer(KeyOf(seat)))
    throw sim::InvalidOperationException("Seat/stream generation mismatch");
  if (result == AuthoritySeatAdmission::Resumed) {
    if (seat.ActorId > 0 && _host != nullptr) _host->ResetInput(seat.ActorId);
    // The run test comes first, so in the hub no body is restored here. Seat follows only when
    // RestoreGuestBody really added one.
    if (world != nullptr && world->Run != nullptr && RestoreGuestBody(seat.SeatId))
      _runEdits->Seat(*World(), seat.SeatId, seat.ActorId, false);
  }
  _publishRequested = true;
  return result;
}

bool AuthorityGameHostSession::TryCaptureWelcome(const AuthoritySeatWire& wire,
                                                 std::int32_t request,
                                                 AuthorityGameWelcome& welcome) {
  RequireIdle();
  AuthoritySeatView view;
  std::int32_t recovery = 0;
  std::int32_t highWater = 0;
  // Seat 1 is the host's own and gets no welcome. The output is assigned only at the very end, so
  // a false return leaves the caller's welcome as it was.
  if (request < 1 || !TrySeatOn(wire, view) || view.SeatId == 1 ||
      !_publisher.TryGetRecoveryGeneration(KeyOf(view), recovery) ||
      !_actions->TryGetHighWater(view.SeatId, view.OccupantGeneration, highWater))
    return false;
  AuthorityGameWelcome w;
  w.Status = AuthorityGameWelcomeStatus::Accepted;
  w.Request = request;
  w.Session = _session;
  w.Seat = view.SeatId;
  w.Occupant = view.OccupantGeneration;
  w.Connection = view.ConnectionGeneration;
  w.Actor = view.ActorId;
  w.Phase = _phaseEpoch;
  w.Context = _contextRevision;
  w.Metadata = _metadataRevision;
  w.Room = _room;
  // Zero until this phase has been published, because the publisher's sequence would otherwise
  // refer to a state of an earlier phase.
  w.StateSequence = _phaseEpoch >= 1 && _publishedPhase == _phaseEpoch ? _publisher.Sequence() : 0;
  w.Recovery = recovery;
  w.ActionHighWater = highWater;
  w.ResultReplayFloor = _actions->ResultReplayFloor(view.SeatId);
  const sim::SimWorld* world = World();
  // The order matters: the hub test already rules out a run, and Dungeon takes what remains,
  // including a world with neither hub nor run.
  w.Kind = world == nullptr                                           ? AuthorityGamePhase::Pending
           : HubBound()                                               ? AuthorityGamePhase::Hub
           : world->Run != nullptr && world->Run->Practice != nullptr ? AuthorityGamePhase::Practice
                                                                      : AuthorityGamePhase::Dungeon;
  w.CompatibleBuild = true;
  for (int s = 1; s <= 4; ++s) {
    AuthoritySeatView seat;
    AuthorityGameRosterSeat& entry = w.Roster[U(s) - 1];
    if (_seats.TryGetSeat(s, seat)) {
      const bool bot = seat.Kind == AuthoritySeatKind::Bot;
      entry.Occupant = seat.OccupantGeneration;
      entry.Connection = bot ? 0 : seat.ConnectionGeneration;
      entry.Actor = seat.ActorId;
      entry.Flags = AuthorityGameRosterSeat::Occupied |
                    (seat.Bound ? AuthorityGameRosterSeat::BoundFlag : 0) |
                    (seat.Suspended ? AuthorityGameRosterSeat::SuspendedFlag : 0) |
                    (bot ? AuthorityGameRosterSeat::BotFlag : 0);
    }
    // Filled for empty seats too, so that in the hub a guest sees which bot is configured for a
    // vacant seat.
    w.BotChoices[U(s) - 1] = BotChoiceFor(s);
  }
  welcome = w;
  return true;
}

// ---- Connection events ----

void AuthorityGameHostSession::SetHostSuspended(bool suspended) {
  RequireIdle();
  if (HostSuspended() == suspended) return;
  _seats.SetSuspended(_seats.HostWire(), suspended);
  // Suspending the host stops the stepping for everyone, so pending input goes for all players, on
  // resuming as well as on suspending. World() cannot be null here, since BindWorld sets it along
  // with `_host` and Dispose clears both.
  if (_host != nullptr)
    for (const auto& player : World()->Players) _host->DiscardPending(player->Id, 0);
  _publishRequested = true;
}

bool AuthorityGameHostSession::Suspend(const AuthoritySeatWire& wire, bool suspended) {
  RequireIdle();
  AuthoritySeatView view;
  if (!TrySeatOn(wire, view) || !_seats.SetSuspended(wire, suspended)) return false;
  if (suspended && view.ActorId > 0 && _host != nullptr) _host->DiscardPending(view.ActorId, 0);
  return true;
}

// The common end of Disconnect and Leave. The seat table has already changed by then, so it works
// from the view taken beforehand, whose generation still names the right stream.
void AuthorityGameHostSession::DropActor(const AuthoritySeatView& view) {
  _publisher.UnbindPeer(KeyOf(view));
  sim::SimWorld* world = World();
  if (view.ActorId > 0 && world != nullptr) {
    if (_host != nullptr) _host->DiscardPending(view.ActorId, 0);
    _runEdits->Remove(*world, view.ActorId);
  }
  if (world != nullptr) NotifyContextChanged();
}

bool AuthorityGameHostSession::Disconnect(const AuthoritySeatWire& wire) {
  RequireIdle();
  // Done while the player is still in the world: DropActor removes the body, and RestoreGuestBody
  // later needs the class.
  RememberSeatClasses();
  AuthoritySeatView view;
  if (!TrySeatOn(wire, view) || view.SeatId == 1 || !_seats.Unbind(wire)) return false;
  DropActor(view);
  return true;
}

bool AuthorityGameHostSession::Leave(const AuthoritySeatWire& wire) {
  RequireIdle();
  AuthoritySeatView view;
  if (!TrySeatOn(wire, view) || view.SeatId == 1) return false;
  RememberSeatClasses();
  if (!_seats.ReleaseGuest(view.SeatId, view.OccupantGeneration)) return false;
  DropActor(view);
  return true;
}

// ---- Inputs and actions ----

bool AuthorityGameHostSession::SubmitInput(const AuthoritySeatWire& wire, std::int32_t phase,
                                           const AuthorityInput& input) {
  RequireIdle();
  // Actor ids repeat from one world to the next, so the phase is what keeps input meant for the
  // previous world out of this one.
  if (_host == nullptr || HostSuspended() || phase != _phaseEpoch) return false;
  AuthoritySeatView view;
  // The command must name the actor of the seat on this wire, so a guest cannot steer someone
  // else's.
  if (!TrySeatOn(wire, view) || !view.InputEnabled() || input.Command.PlayerId != view.ActorId)
    return false;
  return _host->Submit(view.ActorId, input);
}

AuthorityActionAdmission AuthorityGameHostSession::EnqueueActions(
    const AuthoritySeatWire& wire, const AuthorityActionBatchId& id, std::int32_t context,
    std::span<const sim::PlayerAction> actions) {
  RequireIdle();
  AuthoritySeatView view;
  // Batches are addressed by seat, not by actor: `id.PlayerId` is compared with the seat id here,
  // unlike the player id in SubmitInput.
  if (_simulation == nullptr || !TrySeatOn(wire, view) || !view.Bound || view.Suspended ||
      id.PlayerId != view.SeatId || id.Occupant != view.OccupantGeneration)
    return AuthorityActionAdmission::BadIdentity;
  const AuthorityActionAdmission admission = _actions->Enqueue(id, context, actions);
  // After the run's end the queue is emptied at once. The caller still gets the admission, and the
  // batch's actions end as Terminal.
  if (RunOver())
    _actions->Flush(AuthorityActionOutcome::Terminal, NextStateSequence(), World()->Tick);
  return admission;
}

bool AuthorityGameHostSession::TryGetActionHighWater(const AuthoritySeatWire& wire,
                                                     std::int32_t& sequence) {
  sequence = 0;
  AuthoritySeatView view;
  return TrySeatOn(wire, view) &&
         _actions->TryGetHighWater(view.SeatId, view.OccupantGeneration, sequence);
}

// ---- Stepping ----

bool AuthorityGameHostSession::SyncRoom() {
  // Returns true only when the room generation moved. It runs before preparing, after observing
  // and before publishing, so a change made between steps is caught too.
  if (_presentation == nullptr) return false;
  _presentation->ObserveCurrentRoom();
  const std::int32_t generation = _presentation->CurrentRoomGeneration();
  if (generation == _room) return false;
  _outcomes.ClearOutcomes();
  // This throws while a step is prepared, which is why PrepareCommands syncs before setting
  // `_prepared` and ObserveStep after clearing it. If it throws, `_room` still holds the old
  // generation.
  NotifyContextChanged();
  _room = generation;
  _roomStartTick = World()->Tick;
  _host->CastRoom = generation;
  return true;
}

std::span<const sim::PlayerCommand> AuthorityGameHostSession::PrepareCommands() {
  RequireLive();
  if (_simulation == nullptr) throw sim::InvalidOperationException("Bind the host world first");
  if (HostSuspended())
    throw sim::InvalidOperationException("A suspended host cannot prepare a simulation step.");
  const bool first = !_prepared;
  if (first) SyncRoom();
  const sim::SimWorld& world = _simulation->World();
  const std::span<const sim::PlayerCommand> movement = _host->PrepareCommands();
  const std::span<const sim::PlayerCommand> queued = _actions->PrepareCommands(
      &world, _phaseEpoch, _contextRevision, movement, NextStateSequence(), &_seats);
  // A repeated call for the same step gets the stored list, so the bots decide and the observer
  // hears of it only once per step.
  if (!first) return _preparedCommands;
  std::vector<sim::PlayerCommand> before;
  // Copied only when someone listens, to show them the list as it was before the bots had their
  // turn.
  if (BotCommandsObserved) before.assign(queued.begin(), queued.end());
  // Only a span: the storage belongs to the bot party or, without bots, to the action queue.
  // Callers should not hold it beyond the step.
  _preparedCommands = _bots->Count() > 0
                          ? std::span<const sim::PlayerCommand>(_bots->Commands(world, queued, -1))
                          : queued;
  // Set once the list is complete, so a throw further up leaves the session idle.
  _prepared = true;
  if (BotCommandsObserved) BotCommandsObserved(world, before, _preparedCommands);
  return _preparedCommands;
}

void AuthorityGameHostSession::ObserveStep(const std::vector<sim::SimEvent>* events) {
  RequireLive();
  if (!_prepared) throw sim::InvalidOperationException("No prepared actual step");
  sim::SimWorld& world = _simulation->World();
  _host->ObserveStep(events);
  _actions->ObserveStep(&world, events, NextStateSequence());
  // Cleared only after the input host and the action queue have seen the step, and before
  // SyncRoom, whose context change would throw while it is set.
  _prepared = false;
  ++_simulationSteps;
  _presentation->EndTick(events);
  // On a room change or at the run's end this step's outcomes are dropped rather than collected,
  // as they belong to a room that is over.
  if (SyncRoom() || RunOver()) {
    _outcomes.ClearOutcomes();
  } else {
    _outcomes.ObserveEffectEnds(world, _roomStartTick);
    _outcomes.ObserveRoomOutcomes(world);
  }
  SyncBotHumans();
  // The queue has already observed the step, so actions that ran in it keep their own results and
  // only the rest end as Terminal.
  if (RunOver()) _actions->Flush(AuthorityActionOutcome::Terminal, NextStateSequence(), world.Tick);
}

void AuthorityGameHostSession::Step() {
  const std::span<const sim::PlayerCommand> commands = PrepareCommands();
  const std::vector<sim::SimEvent> events = _simulation->Step(commands);
  ObserveStep(&events);
}

void AuthorityGameHostSession::NotifyContextChanged() {
  RequireIdle();
  // Both limits are tested before either counter moves, so a throw changes neither.
  if (_contextRevision == RevisionLimit || _metadataRevision == RevisionLimit)
    throw sim::OverflowException();
  if (const sim::SimWorld* world = World())
    _issuedActorHighWater = std::max(_issuedActorHighWater, HighestPlayerId(*world));
  ++_contextRevision;
  ++_metadataRevision;
  _publishRequested = true;
}

// ---- Publishing ----

bool AuthorityGameHostSession::TryPublish(double now, AuthorityGameFailure& failure) {
  // False with failure None means only that no publish is due yet; InvalidArgument means no world,
  // or a time that is not finite, negative or earlier than the last call's.
  RequireIdle();
  failure = AuthorityGameFailure::InvalidArgument;
  if (_simulation == nullptr || !std::isfinite(now) || now < 0 || now < _lastPublishCall)
    return false;
  // Recorded even when nothing gets published, so time must not run backwards between any two
  // accepted calls.
  _lastPublishCall = now;
  failure = AuthorityGameFailure::None;
  if (!_publishRequested && now + Slack < _nextPublish) return false;
  SyncRoom();
  const sim::SimWorld& world = _simulation->World();
  const bool over = RunOver();
  if (!_publisher.TryPublish(&world, _phaseEpoch, _metadataRevision, _room,
                             over ? nullptr : &_outcomes.EffectEnds(),
                             over ? nullptr : &_outcomes.RoomOutcomes(), failure))
    return false;
  // Receipts are taken against the sequence just published. Seats not bound to an actor in this
  // phase get an empty one, which replaces any left from before.
  for (int s = 1; s <= 4; ++s) {
    AuthoritySeatView view;
    AuthorityGameInputReceipt& receipt = _receipts[U(s - 1)];
    if (_seats.TryGetSeat(s, view) && view.Bound && view.PhaseEpoch == _phaseEpoch &&
        view.ActorId > 0)
      receipt = _host->CaptureInputReceipt(view.ActorId, ScopeOf(view), _publisher.Sequence());
    else
      receipt = {};
  }
  _publishRequested = false;
  _publishedPhase = _phaseEpoch;
  const double interval = PublishStateAtSimulationRate ? SimulationInterval : PublishInterval;
  // Advances by whole intervals from the old due time, which keeps the rhythm after a late call.
  // With an interval of 0.1, due 2.0 and now 2.25, the floor is 2 and three intervals give 2.3.
  // The max covers a call just under the due time, where the floor would be -1 and nothing would
  // be added. A requested publish ahead of time leaves the due time alone.
  if (now + Slack >= _nextPublish)
    _nextPublish += interval * (std::floor(std::max(0.0, now - _nextPublish) / interval) + 1);
  return true;
}

bool AuthorityGameHostSession::TryWriteState(const AuthoritySeatWire& wire,
                                             std::span<std::uint8_t> bytes, int& n,
                                             AuthorityGameFailure& failure) {
  RequireIdle();
  n = 0;
  failure = AuthorityGameFailure::InvalidMetadata;
  AuthoritySeatView view;
  // Before the phase's first publish the publisher has nothing of this world to send, and the host
  // in seat 1 takes no frames.
  if (_phaseEpoch < 1 || _publishedPhase != _phaseEpoch || !TrySeatOn(wire, view) ||
      view.SeatId == 1)
    return false;
  return _publisher.TryWrite(KeyOf(view), bytes, n, failure);
}

bool AuthorityGameHostSession::TryGetPublishedInputReceipt(const AuthoritySeatWire& wire,
                                                           AuthorityGameInputReceipt& receipt) {
  RequireIdle();
  receipt = {};
  AuthoritySeatView view;
  if (_phaseEpoch < 1 || _publishedPhase != _phaseEpoch || !TrySeatOn(wire, view) ||
      view.ActorId <= 0)
    return false;
  const AuthorityGameInputReceipt& stored = _receipts[U(view.SeatId - 1)];
  // The seat may have changed hands or actor since the publish, so a stored receipt counts only if
  // sequence, actor and scope all still match.
  if (stored.StateSequence != _publisher.Sequence() || stored.ActorId != view.ActorId ||
      !(stored.Scope == ScopeOf(view)))
    return false;
  receipt = stored;
  return true;
}

bool AuthorityGameHostSession::AcceptStateAck(const AuthoritySeatWire& wire,
                                              std::span<const std::uint8_t> bytes, int length) {
  RequireIdle();
  AuthoritySeatView view;
  return TrySeatOn(wire, view) && _publisher.TryAcknowledge(KeyOf(view), bytes, length);
}

bool AuthorityGameHostSession::RequestRecovery(const AuthoritySeatWire& wire,
                                               std::int32_t requestSequence) {
  RequireIdle();
  AuthoritySeatView view;
  if (!TrySeatOn(wire, view) || !_publisher.RequestRecovery(KeyOf(view), requestSequence))
    return false;
  // Makes the next TryPublish go ahead without waiting for the interval.
  _publishRequested = true;
  return true;
}

bool AuthorityGameHostSession::ForceRecovery(const AuthoritySeatWire& wire) {
  RequireIdle();
  AuthoritySeatView view;
  if (!TrySeatOn(wire, view) || !_publisher.ForceRecovery(KeyOf(view))) return false;
  _publishRequested = true;
  return true;
}

// ---- Bots and seat classes ----

sim::BotChoice AuthorityGameHostSession::BotChoiceFor(std::int32_t seat) const noexcept {
  if (seat < 2 || seat > 4) return {};
  AuthoritySeatView view;
  // A taken seat shows a choice only if a bot holds it; an empty one shows the configured choice
  // only in the hub, where it can still be changed.
  if (_seats.TryGetSeat(seat, view))
    return view.Kind == AuthoritySeatKind::Bot ? _botConfiguration.For(seat) : sim::BotChoice{};
  return HubBound() ? _botConfiguration.For(seat) : sim::BotChoice{};
}

// Bits are placed by seat id, so with seats 2 to 4 all excluded the mask is 4 + 8 + 16 = 28.
std::int32_t AuthorityGameHostSession::ExcludedBotSeats() const noexcept {
  std::int32_t mask = 0;
  for (int seat = 2; seat <= 4; ++seat)
    if (!BotChoiceFor(seat).Present()) mask |= 1 << seat;
  return mask;
}

void AuthorityGameHostSession::SyncBotHumans() {
  // At the revision limit this returns instead of throwing, so it does not interrupt ObserveStep.
  if (!HubBound() || _metadataRevision >= RevisionLimit) return;
  _humanClasses.clear();
  // A negative class means none is chosen, so such a player has no say in the bots' setup.
  for (const auto& player : World()->Players)
    if (player->HubClass >= 0) _humanClasses.push_back(player->HubClass);
  if (_botConfiguration.SetHumanClasses(_humanClasses, ExcludedBotSeats())) {
    ++_metadataRevision;
    _publishRequested = true;
  }
}

bool AuthorityGameHostSession::SelectBot(std::int32_t seat, std::int32_t cls, std::int32_t theme) {
  RequireIdle();
  AuthoritySeatView view;
  // Bots are chosen only in the hub and only for seats nobody holds.
  if (!HubBound() || seat < 2 || seat > 4 || _seats.TryGetSeat(seat, view) ||
      _metadataRevision >= RevisionLimit || !sim::BotLoadout::KnownTheme(theme))
    return false;
  const std::int32_t generation = _botConfiguration.For(seat).Generation;
  SyncBotHumans();
  if (!_botConfiguration.Select(seat, cls, static_cast<sim::BotTheme>(theme), ExcludedBotSeats()))
    return false;
  // A selection that leaves the seat's generation unchanged is accepted without a new metadata
  // revision or publish.
  if (_botConfiguration.For(seat).Generation != generation) {
    ++_metadataRevision;
    _publishRequested = true;
  }
  return true;
}

void AuthorityGameHostSession::PreparePhaseBots(std::int32_t /*seed*/, bool expedition) {
  RequireIdle();
  SyncBotHumans();
  const sim::SimWorld* world = World();
  // An expedition may be prepared without a world, from the hub or from a finished run. A run in
  // progress, or a world with neither run nor hub, throws.
  if (expedition && world != nullptr &&
      ((world->Run != nullptr && !world->Run->Over) ||
       (world->Run == nullptr && world->Hub() == nullptr)))
    throw sim::InvalidOperationException("Bot roster is fixed for an active expedition.");
  for (int seat = 2; seat <= 4; ++seat) {
    AuthoritySeatView view;
    // Bots of the previous phase go first, so a call without `expedition` only clears them, and
    // with it their seats can be reserved again below.
    if (_seats.TryGetSeat(seat, view) && view.Kind == AuthoritySeatKind::Bot)
      _seats.ReleaseBot(seat, view.OccupantGeneration);
    if (!expedition || _seats.TryGetSeat(seat, view)) continue;
    if (!_seats.TryReserveBot(seat, view)) continue;
    const sim::BotLoadout loadout = _botConfiguration.For(seat).Loadout;
    // Kept by seat for BindWorld, which compares the class with the run member's and hands the
    // loadout to the bot party.
    _botLoadouts[U(seat)] = loadout;
    _seatClasses[U(seat)] = static_cast<std::int32_t>(loadout.Class);
    _assignedBotLoadouts |= 1 << seat;
  }
}

std::int32_t AuthorityGameHostSession::SeatClass(std::int32_t seatId) const noexcept {
  return seatId >= 1 && seatId <= 4 ? _seatClasses[U(seatId)] : -1;
}

void AuthorityGameHostSession::RememberSeatClasses() {
  const sim::SimWorld* world = World();
  if (world == nullptr) return;
  // Seats without an actor, or whose player is gone from the world, keep their last value; that is
  // how a returning guest gets its class back.
  for (int seat = 1; seat <= 4; ++seat) {
    AuthoritySeatView view;
    if (!_seats.TryGetSeat(seat, view) || view.ActorId <= 0) continue;
    const sim::PlayerState* player = world->FindPlayer(view.ActorId);
    if (player == nullptr) continue;
    const sim::RunPlayer* member =
        world->Run != nullptr ? sim::RunState::For(world->Run.get(), view.ActorId) : nullptr;
    // In a run the member's class counts; the hub class is used only where there is no member.
    _seatClasses[U(seat)] =
        member != nullptr ? static_cast<std::int32_t>(member->Class) : player->HubClass;
  }
}

bool AuthorityGameHostSession::RestoreGuestBody(std::int32_t seatId) {
  RequireIdle();
  sim::SimWorld* world = World();
  AuthoritySeatView view;
  // Applies to a bound, active seat that still has its actor id but no body in the world; a player
  // already present is never added twice.
  if (world == nullptr || !_seats.TryGetSeat(seatId, view) || !view.Bound || view.Suspended ||
      view.ActorId <= 0 || world->FindPlayer(view.ActorId) != nullptr)
    return false;
  const std::int32_t cls = _seatClasses[U(seatId)];
  // In the hub the player appears where actor 1 stands, or at a default position without one. An
  // unknown class, -1, gives no basic ability.
  if (HubBound()) {
    const sim::PlayerState* first = world->FindPlayer(1);
    const sim::Vec2 at = first != nullptr ? first->Position : sim::Vec2{};
    const sim::AbilityId basic = cls >= 0
                                     ? sim::ClassCatalog::Get(static_cast<sim::ClassId>(cls)).Basic
                                     : sim::AbilityId::None;
    sim::PlayerState& player = world->AddPlayer(view.ActorId, at, basic, sim::AbilityId::None);
    player.HubClass = cls;
    world->Flow().Rebuild(world->Players, world->Tick);
  } else {
    if (world->Run == nullptr || world->Run->Over) return false;
    // The max turns an unknown class, -1, into class 0, since a run member must have one.
    _runEdits->Arrive(*_simulation, view.ActorId, static_cast<sim::ClassId>(std::max(cls, 0)));
  }
  // Called after the player is in the world, so that the actor high-water mark counts it.
  NotifyContextChanged();
  return true;
}

void AuthorityGameHostSession::Dispose() {
  // The destructor calls this as well, so a second call must do nothing.
  if (_disposed) return;
  // The capture and the input host were built on the simulation, so they go before the pointer to
  // it is cleared. The simulation itself is borrowed and is not deleted here.
  _presentation.reset();
  BotCommandsObserved = nullptr;
  _host.reset();
  _simulation = nullptr;
  _prepared = false;
  _disposed = true;
}

}  // namespace net
