/*
 * Holds a player's actions in a ring of numbered batches until each action has a result, and holds
 * the results until the state they depend on has been applied. Actions enter through TryStage, one
 * frame at a time, or through TryQueue as a complete group; WritePending then offers the oldest
 * batch not yet accepted. ReceiveResults marks batches accepted and completed, frees finished ones
 * from the head, and queues results for TryTakeResult. Bind must supply a valid scope first, and
 * when it finds a break in continuity it sets _needsStateResync, which blocks staging, queuing and
 * sending.
 */
#include "net/authority/AuthorityGameActionDelivery.h"

#include <algorithm>
#include <limits>

#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

constexpr std::int32_t AckMagic = AuthorityMagic("VGAK");
constexpr std::int32_t SequenceLimit = std::numeric_limits<std::int32_t>::max();

bool IsPing(const sim::PlayerAction& action) { return action.Kind == sim::ActionKind::Ping; }

}  // namespace

// Returns a position counted from the head, for use with At, or -1. It is not an index into
// _pending.
int AuthorityGameActionDelivery::FindPending(const AuthorityActionBatchId& id) noexcept {
  for (int i = 0; i < _count; ++i)
    if (At(i).Batch.Id == id) return i;
  return -1;
}

// Does not check for room or for the sequence limit; callers do so first. The slot may have been
// used before, so its progress flags are reset here.
AuthorityGameActionDelivery::Entry& AuthorityGameActionDelivery::Append(std::int32_t phase) {
  Entry& e = At(_count);
  ++_count;
  e.Seen.fill(false);
  e.Completed = 0;
  e.Accepted = false;
  e.Staged = false;
  e.HasChoice = false;
  e.Batch.Scope = _scope;
  e.Batch.ContextRevision = _context;
  e.Batch.Count = 0;
  // The number is raised before use, so the first batch after a high-water mark of 7 is 8.
  e.Batch.Id = AuthorityActionBatchId(_scope.Session, _scope.SeatId, _scope.OccupantGeneration,
                                      phase, ++_nextSequence);
  return e;
}

bool AuthorityGameActionDelivery::TryStage(const sim::PlayerAction& action, std::int32_t frame) {
  if (!_scope.Valid() || frame < 0 || _needsStateResync || frame < _lastSealFrame ||
      !AuthorityActionCodec::ValidAction(action))
    return false;
  // Closes a frame staged earlier, so its batches can be sent even if this action is then refused.
  SealBeforeFrame(frame);
  const bool open = _stagedFrame >= 0;
  if (open && _stagedFrame != frame) return false;
  if (!open) {
    // These rules apply only when a frame is opened. A ping needs both the batches and the results
    // to be empty; another action needs no batch with a choice pending and no results except
    // pings, so outstanding pings do not hold it up.
    if (IsPing(action)) {
      if (_count > 0 || _resultCount > 0) return false;
    } else {
      for (int i = 0; i < _count; ++i)
        if (At(i).HasChoice) return false;
      if (_pingResults != _resultCount) return false;
    }
  } else if (_scope.PhaseEpoch != _stagedPhase || _context != _stagedContext ||
             _stagedCount >= AuthorityActionBatch::Capacity) {
    return false;
  }
  // A full batch does not end the frame: the next action opens another batch under the same frame.
  // Every refusal comes before the first change to the staging fields.
  const bool fresh =
      _stagedEntry < 0 ||
      _pending[static_cast<std::size_t>(_stagedEntry)].Batch.Count >= ActionsPerPacket;
  if (fresh && (_count >= PendingCapacity || _nextSequence == SequenceLimit)) return false;
  if (!open) {
    _stagedFrame = frame;
    _stagedPhase = _scope.PhaseEpoch;
    _stagedContext = _context;
    _stagedCount = 0;
    _stagedEntry = -1;
  }
  if (fresh) {
    // This is the real index in _pending, taken before Append raises _count, so it stays correct
    // when the head moves.
    _stagedEntry = (_head + _count) % PendingCapacity;
    Append(_stagedPhase).Staged = true;
  }
  Entry& e = _pending[static_cast<std::size_t>(_stagedEntry)];
  e.Batch.Actions[static_cast<std::size_t>(e.Batch.Count++)] = action;
  ++_stagedCount;
  if (!IsPing(action)) e.HasChoice = true;
  return true;
}

// A staged frame is closed only by a later one; sealing before frame 12 releases frame 11 but
// leaves 12 open. Frames that go backwards are ignored.
void AuthorityGameActionDelivery::SealBeforeFrame(std::int32_t frame) {
  if (frame < 0 || frame < _lastSealFrame) return;
  _lastSealFrame = frame;
  if (_stagedFrame >= 0 && _stagedFrame < frame) {
    for (Entry& e : _pending) e.Staged = false;
    _stagedFrame = -1;
    _stagedCount = 0;
    _stagedEntry = -1;
  }
}

bool AuthorityGameActionDelivery::TryQueue(std::span<const sim::PlayerAction> actions,
                                           std::int32_t& firstSequence) {
  firstSequence = 0;
  const auto count = static_cast<std::int64_t>(actions.size());
  if (!_scope.Valid() || _needsStateResync || _stagedFrame >= 0 || count < 1 ||
      count > AuthorityActionBatch::Capacity)
    return false;
  // Rounds up to whole batches. Room, sequence numbers and every action are checked before the
  // first Append, so a refused call queues nothing.
  const std::int64_t batches = (count + ActionsPerPacket - 1) / ActionsPerPacket;
  if (PendingCapacity - _count < batches || _nextSequence > SequenceLimit - batches) return false;
  for (const sim::PlayerAction& a : actions)
    if (!AuthorityActionCodec::ValidAction(a)) return false;
  for (std::int64_t start = 0; start < count; start += ActionsPerPacket) {
    Entry& e = Append(_scope.PhaseEpoch);
    if (start == 0) firstSequence = e.Batch.Id.Sequence;
    for (std::int64_t i = start; i < count && i < start + ActionsPerPacket; ++i) {
      const sim::PlayerAction& a = actions[static_cast<std::size_t>(i)];
      e.Batch.Actions[static_cast<std::size_t>(e.Batch.Count++)] = a;
      if (!IsPing(a)) e.HasChoice = true;
    }
  }
  return true;
}

void AuthorityGameActionDelivery::ClearResults() noexcept {
  _resultHead = 0;
  _resultCount = 0;
  _pingResults = 0;
  _resultIsPing.fill(false);
}

void AuthorityGameActionDelivery::DropCompleted() noexcept {
  // Frees from the head only, so a finished batch waits behind an unfinished one. A staged batch
  // stays, since it may still gain actions.
  while (_count > 0 && At(0).Completed >= At(0).Batch.Count && !At(0).Staged) {
    if (_stagedEntry == _head) _stagedEntry = -1;
    _head = (_head + 1) % PendingCapacity;
    --_count;
  }
}

void AuthorityGameActionDelivery::Bind(const AuthorityActionScope& scope, std::int32_t context,
                                       std::int32_t highWater, std::int64_t replayFloor) {
  if (!scope.Valid() || context < 1 || highWater < 0 || replayFloor < 0)
    throw sim::ArgumentOutOfRangeException("scope", "The delivery needs a valid scope.");
  // A different session, seat or occupant makes the old batches and results meaningless. A new
  // phase or connection alone keeps them, so unaccepted batches can be sent again.
  if (_scope.Valid() && (scope.Session != _scope.Session || scope.SeatId != _scope.SeatId ||
                         scope.OccupantGeneration != _scope.OccupantGeneration)) {
    _head = 0;
    _count = 0;
    _stagedFrame = -1;
    _stagedCount = 0;
    _stagedEntry = -1;
    ClearResults();
    _nextSequence = 0;
    _resultCursor = 0;
    _ackPhase = 0;
    _ackSerial = 0;
    _needsStateResync = true;
    ++_discontinuities;
  }
  _scope = scope;
  _context = context;
  // Numbering never falls below what is already used on either side. With a high-water mark of 7
  // and a local 9, the next batch is 10; batches up to 7 count as accepted while 8 and 9 are still
  // offered.
  _nextSequence = std::max(_nextSequence, highWater);
  for (int i = 0; i < _count; ++i)
    if (At(i).Batch.Id.Sequence <= highWater) At(i).Accepted = true;
  // Results up to the floor will no longer be taken: a cursor of 5 and a floor of 9 moves the
  // cursor to 9. Accepted batches are therefore marked complete, or they would hold their ring
  // slots while waiting.
  if (_resultCursor < replayFloor) {
    _resultCursor = replayFloor;
    _ackPhase = 0;
    _ackSerial = 0;
    ClearResults();
    _needsStateResync = true;
    ++_discontinuities;
    for (int i = 0; i < _count; ++i)
      if (At(i).Accepted) At(i).Completed = At(i).Batch.Count;
    // Runs after the loop because moving the head would shift the positions that At uses.
    DropCompleted();
  }
}

// The same batch is returned on each call until it is accepted, which is how it gets resent. The
// pointer leads into the ring and is good only while the entry stays there.
bool AuthorityGameActionDelivery::TryGetPending(const AuthorityActionBatch*& batch) {
  batch = nullptr;
  if (_needsStateResync) return false;
  for (int i = 0; i < _count; ++i) {
    Entry& e = At(i);
    if (e.Accepted) continue;
    // Stops instead of skipping, so no later batch overtakes one that is still being filled.
    if (e.Staged) return false;
    // The batch keeps the phase it was created in but takes the current connection, so it can go
    // out after a reconnect under its old id.
    e.Batch.Scope = AuthorityActionScope(_scope.Session, _scope.SeatId, _scope.OccupantGeneration,
                                         e.Batch.Id.Phase, _scope.ConnectionGeneration);
    batch = &e.Batch;
    return true;
  }
  return false;
}

int AuthorityGameActionDelivery::WritePending(std::span<std::uint8_t> bytes) {
  const AuthorityActionBatch* batch = nullptr;
  if (!TryGetPending(batch)) return 0;
  return _codec.WriteBatch(batch, bytes);
}

bool AuthorityGameActionDelivery::ReceiveResults(std::span<const std::uint8_t> bytes, int length) {
  if (!_scope.Valid() || length < AuthorityActionCodec::HeaderBytes ||
      length > MaxResultsDatagram || bytes.size() < static_cast<std::size_t>(length))
    return false;
  // Read ahead of the decoding because results of an earlier phase are still welcome and must be
  // matched against that phase.
  const std::int32_t phase = AuthorityGameStateWire::Int(bytes, 20);
  if (phase < 1 || phase > _scope.PhaseEpoch) return false;
  AuthorityActionScope expected = _scope;
  expected.PhaseEpoch = phase;
  if (!_codec.TryDecodeResults(bytes, length, expected, &_incoming)) return false;
  const int n = _incoming.Count;
  if (n > ResultsPerPacket) return false;
  // The first pass only checks: serials must rise and all new results must fit. State changes
  // start in the second pass, so a refused packet leaves the queues as they were.
  int fresh = 0;
  for (int i = 0; i < n; ++i) {
    const AuthorityActionResult& r = _incoming.Results[static_cast<std::size_t>(i)];
    if (i > 0 && r.Serial <= _incoming.Results[static_cast<std::size_t>(i - 1)].Serial)
      return false;
    if (r.Batch.Sequence > _nextSequence) return false;
    const int pending = FindPending(r.Batch);
    if (pending >= 0 && r.ActionIndex >= At(pending).Batch.Count) return false;
    if (r.Serial > _resultCursor) ++fresh;
  }
  if (fresh > ResultCapacity - _resultCount) return false;
  for (int i = 0; i < n; ++i) {
    const AuthorityActionResult& r = _incoming.Results[static_cast<std::size_t>(i)];
    // Skips repeats. With the cursor at 5, a packet holding 4, 5, 6 and 7 adds only the last two.
    if (r.Serial <= _resultCursor) continue;
    const auto slot = static_cast<std::size_t>((_resultHead + _resultCount) % ResultCapacity);
    _results[slot] = r;
    _resultIsPing[slot] = false;
    ++_resultCount;
    const int pending = FindPending(r.Batch);
    // The result is still delivered when its batch is gone, but it is not counted as a ping.
    if (pending < 0) continue;
    Entry& e = At(pending);
    if (IsPing(e.Batch.Actions[static_cast<std::size_t>(r.ActionIndex)])) {
      _resultIsPing[slot] = true;
      ++_pingResults;
    }
    e.Accepted = true;
    // A second result for the same action must not count twice, or the batch would be freed before
    // its other actions are answered.
    if (!e.Seen[static_cast<std::size_t>(r.ActionIndex)]) {
      e.Seen[static_cast<std::size_t>(r.ActionIndex)] = true;
      ++e.Completed;
    }
  }
  const std::int64_t last = _incoming.Results[static_cast<std::size_t>(n - 1)].Serial;
  _resultCursor = std::max(_resultCursor, last);
  // Set even when the packet held only repeats, so that an acknowledgement that got lost can be
  // written again.
  _ackPhase = phase;
  _ackSerial = last;
  DropCompleted();
  return true;
}

bool AuthorityGameActionDelivery::TryTakeResult(std::int32_t appliedRevision,
                                                AuthorityActionResult& result) {
  result = {};
  if (_resultCount == 0) return false;
  const auto slot = static_cast<std::size_t>(_resultHead);
  // Results leave in order. One that needs revision 12 waits while 11 is applied, and so does
  // everything behind it.
  if (_results[slot].StateRevision > appliedRevision) return false;
  result = _results[slot];
  if (_resultIsPing[slot]) --_pingResults;
  _resultIsPing[slot] = false;
  _resultHead = (_resultHead + 1) % ResultCapacity;
  --_resultCount;
  return true;
}

int AuthorityGameActionDelivery::WriteResultAck(std::span<std::uint8_t> bytes) const {
  // A serial below 1 means there is nothing to acknowledge, as after Bind has reset it.
  if (!_scope.Valid() || bytes.size() < AckBytes || _ackSerial < 1) return 0;
  AuthorityActionCodec::Writer w{bytes, 0};
  w.Int(AckMagic);
  w.Int(_scope.Session);
  w.Int(_scope.SeatId);
  w.Int(_scope.OccupantGeneration);
  w.Int(_scope.ConnectionGeneration);
  w.Int(_ackPhase);
  w.Long(_ackSerial);
  return AckBytes;
}

bool AuthorityGameActionDelivery::TryReadResultAck(const AuthorityActionScope& scope,
                                                   std::span<const std::uint8_t> bytes, int length,
                                                   std::int64_t& serial) {
  serial = 0;
  if (!scope.Valid() || length != AckBytes || bytes.size() < AckBytes) return false;
  AuthorityActionCodec::Reader r{bytes.first(AckBytes), 0};
  // The reads run left to right and must keep the order of WriteResultAck. The phase has to match
  // too, so the caller passes the scope of the phase being acknowledged.
  if (r.Int() != AckMagic || r.Int() != scope.Session || r.Int() != scope.SeatId ||
      r.Int() != scope.OccupantGeneration || r.Int() != scope.ConnectionGeneration ||
      r.Int() != scope.PhaseEpoch)
    return false;
  const std::int64_t value = r.Long();
  if (value < 1) return false;
  serial = value;
  return true;
}

}  // namespace net
