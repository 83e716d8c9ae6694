/*
 * Runs the game frame of a networked session in one of two roles. The host admits guests, steps
 * the simulation with commands prepared by its session, and passes captured presentation batches
 * to the network. The guest does not step: it captures each confirmed state into an interpolation
 * buffer, predicts its own player, and releases queued batches as its render clock reaches them.
 * Advance checks the clock and picks the role, and the time it stores is what input targeting and
 * prediction measure frame length against. The two helpers at the end turn button states into
 * single presses, and resend casts until they are acknowledged or expire.
 */
#include "game/session/AuthorityGameLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/AuthorityPresentationBatch.h"
#include "net/authority/AuthorityPresentationCapture.h"
#include "net/authority/guest/AuthorityGameInterpolation.h"
#include "net/authority/guest/AuthorityGamePrediction.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/authority/host/IAuthorityRunEdits.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"

namespace game {

namespace {

// This bounds seat numbers, bodies in the world and the actor ids that admission may hand out.
constexpr int kSeats = 4;
// A longer pause between frames than this makes the member TryInputTarget pause the playback
// clocks.
constexpr double kClockGapSeconds = 0.5;

bool InHub(const sim::SimWorld& world) noexcept { return world.Hub() != nullptr; }

// An empty world gives 0, so the next free id is then at least 1.
std::int32_t LargestPlayerId(const sim::SimWorld& world) noexcept {
  std::int32_t largest = 0;
  for (const auto& player : world.Players) largest = std::max(largest, player->Id);
  return largest;
}

bool HasPlayer(const sim::SimWorld& world, std::int32_t id) noexcept {
  for (const auto& player : world.Players)
    if (player->Id == id) return true;
  return false;
}

}  // namespace

AuthorityGameLoop::AuthorityGameLoop(net::AuthorityGameNetwork* network) : _network(network) {
  // The list is refilled in AdmitHubGuests while the host reads commands; room for every seat up
  // front spares it from growing there.
  _actors.reserve(kSeats);
}

AuthorityGameLoop::~AuthorityGameLoop() { Dispose(); }

// BindWorld runs last in the condition, so nothing is bound when the session or the simulation is
// missing. The network is kept as a plain pointer and must outlive the loop.
std::unique_ptr<AuthorityGameLoop> AuthorityGameLoop::Host(
    net::AuthorityGameNetwork* network, sim::Simulation* sim,
    std::span<const net::AuthoritySeatActor> actors) {
  if (network == nullptr) throw sim::ArgumentNullException("network");
  net::AuthorityGameHostSession* session = network->HostSession();
  if (session == nullptr || sim == nullptr || !session->BindWorld(sim, actors))
    throw sim::ArgumentException("Invalid host world/roster binding.", "sim");
  std::unique_ptr<AuthorityGameLoop> loop(new AuthorityGameLoop(network));
  loop->_host = true;
  loop->_loop = std::make_unique<GameLoop>(sim);
  // The callbacks capture the object's address, which stays the same when the unique_ptr is moved
  // to the caller.
  loop->_commands = [self = loop.get()] { return self->ReadHostCommands(); };
  // Advance compares this epoch with the session's and refuses to go on once a newer phase has
  // replaced the binding.
  loop->_epoch = session->PhaseEpoch();
  // Players 1 and 2 in the world make the next id at least 3, so an arrival cannot take an id
  // already in use.
  loop->_nextActor = std::max(loop->_nextActor, LargestPlayerId(sim->World()) + 1);
  // The returned handle is kept because Dispose needs it to remove the observer. The session
  // pointer is captured too, so the session has to last while steps can still run.
  loop->_observeStep =
      loop->_loop->AfterStep.Add([self = loop.get(), session](std::span<const sim::SimEvent>) {
        session->ObserveStep(&self->_loop->TickEvents());
      });
  return loop;
}

std::unique_ptr<AuthorityGameLoop> AuthorityGameLoop::Guest(net::AuthorityGameNetwork* network) {
  if (network == nullptr) throw sim::ArgumentNullException("network");
  // A network with a host session is refused, so one connection cannot be driven in both roles.
  if (network->HostSession() != nullptr || network->World() == nullptr)
    throw sim::ArgumentException("Guest requires accepted admission and a passive world.",
                                 "network");
  std::unique_ptr<AuthorityGameLoop> loop(new AuthorityGameLoop(network));
  // A presentation loop only reads the world it shows.
  loop->_loop = GameLoop::Presentation(const_cast<sim::SimWorld&>(*network->World()));
  loop->_poses = std::make_unique<net::AuthorityGameInterpolation>(2048, 8, 6.0f);
  // The loop gets a plain pointer; this object keeps ownership of the poses.
  loop->_loop->PresentationPoses = loop->_poses.get();
  loop->_prediction = std::make_unique<net::AuthorityGamePrediction>();
  return loop;
}

// A second call does nothing, so an explicit Dispose followed by the destructor is fine.
void AuthorityGameLoop::Dispose() {
  if (_disposed) return;
  _disposed = true;
  ResetLocalPrediction();
  // A guest registers no step observer, so there is a handle to remove only on the host.
  if (_host && _loop != nullptr) _loop->AfterStep.Remove(_observeStep);
}

// Returns the number of simulation steps run, which is 0 for a guest in every case. The same now
// may come twice, but a smaller one throws.
int AuthorityGameLoop::Advance(float deltaTime, double now) {
  if (_disposed) throw net::ObjectDisposedException("AuthorityGameLoop");
  if (_host) {
    // The binding is checked every frame, before the clock is stored, because the session can move
    // to another phase or world while this object still exists.
    const net::AuthorityGameHostSession* session = _network->HostSession();
    if (session == nullptr || session->PhaseEpoch() != _epoch ||
        session->World() != &_loop->World())
      throw sim::InvalidOperationException(
          "This host scene binding was replaced by a newer phase.");
  }
  if (!std::isfinite(deltaTime) || deltaTime < 0.0f || !std::isfinite(now) || now < 0.0 ||
      now < _lastNow)
    throw sim::ArgumentOutOfRangeException(
        "now", "Frame time and clock must be finite, not negative, and never go back.");
  // The clock is stored before the role runs, so prediction calls made later in the same frame
  // measure from this frame's time.
  _lastNow = now;
  return _host ? AdvanceHost(deltaTime) : AdvanceGuest(deltaTime, now);
}

int AuthorityGameLoop::AdvanceHost(float deltaTime) {
  // A suspended host still begins a presentation frame, but takes no step and reads no commands.
  if (_network->HostSuspended()) {
    _loop->BeginPresentationFrame(1.0f, true);
    return 0;
  }
  const int stepped = _loop->Advance(deltaTime, _commands);
  net::AuthorityPresentationCapture* capture = _network->HostSession()->Presentation();
  // The room check sits before the early return below, so a room change resets the baseline even
  // in a frame without a step.
  if (capture != nullptr && capture->CurrentRoomGeneration() != _hostPresentationRoom) {
    _hostPresentationRoom = capture->CurrentRoomGeneration();
    _loop->ResetPresentationBaseline();
  }
  // Without a step the batch is left alone and waits for the next frame that has one.
  if (stepped == 0) return 0;
  if (capture != nullptr && capture->Enabled()) {
    const net::AuthorityPresentationBatch& batch = capture->Batch();
    // The four counts mark how much of the batch was already handed over. They hold for one
    // revision only, so another revision starts again from zero.
    if (batch.Revision() != _presentationRevision)
      _presentationEvents = _presentationEnded = _presentationBursts = _presentationStrikes = 0;
    // A batch that does not match leaves the frame its raw step events.
    _loop->AppendAuthorityPresentation(&batch, _epoch, capture->CurrentRoomGeneration(),
                                       _presentationEvents, _presentationEnded, _presentationBursts,
                                       _presentationStrikes, true, -1,
                                       std::numeric_limits<std::int32_t>::max());
    _presentationRevision = batch.Revision();
    _presentationEvents = batch.EventCount();
    _presentationEnded = batch.EndedCount();
    _presentationBursts = batch.BurstCount();
    _presentationStrikes = batch.StrikeCount();
    // The network takes the batch before it is cleared; the other way round it would be handed an
    // emptied one.
    _network->RetainPresentation(batch);
    capture->ClearBatch();
  }
  return stepped;
}

int AuthorityGameLoop::AdvanceGuest(float deltaTime, double now) {
  // A new connection brings another passive world, while _loop still refers to the old one.
  if (RequiresGuestRebind())
    throw sim::InvalidOperationException(
        "Rebind the scene views to this connection's passive world before advancing "
        "presentation.");
  // While the network is not ready, both clocks are paused at now, so the time spent waiting does
  // not count as playback.
  const bool ready = _network->Ready();
  _loop->BeginPresentationFrame(1.0f, !ready);
  if (!ready) {
    _playback.Pause(now);
    _warnings.Pause(now);
  }
  RefreshLocalPrediction(now, deltaTime);
  const net::AuthorityGameStateClient* client = _network->Client();
  // The same state is usually seen for several frames, so it is captured only when its sequence
  // changes.
  if (client != nullptr && client->Sequence() > 0 && client->Sequence() != _capturedSequence) {
    const sim::SimWorld& world = _loop->World();
    // Ticks can be compared only within one epoch, room and recovery. A change in any of the three
    // starts a new timeline and forces a reset.
    const bool same = client->Epoch() == _capturedPhase &&
                      client->RoomGeneration == _capturedRoom &&
                      client->RecoveryGeneration == _capturedRecovery;
    const bool reset = !same;
    // This must be read before the capture below, which can move LatestTick up to this very tick.
    const bool fresh = reset || world.Tick > _poses->LatestTick();
    net::AuthorityGameFailure failure = net::AuthorityGameFailure::None;
    // On failure the captured markers stay as they were, so the next frame tries the same state
    // again. The rest of this frame, due batches included, is skipped.
    if (!_poses->TryCapture(&world, client->Epoch(), client->Sequence(), failure, reset,
                            &client->EffectEnds())) {
      LastPresentationFailure = failure;
      return 0;
    }
    LastPresentationFailure = net::AuthorityGameFailure::None;
    if (reset) {
      ++_loop->ConfirmedBaselineGeneration;
      _loop->ResetPresentationBaseline();
      // Ticks of the old timeline must not release new batches: with 900 left here, a batch ending
      // at tick 20 would count as due at once.
      _cueThroughTick = -1;
    }
    _playback.Observe(world.Tick, now, reset);
    _warnings.Observe(world.Tick, now, reset);
    _capturedPhase = client->Epoch();
    _capturedRoom = client->RoomGeneration;
    _capturedRecovery = client->RecoveryGeneration;
    _capturedSequence = client->Sequence();
    _loop->ConfirmedStateSequence = client->Sequence();
    _loop->ConfirmedRoomGeneration = client->RoomGeneration;
    // These are pointers into the client, not copies, so they are good only while that client
    // lives.
    _loop->ConfirmedEffectEnds = &client->EffectEnds();
    _loop->ConfirmedRoomOutcomes = &client->RoomOutcomes();
    // Only a newer tick or a reset renews the time, so StateAgeMs tells how old the last progress
    // is, even when states keep coming with an unchanged tick.
    if (fresh) _receivedAt = now;
  }
  // The network counts resets of the presentation stream on its own, so one can arrive without a
  // new state and still has to clear the baseline and the cue tick.
  if (_network->PresentationResetsReceived != _observedPresentationResets) {
    _observedPresentationResets = _network->PresentationResetsReceived;
    _loop->ResetPresentationBaseline();
    _cueThroughTick = -1;
  }
  double renderTick = 0;
  // Before the first capture LatestTick is negative, and there is no pose to place the render
  // clock on.
  if (_poses->LatestTick() >= 0) {
    renderTick = _playback.RenderTick(now);
    _poses->SetRenderTick(renderTick);
  }
  if (_prediction->Active())
    _poses->SetLocalPrediction(_prediction->ActorId(), _prediction->Sample(now),
                               _prediction->Facing());
  else
    _poses->ClearLocalPrediction();

  // The batch object is kept between frames for reuse; last frame's contents have to go before new
  // ones are appended.
  if (_duePresentation != nullptr) _duePresentation->Clear(false);
  int taken = 0;
  std::int32_t afterTick = -1, afterOrdinal = -1;
  const net::AuthorityPresentationBatch* batch = nullptr;
  std::int32_t floorTick = 0, floorOrdinal = 0;
  // Peeking leaves a batch in the queue, and AcceptPresentation below takes it off. The limit per
  // frame leaves a long backlog to later frames.
  while (taken < MaxDueBatchesPerFrame &&
         _network->TryPeekPresentation(batch, floorTick, floorOrdinal,
                                       std::numeric_limits<double>::max())) {
    if (Held(batch->LastTick, renderTick, _cueThroughTick)) {
      // A batch that starts a telegraph shows as soon as it arrives.
      bool telegraph = false;
      for (int i = 0; i < batch->EventCount() && !telegraph; ++i) {
        // The floor marks what was already taken, ordered by tick and then ordinal. With a floor
        // of tick 100, ordinal 3, the event (100, 3) is old, while (100, 4) and (101, 0) are new.
        // An old telegraph must not pull the batch forward again.
        const net::AuthorityPresentationEvent event = batch->Event(i);
        telegraph =
            event.Value.Type == sim::SimEventType::TelegraphStarted &&
            (event.Tick > floorTick || (event.Tick == floorTick && event.Ordinal > floorOrdinal));
      }
      // Leaving the loop, not skipping ahead, keeps the batches in order: nothing behind a held
      // batch is shown before it.
      if (!telegraph) break;
    }
    if (_duePresentation == nullptr)
      _duePresentation = std::make_unique<net::AuthorityPresentationBatch>(batch->Limits());
    // A batch that cannot be appended has not been accepted yet, so it stays queued for a later
    // frame.
    if (!_duePresentation->TryAppend(batch)) break;
    // A telegraph released early carries the cue tick with it. At render tick 95, releasing a
    // batch that ends at 100 moves the cue to 100; a following batch ending at 100 is then due,
    // while one ending at 102 is still held.
    _cueThroughTick = CueThroughAfter(_cueThroughTick, batch->LastTick);
    // The merged batch begins where its first part began, so only the first floor is kept.
    if (taken == 0) {
      afterTick = floorTick;
      afterOrdinal = floorOrdinal;
    }
    _network->AcceptPresentation();
    ++taken;
  }
  // This comes after the loop so that the cue tick includes the batches released in this frame.
  if (_poses->LatestTick() >= 0)
    _loop->SetGuestPresentationClocks(renderTick, _warnings.RenderTick(now), _cueThroughTick);
  if (taken == 0 || client == nullptr) return 0;
  // The batches are off the network's queue by now and could not be fetched again, so a mismatch
  // throws and is not passed over in silence.
  if (!_loop->AppendAuthorityPresentation(_duePresentation.get(), client->Epoch(),
                                          client->RoomGeneration, 0, 0, 0, 0, false, afterTick,
                                          afterOrdinal))
    throw sim::InvalidOperationException(
        "Owned due presentation no longer matches the passive world.");
  return 0;
}

// In the hub the network decides. In a run a bot always takes part, while a human seat has to be
// bound and not suspended.
bool AuthorityGameLoop::TakesPart(const net::AuthoritySeatView& seat, bool hub) const {
  if (hub) return _network->CanParticipateInHub(seat.SeatId);
  if (seat.Kind == net::AuthoritySeatKind::Bot) return true;
  return seat.Bound && !seat.Suspended;
}

std::optional<std::span<const sim::PlayerCommand>> AuthorityGameLoop::ReadHostCommands() {
  // Admission comes first, so a player who arrives now already has an actor when the session
  // prepares the commands.
  AdmitHubGuests();
  net::AuthorityGameHostSession& session = *_network->HostSession();
  // Seat 1 is the host's own. Its input is read for the step about to run: with the world at tick
  // 41, it is input for tick 42.
  net::AuthoritySeatView host;
  if (ReadLocalInput && session.Seats().TryGetSeat(1, host))
    _network->SubmitLocalInput(ReadLocalInput(host.ActorId, _loop->World().Tick + 1));
  return session.PrepareCommands();
}

// Brings bodies in line with seats, in the hub and also in a run that is not over. The first pass
// restores or removes bodies and counts seats waiting for one; the second gives each waiting seat
// a new actor.
void AuthorityGameLoop::AdmitHubGuests() {
  net::AuthorityGameHostSession& session = *_network->HostSession();
  sim::Simulation& simulation = *_loop->Sim();
  sim::SimWorld& world = simulation.World();
  const bool hub = InHub(world);
  if (!hub && (world.Run == nullptr || world.Run->Over)) return;
  _actors.clear();
  int waiting = 0;
  for (int s = 1; s <= kSeats; ++s) {
    net::AuthoritySeatView seat;
    if (!session.Seats().TryGetSeat(s, seat)) continue;
    const bool part = TakesPart(seat, hub);
    // Seat 1 is left out, so the host's own body is neither restored nor removed here.
    if (s >= 2 && seat.ActorId >= 1) {
      if (part) {
        session.RestoreGuestBody(s);
      } else if (HasPlayer(world, seat.ActorId)) {
        // The classes are remembered while the body is still in the world; after the removal it
        // could not be read from there.
        session.RememberSeatClasses();
        session.RunEdits().Remove(world, seat.ActorId);
        session.NotifyContextChanged();
      }
    }
    // A seat whose body was just removed keeps its actor id in the list, because SetPhaseActors
    // below must find existing bindings unchanged.
    if (seat.ActorId >= 1)
      _actors.emplace_back(s, seat.OccupantGeneration, seat.ActorId);
    else if (part)
      ++waiting;
  }
  const int players = static_cast<int>(world.Players.size());
  // Either all waiting seats fit or none is admitted now. With 2 players, 2 waiting and next id 3,
  // both sums give 4 and pass; with next id 4 the last id would be 5, and nobody enters.
  if (waiting == 0 || waiting + players > kSeats || waiting + _nextActor - 1 > kSeats) return;
  for (int s = 2; s <= kSeats; ++s) {
    net::AuthoritySeatView seat;
    if (!session.Seats().TryGetSeat(s, seat) || seat.ActorId != 0 || !TakesPart(seat, hub))
      continue;
    // A negative class means none is known for the seat. A run then falls back to class 0, while a
    // hub player keeps what AddHubPlayer gave.
    const std::int32_t cls = session.SeatClass(s);
    std::int32_t id = 0;
    if (!hub) {
      sim::PlayerState& player = session.RunEdits().Arrive(
          simulation, _nextActor, static_cast<sim::ClassId>(cls < 0 ? 0 : cls));
      id = player.Id;
      session.RunEdits().Seat(world, s, id, false);
    } else {
      // The offset by seat keeps arrivals apart: seat 2 stands 1 unit along x from the spawn
      // point, seat 4 stands 3 units.
      sim::PlayerState& player = world.AddHubPlayer(
          _nextActor, HubSpawn + sim::Vec2(sim::SimScalar(s - 1), sim::SimScalar(0)));
      if (cls >= 0) {
        player.HubClass = cls;
        player.Slots[0] = sim::ClassCatalog::Get(static_cast<sim::ClassId>(cls)).Basic;
      }
      id = player.Id;
    }
    // The counter only goes up, so the id of a removed player is not given to someone else.
    ++_nextActor;
    _actors.emplace_back(s, seat.OccupantGeneration, id);
  }
  // The whole list is passed, old bindings and new ones together, under the current epoch.
  if (!session.Seats().SetPhaseActors(session.PhaseEpoch(), _actors))
    throw sim::InvalidOperationException("Hub arrival changed an existing actor binding.");
  session.NotifyContextChanged();
}

// Tells how many ticks of a thirtieth of a second one frame spans, from 1 to 8. A frame of 1/60 s
// gives 1, 0.1 s gives 3, and 0.5 s gives 15, cut to 8. Longer or invalid frames count as 1. The
// small subtraction keeps rounding noise from adding a tick.
int AuthorityGameLoop::InputCoverageTicks(double frameSeconds) noexcept {
  if (!std::isfinite(frameSeconds) || frameSeconds <= 0.0 || frameSeconds > 0.5) return 1;
  const double ticks = std::ceil(frameSeconds * 30.0 - 1e-6);
  return static_cast<int>(std::clamp(ticks, 1.0, 8.0));
}

// Picks the tick for the next input. False with covered set means earlier inputs already reach far
// enough; false without it means the arguments or the range were refused. For confirmed 100,
// estimate 103.2, lead 2 and coverage 3, the window is 106 to 108. A previous target of 108 covers
// it; with 104, the target becomes 105 so no gap opens.
bool AuthorityGameLoop::TryInputTarget(std::int32_t confirmedTick, double estimatedTick, int lead,
                                       std::int32_t previousTarget, std::int32_t& target,
                                       bool& covered, int coverageTicks) {
  target = 0;
  covered = false;
  if (lead < 1 || lead > MaxInputBurst || coverageTicks < 1 || coverageTicks > MaxInputBurst ||
      confirmedTick < 0 || previousTarget < 0 || !std::isfinite(estimatedTick))
    return false;
  // The sums are done in double, so they cannot overflow before the range check below.
  const double first =
      std::ceil(std::max(static_cast<double>(confirmedTick), estimatedTick) - 1e-6) + lead;
  const double last = first + coverageTicks - 1;
  if (last > std::numeric_limits<std::int32_t>::max() ||
      last > static_cast<double>(confirmedTick) + MaxInputAheadTicks)
    return false;
  target = static_cast<std::int32_t>(first);
  covered = last <= previousTarget;
  // Unconfirmed earlier inputs: continue after them without a gap.
  if (previousTarget > confirmedTick && !covered)
    target = std::min(static_cast<std::int32_t>(last), previousTarget + 1);
  return !covered;
}

// This simpler rule aims at least 6 ticks past the confirmed one, after the previous target, and
// at most 12 ahead. With 100 confirmed, previous 0 gives 106, previous 108 gives 109, and previous
// 112 is refused because 113 is too far.
bool AuthorityGameLoop::TryInputTarget(std::int32_t confirmedTick, std::int32_t previousTarget,
                                       std::int32_t& target) {
  target = 0;
  if (confirmedTick < 0 || previousTarget < 0) return false;
  // 64-bit sums keep the additions from overflowing near the largest tick.
  const std::int64_t next =
      std::max<std::int64_t>(std::int64_t{confirmedTick} + 6, std::int64_t{previousTarget} + 1);
  if (next > std::numeric_limits<std::int32_t>::max() || next > std::int64_t{confirmedTick} + 12)
    return false;
  target = static_cast<std::int32_t>(next);
  return true;
}

bool AuthorityGameLoop::TryInputTarget(double now, std::int32_t previousTarget,
                                       std::int32_t& target, bool& covered) {
  target = 0;
  covered = false;
  if (_host || !_network->Ready() || !_network->Timing().Fresh(now)) return false;
  const std::int32_t confirmed = _loop->World().Tick;
  // Input may be asked for before AdvanceGuest has captured a state, so the playback clock gets
  // its first tick here.
  if (_playback.LatestTick < 0) {
    _playback.Observe(confirmed, now, true);
  }
  if (_lastNow >= 0 && now - _lastNow > kClockGapSeconds) {
    _playback.Pause(now);
    _warnings.Pause(now);
  }
  const double estimated = _network->Timing().HostTick(now);
  // Frame length is counted from the last Advance, so call this before Advance in a frame;
  // afterwards, with the same now, it is 0 and the coverage falls to 1.
  const double frameSeconds = _lastNow >= 0 ? now - _lastNow : 0.0;
  InputCoverage = InputCoverageTicks(frameSeconds);
  const int lead = _network->Timing().InputLeadTicks(now, frameSeconds);
  return TryInputTarget(confirmed, estimated, lead, previousTarget, target, covered, InputCoverage);
}

// A batch is due once the render clock or the cue tick reaches its last tick. With no later cue, a
// batch ending at 100 is held at render tick 99.5 and due at 100.
bool AuthorityGameLoop::Held(std::int32_t lastTick, double renderTick,
                             std::int32_t cueThroughTick) noexcept {
  return std::max(renderTick, static_cast<double>(cueThroughTick)) < lastTick;
}

// Taking the larger value keeps the cue from moving back when a later batch ends earlier. Only the
// resets in AdvanceGuest lower it.
std::int32_t AuthorityGameLoop::CueThroughAfter(std::int32_t cueThroughTick,
                                                std::int32_t lastTick) noexcept {
  return std::max(cueThroughTick, lastTick);
}

// Brings prediction up to the latest confirmed state, or drops it when the connection, world or
// timing cannot carry it. Returns whether there is a prediction to use, and false on the host,
// which has none.
bool AuthorityGameLoop::RefreshLocalPrediction(double now, double frameSeconds) {
  if (_prediction == nullptr) return false;
  const net::AuthorityGameStateClient* client = _network->Client();
  if (!_network->Ready() || RequiresGuestRebind() || !_network->Timing().Fresh(now) ||
      client == nullptr) {
    ResetLocalPrediction();
    return false;
  }
  const net::AuthorityGameInputReceipt& receipt = _network->LastInputReceipt();
  // Confirming is skipped when this receipt's state was already taken in and prediction is active,
  // so several calls in one frame do not repeat it.
  if (receipt.StateSequence != _prediction->ConfirmedSequence() || !_prediction->Active())
    _prediction->Confirm(&_loop->World(), receipt, client->RoomGeneration,
                         client->RecoveryGeneration, now, client->ResetPresentation, frameSeconds);
  return _prediction->Active();
}

// The refresh comes first so the input is applied on top of the newest confirmed state.
bool AuthorityGameLoop::PredictLocalInput(const net::AuthorityInput& input, double now) {
  if (_disposed || _host) return false;
  if (!RefreshLocalPrediction(now, _lastNow >= 0 ? now - _lastNow : 0.0)) return false;
  return _prediction->Predict(input, now);
}

// Gives the predicted position of the local player only; another actor's id is refused. On refusal
// the position is zero, so callers must check the result.
bool AuthorityGameLoop::TryInputPlanningPosition(std::int32_t actor, double now,
                                                 sim::Vec2& position) {
  position = {};
  if (_disposed || actor < 1 || actor > kSeats || _host || !std::isfinite(now) || now < 0 ||
      now < _lastNow)
    return false;
  if (!RefreshLocalPrediction(now, _lastNow >= 0 ? now - _lastNow : 0.0)) return false;
  if (_prediction->ActorId() != actor) return false;
  position = _prediction->Position();
  return true;
}

// The host has neither object, and Dispose comes through here in both roles, hence the null
// checks.
void AuthorityGameLoop::ResetLocalPrediction() {
  if (_prediction != nullptr) _prediction->Reset();
  if (_poses != nullptr) _poses->ClearLocalPrediction();
}

bool AuthorityGameLoop::RequiresGuestRebind() const noexcept {
  if (_host) return false;
  // The addresses are compared, not the contents, so a network that no longer has a world also
  // asks for a rebind.
  return &_loop->World() != _network->World();
}

double AuthorityGameLoop::StateAgeMs(double now) const noexcept {
  // Before the first capture the answer is -1; a state received 0.25 seconds ago gives 250.
  return _receivedAt < 0 ? -1.0 : (now - _receivedAt) * 1000.0;
}

// ---- Press edges ----

namespace {
// With combat blocked only Dash remains, so an Ultimate press is not reported.
sim::Buttons EdgeMask(bool blockCombat) noexcept {
  return blockCombat ? sim::Buttons::Dash : (sim::Buttons::Dash | sim::Buttons::Ultimate);
}
}  // namespace

// Collects presses until Take. Presses are added once per frame number, so a second call in the
// same frame adds none. Neutral input forgets both the pending and the held buttons.
void AuthorityInputEdges::Note(int frame, sim::Buttons pressed, bool neutral,
                               bool blockCombat) noexcept {
  if (neutral) {
    _held = _pending = sim::Buttons::None;
    _frame = frame;
    return;
  }
  const sim::Buttons mask = EdgeMask(blockCombat);
  // The mask also applies to presses collected earlier, so an Ultimate still waiting when combat
  // becomes blocked is dropped, not fired afterwards.
  _pending = _pending & mask;
  if (frame != _frame) _pending = _pending | (pressed & mask);
  _frame = frame;
}

// A button counts when a press is pending or when it is held now but was not at the last call.
// Holding Dash over two calls therefore reports it once.
sim::Buttons AuthorityInputEdges::Take(sim::Buttons held, bool blockCombat) noexcept {
  const sim::Buttons result = EdgeMask(blockCombat) & (_pending | (held & ~_held));
  // The unmasked state is stored, so an Ultimate held down while combat is blocked does not fire
  // by itself when the block ends.
  _held = held;
  _pending = sim::Buttons::None;
  return result;
}

// The frame number is kept, so a press already noted in this frame is not collected again after
// the clear.
void AuthorityInputEdges::Clear() noexcept { _held = _pending = sim::Buttons::None; }

// ---- Cast presses ----

sim::PlayerCommand AuthorityCastPresses::Sample(const sim::PlayerCommand& command,
                                                sim::Buttons presses, std::int32_t tick,
                                                std::int32_t room, std::int32_t acknowledged,
                                                net::AuthorityCastPress& retry) {
  // New presses must be numbered above what was acknowledged: with an own count of 0 and 7
  // acknowledged, the next press gets 8.
  _sequence = std::max(_sequence, acknowledged);
  // Presses leave the front of the ring once acknowledged, expired or from another room. A press
  // is still good in the tick equal to Expires.
  while (_count > 0) {
    const net::AuthorityCastPress& front = At(0);
    if (front.Sequence > acknowledged && front.Expires >= tick && front.Room == room) break;
    _head = (_head + 1) % Capacity;
    --_count;
  }
  const auto spells = static_cast<sim::Buttons>(net::AuthorityCastPress::SpellButtons);
  // A spell is fresh when reported as pressed or when newly held since the last sample; other
  // buttons are masked out.
  const sim::Buttons fresh = (presses | (command.Held & ~_previous)) & spells;
  _previous = command.Held;
  // When the ring is full or the numbers are used up, the press is not queued.
  if (fresh != sim::Buttons::None && _count < Capacity &&
      _sequence < std::numeric_limits<std::int32_t>::max()) {
    ++_sequence;
    // The queued command has no movement, since it may be sent again in later ticks and should
    // repeat only the cast with its aim.
    sim::PlayerCommand pressed(command.PlayerId, sim::Vec2{}, command.AimPoint, fresh, std::nullopt,
                               command.Recasts);
    _pending[static_cast<std::size_t>((_head + _count) % Capacity)] = net::AuthorityCastPress(
        _sequence, tick + net::AuthorityCastPress::RetryTicks, room, std::move(pressed));
    ++_count;
  }
  // Only the oldest press is retried, so casts go out in the order they were made. An empty ring
  // gives a default press.
  retry = _count > 0 ? At(0) : net::AuthorityCastPress{};
  // With spell A at the front and B behind it, the command shows B as not held until A has left
  // the ring; otherwise B could appear before A.
  sim::PlayerCommand shown = command;
  // Presses waiting behind the retried one are not shown held yet.
  for (int i = 1; i < _count; ++i) shown.Held = shown.Held & ~At(i).Command.Held;
  return shown;
}

// The sequence is kept, so presses made after a clear do not reuse earlier numbers. Since the
// previous buttons are forgotten, a spell still held counts as fresh in the next sample.
void AuthorityCastPresses::Clear() noexcept {
  _head = _count = 0;
  _pending = {};
  _previous = sim::Buttons::None;
}

}  // namespace game
