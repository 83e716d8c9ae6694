/*
 * Queues the action batches of each seat, feeds them into simulation steps and records a result
 * for each action. Enqueue admits batches in sequence; PrepareCommands then discards stale ones
 * and places at most one action per seat into the step's commands. The caller runs exactly one
 * step and passes its events to ObserveStep, which turns them into accepted or refused results.
 * Between those two calls the object is in a prepared state in which seats cannot be rebound or
 * flushed. Queues and results are fixed-size rings per seat, and results share one rising serial.
 */
#include "net/authority/host/AuthorityActions.h"

#include "net/authority/host/AuthoritySeatTable.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace net {

namespace {

constexpr const char* NotObserved = "Observe the actual prepared step first";

// Seats count from 1 and the array from 0. Zero would wrap to a huge index, so callers check the
// range first.
std::size_t Index(std::int32_t seat) { return static_cast<std::size_t>(seat - 1); }

}  // namespace

AuthorityActions::AuthorityActions(std::int32_t session) : _session(session), _seats(SeatCount) {
  if (session < 1)
    throw sim::ArgumentOutOfRangeException("sessionGeneration", "The session must be at least 1.");
}

// An injected action stays at the head of its queue until ObserveStep completes it. Removing
// batches in between would credit the step's outcome to a different action.
void AuthorityActions::RequireIdle() const {
  if (_preparedTick >= 0) throw sim::InvalidOperationException(NotObserved);
}

// Generations may only stay or rise: the current one changes nothing and a lower one throws. For a
// higher one, the previous occupant's queued actions are closed as OccupantReplaced while the seat
// still carries the old generation.
void AuthorityActions::BindSeat(std::int32_t playerId, std::int32_t occupantGeneration) {
  RequireIdle();
  if (playerId < 1 || playerId > SeatCount || occupantGeneration < 1 ||
      occupantGeneration < _seats[Index(playerId)].Occupant)
    throw sim::ArgumentOutOfRangeException("occupantGeneration",
                                           "The seat or occupant generation is out of range.");
  Seat& seat = _seats[Index(playerId)];
  if (occupantGeneration == seat.Occupant) return;
  while (seat.Count > 0) CompleteBatch(seat, AuthorityActionOutcome::OccupantReplaced, 0, 0);
  seat.Occupant = occupantGeneration;
  // The new occupant numbers its batches from 1 again.
  seat.HighWater = 0;
}

// Answers only for the seat's current occupant, so a former one cannot mistake the newcomer's
// sequence for its own.
bool AuthorityActions::TryGetHighWater(std::int32_t seatId, std::int32_t occupantGeneration,
                                       std::int32_t& sequence) const noexcept {
  sequence = 0;
  if (seatId < 1 || seatId > SeatCount || occupantGeneration < 1 ||
      _seats[Index(seatId)].Occupant != occupantGeneration)
    return false;
  sequence = _seats[Index(seatId)].HighWater;
  return true;
}

std::int32_t AuthorityActions::AcceptedBatchHighWater(std::int32_t playerId) const noexcept {
  return playerId >= 1 && playerId <= SeatCount ? _seats[Index(playerId)].HighWater : 0;
}

// Serial of the newest result pushed out of the seat's ring, or 0 if none was. A reader whose last
// serial is below it may have missed results.
std::int64_t AuthorityActions::ResultReplayFloor(std::int32_t playerId) const noexcept {
  return playerId >= 1 && playerId <= SeatCount ? _seats[Index(playerId)].ReplayFloor : 0;
}

// Needs no idle check: a new batch goes to the tail, so an action already injected from the head
// is not disturbed.
AuthorityActionAdmission AuthorityActions::Enqueue(const AuthorityActionBatchId& id,
                                                   std::int32_t contextRevision,
                                                   std::span<const sim::PlayerAction> actions) {
  if (id.PlayerId < 1 || id.PlayerId > SeatCount || id.Session != _session)
    return AuthorityActionAdmission::BadIdentity;
  Seat& seat = _seats[Index(id.PlayerId)];
  if (id.Occupant < 1 || id.Occupant != seat.Occupant || id.Phase < 1 || id.Sequence < 1)
    return AuthorityActionAdmission::BadIdentity;
  // With a high-water mark of 4, sequence 5 is considered for queueing, 6 is OutOfOrder, and 4 or
  // less is looked up below as a resend. BadBatch and QueueFull leave the mark alone, so the same
  // sequence can be sent again.
  if (id.Sequence > seat.HighWater) {
    if (id.Sequence != seat.HighWater + 1) return AuthorityActionAdmission::OutOfOrder;
    if (contextRevision < 1 || actions.empty() || actions.size() > MaxActionsPerBatch)
      return AuthorityActionAdmission::BadBatch;
    if (seat.Count >= BatchCapacity) return AuthorityActionAdmission::QueueFull;
    // Head plus Count, wrapped, is the first free slot: in a ring of 8 with Head 6 and Count 3,
    // that is slot 1.
    Batch& b = seat.Batches[static_cast<std::size_t>((seat.Head + seat.Count) % BatchCapacity)];
    b.Id = id;
    b.Context = contextRevision;
    b.Count = static_cast<std::int32_t>(actions.size());
    b.Next = 0;
    std::copy(actions.begin(), actions.end(), b.Actions.begin());
    ++seat.Count;
    seat.HighWater = id.Sequence;
    // Counts actions, not batches; CompleteAction takes them off one by one.
    _pending += b.Count;
    return AuthorityActionAdmission::Queued;
  }
  // A known sequence is a Duplicate while its batch is queued or one of its results is still in
  // the ring. With neither left, the sender gets ReplayExpired, as the outcome can no longer be
  // looked up.
  for (int i = 0; i < seat.Count; ++i)
    if (seat.Batches[static_cast<std::size_t>((seat.Head + i) % BatchCapacity)].Id == id)
      return AuthorityActionAdmission::Duplicate;
  for (int i = 0; i < seat.ResultCount; ++i)
    if (seat.Results[static_cast<std::size_t>((seat.ResultHead + i) % ResultCapacity)].Batch == id)
      return AuthorityActionAdmission::Duplicate;
  return AuthorityActionAdmission::ReplayExpired;
}

// Pings pass everywhere. During a run the buying, class and ready actions are excluded; outside
// one only a class claim passes, and only in a hub.
bool AuthorityActions::Supported(const sim::SimWorld& world, sim::ActionKind kind) noexcept {
  using K = sim::ActionKind;
  if (kind == K::Ping) return true;
  if (world.Run != nullptr)
    return kind != K::Buy && kind != K::ClaimClass && kind != K::Ready && kind != K::Unready;
  return kind == K::ClaimClass && world.Hub() != nullptr;
}

// Fills the staged arrays only, so a mapping that throws or differs from the prepared one leaves
// the committed mapping untouched. Without a table, seat n drives actor n with its current
// occupant; with one, a seat it does not list gets actor 0.
void AuthorityActions::StageMapping(const AuthoritySeatTable* seats, std::int32_t phaseEpoch) {
  if (seats != nullptr && seats->PhaseEpoch() != phaseEpoch)
    throw sim::InvalidOperationException("Seat mapping belongs to a different phase epoch");
  for (int s = 1; s <= SeatCount; ++s) {
    std::int32_t actor = 0, occupant = 0;
    if (seats != nullptr) {
      AuthoritySeatView view;
      if (seats->TryGetSeat(s, view)) {
        actor = view.ActorId;
        occupant = view.OccupantGeneration;
      }
    } else {
      actor = s;
      occupant = _seats[Index(s)].Occupant;
    }
    _stagedActors[Index(s)] = actor;
    _stagedOccupants[Index(s)] = occupant;
  }
  for (int a = 0; a < SeatCount; ++a) {
    const std::int32_t actor = _stagedActors[static_cast<std::size_t>(a)];
    if (actor > SeatCount || actor < 0)
      throw sim::InvalidOperationException("Seat mapping requires unique bounded actor IDs");
    // Actor 0 means nobody and may repeat, other actors may not: 2, 0, 0, 1 passes and 2, 2, 0, 0
    // throws.
    for (int b = 0; b < a; ++b)
      if (actor != 0 && _stagedActors[static_cast<std::size_t>(b)] == actor)
        throw sim::InvalidOperationException("Seat mapping requires unique bounded actor IDs");
  }
}

std::span<const sim::PlayerCommand> AuthorityActions::PrepareCommands(
    const sim::SimWorld* world, std::int32_t phaseEpoch, std::int32_t contextRevision,
    std::span<const sim::PlayerCommand> movement, std::int32_t stateRevision,
    const AuthoritySeatTable* seats) {
  if (world == nullptr) throw sim::ArgumentNullException("world");
  if (phaseEpoch < 1 || contextRevision < 1 || stateRevision < 0)
    throw sim::ArgumentOutOfRangeException("phaseEpoch", "A revision is out of range.");
  StageMapping(seats, phaseEpoch);
  const auto players = static_cast<std::int32_t>(world->Players.size());
  // A repeated call before the step returns the commands already built, provided world, tick,
  // phase, context, roster and mapping are unchanged. Movement passed to the repeat is not read,
  // and no second action is injected.
  if (_preparedTick >= 0) {
    if (world != _preparedWorld || world->Tick + 1 != _preparedTick || phaseEpoch != _phase ||
        contextRevision != _context || seats != _preparedSeats || players != _commandCount)
      throw sim::InvalidOperationException(
          "Observe the matching actual step before preparing a new one");
    for (int i = 0; i < players; ++i)
      if (_commands[static_cast<std::size_t>(i)].PlayerId !=
          world->Players[static_cast<std::size_t>(i)]->Id)
        throw sim::InvalidOperationException("Prepared roster changed");
    if (_stagedActors != _actors || _stagedOccupants != _occupants)
      throw sim::InvalidOperationException("Prepared seat mapping changed");
    return {_commands.data(), static_cast<std::size_t>(_commandCount)};
  }
  if (players > SeatCount)
    throw sim::InvalidOperationException("Authority supports at most four actors");
  // The roster is checked before any queue is touched, so a throw here loses no action.
  for (int i = 0; i < players; ++i) {
    const int id = world->Players[static_cast<std::size_t>(i)]->Id;
    bool unique = id >= 1 && id <= SeatCount;
    for (int j = 0; unique && j < i; ++j)
      unique = world->Players[static_cast<std::size_t>(j)]->Id != id;
    if (!unique) throw sim::InvalidOperationException("Authority actors require unique IDs 1..4");
  }
  _preparedWorld = world;
  _preparedSeats = seats;
  _phase = phaseEpoch;
  _context = contextRevision;
  _actors = _stagedActors;
  _occupants = _stagedOccupants;

  const sim::RunState* run = world->Run.get();
  // The hub's context moves each time a member arrives or leaves, and a
  // class claim or ping made just before still stands: dropping it would
  // leave that member unclassed, and the party could never leave the hub.
  const bool contextFree = run == nullptr && world->Hub() != nullptr;
  for (int s = 1; s <= SeatCount; ++s) {
    Seat& seat = _seats[Index(s)];
    seat.Injected = false;
    const std::int32_t actor = _actors[Index(s)];
    // Works through the head of the queue until an action can be injected or nothing is left. The
    // injected action is not removed, and the break limits the seat to one per step.
    while (seat.Count > 0) {
      // Fetched anew on every pass, because completing an action or batch can move the head.
      const Batch& head = seat.Batches[static_cast<std::size_t>(seat.Head)];
      AuthorityActionOutcome stale{};
      bool complete = true;
      if (head.Id.Phase != phaseEpoch)
        stale = AuthorityActionOutcome::StalePhase;
      else if (head.Context != contextRevision && !contextFree)
        stale = AuthorityActionOutcome::StaleContext;
      else if (run != nullptr && run->Over)
        stale = AuthorityActionOutcome::Terminal;
      else if (actor == 0)
        stale = AuthorityActionOutcome::ActorUnavailable;
      else if (seat.Occupant != _occupants[Index(s)])
        stale = AuthorityActionOutcome::OccupantReplaced;
      else if (world->FindPlayer(actor) == nullptr ||
               (run != nullptr && sim::RunState::For(run, actor) == nullptr))
        stale = AuthorityActionOutcome::ActorUnavailable;
      else
        complete = false;
      // Only what remains of the batch is closed. If a run's context changes after the first of
      // three actions, that one keeps its result and the other two become StaleContext.
      if (complete) {
        CompleteBatch(seat, stale, stateRevision, world->Tick);
        continue;
      }
      const sim::PlayerAction& next = head.Actions[static_cast<std::size_t>(head.Next)];
      if (Supported(*world, next.Kind)) {
        seat.Dispatch = next;
        seat.Injected = true;
        // The actor is stored because it can differ from the seat number, and refusal events name
        // the actor.
        seat.InjectedActor = actor;
        break;
      }
      // An unsupported action uses up only itself; the loop goes on with the next one in the same
      // step.
      CompleteAction(seat, AuthorityActionOutcome::Unsupported, std::nullopt, stateRevision,
                     world->Tick);
    }
  }

  for (int i = 0; i < players; ++i) {
    const sim::PlayerState& player = *world->Players[static_cast<std::size_t>(i)];
    sim::PlayerCommand& c = _commands[static_cast<std::size_t>(i)];
    // The first movement entry for the player wins. Without one the player stands still with no
    // buttons held, but keeps its aim. Each field is assigned because the command objects are
    // reused between steps.
    const sim::PlayerCommand* from = nullptr;
    for (const sim::PlayerCommand& m : movement)
      if (m.PlayerId == player.Id) {
        from = &m;
        break;
      }
    c.PlayerId = player.Id;
    c.Move = from != nullptr ? from->Move : sim::Vec2{};
    c.AimPoint = from != nullptr ? from->AimPoint : player.AimPoint;
    c.Held = from != nullptr ? from->Held : sim::Buttons::None;
    c.Recasts = from != nullptr ? from->Recasts : sim::RecastIntents{};
    // The list is kept from step to step so a dispatch allocates once.
    if (c.Actions.has_value()) c.Actions->clear();
    for (const Seat& seat : _seats)
      if (seat.Injected && seat.InjectedActor == player.Id) {
        if (!c.Actions.has_value()) c.Actions.emplace();
        c.Actions->push_back(seat.Dispatch);
      }
  }
  _commandCount = players;
  // The tick the world must show after exactly one step; a value of 0 or more also marks the
  // prepared state.
  _preparedTick = world->Tick + 1;
  return {_commands.data(), static_cast<std::size_t>(_commandCount)};
}

void AuthorityActions::ObserveStep(const sim::SimWorld* world,
                                   const std::vector<sim::SimEvent>* rawEvents,
                                   std::int32_t stateRevision) {
  if (rawEvents == nullptr) throw sim::ArgumentNullException("rawEvents");
  if (stateRevision < 0)
    throw sim::ArgumentOutOfRangeException("stateRevision", "The state revision is negative.");
  // Skipped or doubled steps and a different world are rejected, and the prepared state stays in
  // place after the throw.
  if (_preparedTick < 0 || world != _preparedWorld || world == nullptr ||
      world->Tick != _preparedTick)
    throw sim::InvalidOperationException(
        "ObserveStep requires exactly one matching actual simulation step");
  for (Seat& seat : _seats) {
    if (!seat.Injected) continue;
    std::optional<sim::RefuseReason> refusal;
    const sim::SimScalar kind(static_cast<int>(seat.Dispatch.Kind));
    // A refusal is matched by actor and action kind, and the event's Other field carries the
    // reason. If several match, the last one counts; if none does, the action is recorded as
    // Accepted.
    for (const sim::SimEvent& e : *rawEvents)
      if (e.Type == sim::SimEventType::ActionRefused && e.Subject == seat.InjectedActor &&
          e.Amount == kind)
        refusal = static_cast<sim::RefuseReason>(e.Other);
    CompleteAction(
        seat,
        refusal.has_value() ? AuthorityActionOutcome::Refused : AuthorityActionOutcome::Accepted,
        refusal, stateRevision, world->Tick);
    seat.Injected = false;
  }
  _preparedTick = -1;
  _preparedWorld = nullptr;
  _preparedSeats = nullptr;
}

// Requires a non-empty queue, as it always works on the head batch. It is the one place where
// results are written and batches leave the queue.
void AuthorityActions::CompleteAction(Seat& seat, AuthorityActionOutcome outcome,
                                      std::optional<sim::RefuseReason> refusal,
                                      std::int32_t revision, std::int32_t tick) {
  Batch& head = seat.Batches[static_cast<std::size_t>(seat.Head)];
  // The serial is shared by all seats, so within one seat it rises but can skip numbers.
  const AuthorityActionResult result(head.Id, head.Next, tick, revision, ++_serial, outcome,
                                     refusal);
  // A full ring gives up its oldest result and keeps that serial as the floor: with room for
  // three, holding 1, 2 and 3, adding 4 leaves 2, 3, 4 and a floor of 1.
  if (seat.ResultCount == ResultCapacity) {
    seat.ReplayFloor = seat.Results[static_cast<std::size_t>(seat.ResultHead)].Serial;
    seat.ResultHead = (seat.ResultHead + 1) % ResultCapacity;
    --seat.ResultCount;
  }
  seat.Results[static_cast<std::size_t>((seat.ResultHead + seat.ResultCount) % ResultCapacity)] =
      result;
  ++seat.ResultCount;
  ++head.Next;
  --_pending;
  if (head.Next >= head.Count) {
    seat.Head = (seat.Head + 1) % BatchCapacity;
    --seat.Count;
  }
}

void AuthorityActions::CompleteBatch(Seat& seat, AuthorityActionOutcome outcome,
                                     std::int32_t revision, std::int32_t tick) {
  // Count falls only when the last action of the head batch completes, so watching it closes
  // exactly one batch. The queue must not be empty.
  const std::int32_t before = seat.Count;
  while (seat.Count == before) CompleteAction(seat, outcome, std::nullopt, revision, tick);
}

// Empties every queue with the given outcome but leaves the high-water marks, so senders continue
// with their next sequence.
void AuthorityActions::Flush(AuthorityActionOutcome reason, std::int32_t stateRevision,
                             std::int32_t tick) {
  RequireIdle();
  if (static_cast<std::int32_t>(reason) < 2 || stateRevision < 0 || tick < 0)
    throw sim::ArgumentOutOfRangeException("reason", "A flush needs an outcome of its own.");
  for (Seat& seat : _seats)
    while (seat.Count > 0) CompleteBatch(seat, reason, stateRevision, tick);
}

// False covers an action still queued, one never admitted and one whose result has left the ring;
// the result is then blank.
bool AuthorityActions::TryGetResult(const AuthorityActionBatchId& id, std::int32_t actionIndex,
                                    AuthorityActionResult& result) const noexcept {
  result = {};
  if (id.PlayerId < 1 || id.PlayerId > SeatCount) return false;
  const Seat& seat = _seats[Index(id.PlayerId)];
  for (int i = 0; i < seat.ResultCount; ++i) {
    const AuthorityActionResult& r =
        seat.Results[static_cast<std::size_t>((seat.ResultHead + i) % ResultCapacity)];
    if (r.Batch == id && r.ActionIndex == actionIndex) {
      result = r;
      return true;
    }
  }
  return false;
}

// Copies oldest first, so a reader can page by passing the last serial it received. With 3, 5 and
// 9 stored and room for one, asking after 3 gives 5, and asking after 5 gives 9.
int AuthorityActions::CopyResults(std::int32_t playerId, std::int64_t afterSerial,
                                  std::span<AuthorityActionResult> destination) const {
  if (playerId < 1 || playerId > SeatCount) return 0;
  const Seat& seat = _seats[Index(playerId)];
  int copied = 0;
  for (int i = 0; i < seat.ResultCount && copied < static_cast<int>(destination.size()); ++i) {
    const AuthorityActionResult& r =
        seat.Results[static_cast<std::size_t>((seat.ResultHead + i) % ResultCapacity)];
    if (r.Serial > afterSerial) destination[static_cast<std::size_t>(copied++)] = r;
  }
  return copied;
}

}  // namespace net
