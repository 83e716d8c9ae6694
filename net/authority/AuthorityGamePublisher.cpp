/*
 * Keeps a ring of captured state frames and serves the newest one to up to three guests.
 * TryPublish numbers a capture and swaps it into the ring, TryWrite codes it for one guest, and
 * TryAcknowledge moves that guest's baseline forward once the confirmed frame is found both in its
 * sent list and in the ring. A guest has to be bound and a frame published before a write can
 * succeed. Recovery raises the guest's generation and empties its baseline, so the next write has
 * nothing to be a delta against.
 */
#include "net/authority/AuthorityGamePublisher.h"

#include <algorithm>
#include <climits>

#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"

namespace net {

namespace {

// Seats 2, 3 and 4 map to peer indices 0, 1 and 2.
constexpr int FirstGuestSeat = 2;

// Rebuilds the frame record by record in storage the peer owns, because a later publish takes the
// ring slot over again.
void CopyFrame(const AuthorityGameFrame& from, AuthorityGameFrame& into) {
  into.Clear();
  into.Epoch = from.Epoch;
  into.MetadataRevision = from.MetadataRevision;
  into.Sequence = from.Sequence;
  into.Tick = from.Tick;
  AuthorityGameFailure failure{};
  for (int i = 0; i < from.RecordCount(); ++i) {
    const AuthorityGameRecord& r = from.Record(i);
    // Baselines and history frames are built with the same limits, so a record held by one is
    // expected to fit the other. Going on after a refusal would leave a partial baseline.
    if (!into.TryAdd(r.Kind, r.Id, r.Order, from.Payload(i), failure))
      throw sim::InvalidOperationException("Owned baseline capacity mismatch");
  }
}

}  // namespace

// Emptying the sent list too stops an acknowledgement of an earlier packet from bringing the old
// state back. LastWritten and LastRequest stay, so skip counting and request order carry on across
// a recovery.
void AuthorityGamePublisher::Peer::ClearBaseline() {
  Baseline.Clear();
  std::fill(_sent.begin(), _sent.end(), Sent{});
  AckRoom = 0;
  _next = 0;
}

AuthorityGamePublisher::AuthorityGamePublisher(std::int32_t session,
                                               const AuthorityGameLimits& limits, int historyFrames)
    : _session(session), _projection(limits), _codec(limits), _capture(limits) {
  // With the smallest history, 2, a frame can still be coded against the one before it: their
  // distance of 1 is below 2.
  if (session < 1 || historyFrames < 2 || historyFrames > 64)
    throw sim::ArgumentOutOfRangeException("session", "Invalid publisher session or history");
  const std::int64_t largest = _codec.MaximumWireBytes() + AuthorityGameStateWire::HeaderBytes;
  if (largest > INT32_MAX) throw sim::OverflowException();
  _maximumPacketBytes = static_cast<std::int32_t>(largest);
  _history.reserve(static_cast<std::size_t>(historyFrames));
  // All slots are made here and the vector keeps its size afterwards, which lets _current point
  // into it.
  for (int i = 0; i < historyFrames; ++i) _history.emplace_back(limits);
  _rooms.assign(static_cast<std::size_t>(historyFrames), 0);
  _peers.reserve(3);
  for (int i = 0; i < 3; ++i) _peers.emplace_back(limits, historyFrames);
  _payload.resize(static_cast<std::size_t>(_codec.MaximumWireBytes()));
}

AuthorityGamePublisher::Peer* AuthorityGamePublisher::BoundPeer(
    const AuthorityGamePeerKey& key) noexcept {
  // Validity comes first because the seat number becomes an index. The whole key is then compared,
  // so a key from an earlier connection of the same seat finds no peer.
  if (!key.Valid()) return nullptr;
  Peer& peer = _peers[static_cast<std::size_t>(key.SeatId - FirstGuestSeat)];
  return peer.Bound && peer.Key == key ? &peer : nullptr;
}

const AuthorityGamePublisher::Peer* AuthorityGamePublisher::BoundPeer(
    const AuthorityGamePeerKey& key) const noexcept {
  return const_cast<AuthorityGamePublisher*>(this)->BoundPeer(key);
}

bool AuthorityGamePublisher::BindPeer(const AuthorityGamePeerKey& key) {
  if (!key.Valid()) return false;
  Peer& peer = _peers[static_cast<std::size_t>(key.SeatId - FirstGuestSeat)];
  // The key outlives an unbind, so a retired key cannot come back. After occupant 2, connection 5,
  // the pair 2/4 is refused, 2/5 reports whether it is still bound, and 2/6 or any connection of
  // occupant 3 takes the seat.
  if (peer.Key.Valid()) {
    if (peer.Key == key) return peer.Bound;
    if (key.OccupantGeneration < peer.Key.OccupantGeneration) return false;
    if (key.OccupantGeneration == peer.Key.OccupantGeneration &&
        key.ConnectionGeneration <= peer.Key.ConnectionGeneration)
      return false;
  }
  peer.Key = key;
  peer.Bound = true;
  peer.LastWritten = 0;
  // A bound peer starts at generation 1, which leaves 0 to mean no such peer in
  // TryGetRecoveryGeneration.
  peer.Recovery = 1;
  peer.LastRequest = 0;
  peer.ClearBaseline();
  return true;
}

bool AuthorityGamePublisher::UnbindPeer(const AuthorityGamePeerKey& key) {
  Peer* peer = BoundPeer(key);
  if (peer == nullptr) return false;
  peer->Bound = false;
  peer->ClearBaseline();
  return true;
}

bool AuthorityGamePublisher::TryGetRecoveryGeneration(const AuthorityGamePeerKey& key,
                                                      std::int32_t& recovery) const {
  const Peer* peer = BoundPeer(key);
  recovery = peer != nullptr ? peer->Recovery : 0;
  return peer != nullptr;
}

bool AuthorityGamePublisher::RequestRecovery(const AuthorityGamePeerKey& key,
                                             std::int32_t requestSequence) {
  Peer* peer = BoundPeer(key);
  if (peer == nullptr || requestSequence < 1 || requestSequence < peer->LastRequest) return false;
  // A repeated request is answered with success but starts no second recovery, so a resent request
  // does not throw away a baseline confirmed since.
  if (requestSequence == peer->LastRequest) return true;
  if (peer->Recovery == INT32_MAX) return false;
  ++peer->Recovery;
  peer->LastRequest = requestSequence;
  peer->ClearBaseline();
  return true;
}

// The host's own recovery leaves LastRequest alone, so the guest's request numbering is not
// disturbed.
bool AuthorityGamePublisher::ForceRecovery(const AuthorityGamePeerKey& key) {
  Peer* peer = BoundPeer(key);
  if (peer == nullptr || peer->Recovery == INT32_MAX) return false;
  ++peer->Recovery;
  peer->ClearBaseline();
  return true;
}

bool AuthorityGamePublisher::TryGetAcknowledged(const AuthorityGamePeerKey& key,
                                                std::int32_t& phase, std::int32_t& room,
                                                std::int32_t& sequence, std::int32_t& tick) const {
  phase = room = sequence = tick = 0;
  const Peer* peer = BoundPeer(key);
  // Sequence 0 marks an empty baseline; published frames start at 1.
  if (peer == nullptr || peer->Baseline.Sequence == 0) return false;
  phase = peer->Baseline.Epoch;
  room = peer->AckRoom;
  sequence = peer->Baseline.Sequence;
  tick = peer->Baseline.Tick;
  return true;
}

bool AuthorityGamePublisher::TryPublish(const sim::SimWorld* world, std::int32_t epoch,
                                        std::int32_t metadataRevision, std::int32_t roomGeneration,
                                        const std::vector<ConfirmedEffectEnd>* effectEnds,
                                        const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                                        AuthorityGameFailure& failure) {
  failure = AuthorityGameFailure::InvalidMetadata;
  if (roomGeneration < 1) return false;
  std::int32_t sequence = 1;
  if (_current != nullptr) {
    if (_current->Sequence == INT32_MAX || epoch < _current->Epoch) return false;
    // Within one epoch the revision, room and tick may not fall, and a new room needs a new
    // revision. From revision 4, room 2, the pair 4/3 is refused and 5/3 accepted. A higher epoch
    // lifts these limits, yet the sequence still goes on from the last frame.
    if (epoch == _current->Epoch) {
      if (metadataRevision < _current->MetadataRevision || roomGeneration < _room) return false;
      if (roomGeneration > _room && metadataRevision == _current->MetadataRevision) return false;
      if (world != nullptr && world->Tick < _current->Tick) return false;
    }
    sequence = _current->Sequence + 1;
  }
  // The capture goes to a spare frame, so a failure leaves the ring, _current and the numbering as
  // they were.
  if (!_projection.TryCapture(world, epoch, metadataRevision, sequence, &_capture, effectEnds,
                              roomOutcomes, failure))
    return false;
  AuthorityGameFrame& slot = _history[static_cast<std::size_t>(_next)];
  // The swap hands the slot's old storage to _capture for the next publish to reuse.
  slot.SwapContents(_capture);
  _current = &slot;
  // The room generation is no part of the frame, so it is kept under the same index for
  // TryAcknowledge to compare.
  _rooms[static_cast<std::size_t>(_next)] = roomGeneration;
  _room = roomGeneration;
  _next = (_next + 1) % static_cast<int>(_history.size());
  failure = AuthorityGameFailure::None;
  return true;
}

const AuthorityGameFrame* AuthorityGamePublisher::Published(std::int32_t sequence) const noexcept {
  if (_current == nullptr || sequence < 1 || sequence > _current->Sequence) return nullptr;
  // Sequences only rise, so a slot's sequence names one frame.
  for (const AuthorityGameFrame& frame : _history)
    if (frame.Sequence == sequence) return &frame;
  return nullptr;
}

bool AuthorityGamePublisher::TryWrite(const AuthorityGamePeerKey& key,
                                      std::span<std::uint8_t> bytes, int& length,
                                      AuthorityGameFailure& failure) {
  length = 0;
  failure = AuthorityGameFailure::InvalidArgument;
  Peer* peer = BoundPeer(key);
  if (peer == nullptr || _current == nullptr || bytes.data() == nullptr) return false;
  const AuthorityGameFrame& frame = *_current;
  const AuthorityGameFrame& base = peer->Baseline;
  // A baseline serves only within its epoch and revision and while it is less than one history
  // length old. With 32 frames, baseline 10 serves up to frame 41; frame 42 is sent without it.
  const bool delta = base.Sequence != 0 && base.Epoch == frame.Epoch &&
                     base.MetadataRevision == frame.MetadataRevision &&
                     static_cast<std::int64_t>(frame.Sequence) - base.Sequence <
                         static_cast<std::int64_t>(_history.size());
  int written = 0;
  if (!_codec.TryEncode(&frame, delta ? &base : nullptr, delta ? base.Sequence : 0, _payload,
                        written, failure))
    return false;
  const int total = AuthorityGameStateWire::HeaderBytes + written;
  // Nothing about the peer has changed yet, so after this failure the caller can retry with a
  // larger buffer.
  if (bytes.size() < static_cast<std::size_t>(total)) {
    failure = AuthorityGameFailure::BufferTooSmall;
    return false;
  }
  AuthorityGameStateWire::WriteHeader(bytes, _session, key, _room, peer->Recovery, written);
  std::copy_n(_payload.begin(), written, bytes.begin() + AuthorityGameStateWire::HeaderBytes);
  length = total;
  const Sent entry{frame.Epoch, frame.MetadataRevision, frame.Sequence, _room};
  // Writing the same frame again adds no entry, so resends do not push older frames out of the
  // sent ring.
  if (std::find(peer->_sent.begin(), peer->_sent.end(), entry) == peer->_sent.end()) {
    peer->_sent[static_cast<std::size_t>(peer->_next)] = entry;
    peer->_next = (peer->_next + 1) % static_cast<int>(peer->_sent.size());
  }
  // Going from frame 5 to frame 9 adds 3 skipped states. A first write, with LastWritten 0, adds
  // none.
  if (peer->LastWritten >= 1 && peer->LastWritten < frame.Sequence)
    _skippedStates += frame.Sequence - peer->LastWritten - 1;
  peer->LastWritten = frame.Sequence;
  _writtenBytes += total;
  // The codec may still code a frame whole against a baseline.
  const bool wentDelta =
      written >= AuthorityGameDeltaCodec::HeaderBytes &&
      AuthorityGameStateWire::Int(std::span<const std::uint8_t>(_payload), 32) != 0;
  (wentDelta ? _deltaPackets : _fullPackets) += 1;
  failure = AuthorityGameFailure::None;
  return true;
}

bool AuthorityGamePublisher::TryAcknowledge(const AuthorityGamePeerKey& key,
                                            std::span<const std::uint8_t> bytes, int length) {
  Peer* peer = BoundPeer(key);
  if (peer == nullptr ||
      !AuthorityGameStateWire::AckValid(bytes, length, _session, key, peer->Recovery))
    return false;
  const std::int32_t room = AuthorityGameStateWire::Int(bytes, 24);
  const std::int32_t epoch = AuthorityGameStateWire::Int(bytes, 32);
  const std::int32_t metadata = AuthorityGameStateWire::Int(bytes, 36);
  const std::int32_t sequence = AuthorityGameStateWire::Int(bytes, 40);
  AuthorityGameFrame& base = peer->Baseline;
  // A repeat of the current acknowledgement succeeds without copying again, provided all its
  // fields agree. On an empty baseline, sequence 0 fails here.
  if (sequence == base.Sequence)
    return base.Sequence != 0 && epoch == base.Epoch && metadata == base.MetadataRevision &&
           room == peer->AckRoom;
  if (sequence < base.Sequence) return false;
  const Sent entry{epoch, metadata, sequence, room};
  // The guest may confirm only what it was sent since its last bind or recovery, in the same room
  // generation.
  if (std::find(peer->_sent.begin(), peer->_sent.end(), entry) == peer->_sent.end()) return false;
  // A frame that was sent but has since been overwritten in the ring is not found, and the old
  // baseline stays in use.
  for (std::size_t i = 0; i < _history.size(); ++i) {
    const AuthorityGameFrame& frame = _history[i];
    if (frame.Sequence == sequence && frame.Epoch == epoch && frame.MetadataRevision == metadata &&
        _rooms[i] == room) {
      CopyFrame(frame, base);
      peer->AckRoom = room;
      return true;
    }
  }
  return false;
}

}  // namespace net
