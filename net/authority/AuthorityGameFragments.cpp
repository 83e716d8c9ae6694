/*
 * Wraps parts of a larger frame in an envelope naming one connection, phase, stream and recovery
 * generation, and unwraps them on the receiving end. Sending and receiving share one field order,
 * so a packet whose envelope differs in any field is dropped before it reaches reassembly. The
 * send queue sits on top of the writer: offered frames wait in two buffers, a peek encodes the
 * next datagram, and an accept moves on to the following one. Peek and accept must alternate,
 * since accepting throws when no datagram is prepared.
 */
#include "net/authority/AuthorityGameFragments.h"

#include <cstring>

#include "sim/core/Errors.h"

namespace net {

namespace {
const char* const OutOfRange = "Specified argument was out of the range of valid values.";
}

void AuthorityGameFragments::Validate(const AuthorityActionScope& scope, AuthorityGameStream stream,
                                      std::int32_t recovery, int maximumBytes) {
  const auto s = static_cast<std::int32_t>(stream);
  if (!scope.Valid() || recovery < 1 || s < 1 || s > 3)
    throw sim::ArgumentOutOfRangeException("scope", OutOfRange);
  if (maximumBytes < 1 || maximumBytes > AuthorityFragments::LargestFrame)
    throw sim::ArgumentOutOfRangeException("maximumBytes", OutOfRange);
}

int AuthorityGameFragments::Encode(const AuthorityActionScope& scope, AuthorityGameStream stream,
                                   std::int32_t recovery, int maximumBytes,
                                   std::span<const std::uint8_t> frame, int length,
                                   std::int32_t sequence, int index, std::span<std::uint8_t> packet,
                                   std::span<std::uint8_t> scratch) {
  Validate(scope, stream, recovery, maximumBytes);
  if (packet.data() == nullptr || packet.data() == frame.data() || packet.size() < PacketBytes)
    throw sim::ArgumentOutOfRangeException("packet", OutOfRange);
  // The part is built in scratch first and then copied in behind the envelope, whose eight 32-bit
  // fields fill exactly the first 32 bytes of the packet.
  const int part = AuthorityFragments::Write(frame, length, sequence, index, scratch, maximumBytes,
                                             PayloadBytes);
  AuthorityCodec::Writer w{packet, 0};
  w.Put(Magic);
  w.Put(scope.Session);
  w.Put(scope.SeatId);
  w.Put(scope.OccupantGeneration);
  w.Put(scope.PhaseEpoch);
  w.Put(scope.ConnectionGeneration);
  w.Put(static_cast<std::int32_t>(stream));
  w.Put(recovery);
  std::memcpy(packet.data() + EnvelopeBytes, scratch.data(), static_cast<std::size_t>(part));
  return EnvelopeBytes + part;
}

// The comma expression runs Validate while the members are being initialised, so a bad maximum
// throws before the reassembler is built or _buffer is sized from it.
AuthorityGameFragments::AuthorityGameFragments(const AuthorityActionScope& scope,
                                               AuthorityGameStream stream, std::int32_t recovery,
                                               int maximumBytes)
    : _scope(scope),
      _stream(stream),
      _recovery(recovery),
      _maximumBytes(maximumBytes),
      _fragments((Validate(scope, stream, recovery, maximumBytes), maximumBytes), PayloadBytes),
      _scratch(ScratchBytes),
      _buffer(static_cast<std::size_t>(maximumBytes)) {}

int AuthorityGameFragments::Write(std::span<const std::uint8_t> frame, int length,
                                  std::int32_t sequence, int index,
                                  std::span<std::uint8_t> packet) {
  return Encode(_scope, _stream, _recovery, _maximumBytes, frame, length, sequence, index, packet,
                _scratch);
}

bool AuthorityGameFragments::Receive(bool authenticated, std::span<const std::uint8_t> packet,
                                     int length) {
  // These bounds leave between 20 and 992 bytes after the envelope is taken off, so part below is
  // never negative.
  if (!authenticated || packet.data() == nullptr || length < HeaderBytes || length > PacketBytes ||
      packet.size() < static_cast<std::size_t>(length))
    return false;
  AuthorityCodec::Reader r{packet, 0};
  // Each Get advances the reader, so the comparisons must stay in the order in which Encode puts
  // the fields. A mismatch returns before _scratch or the reassembler is touched.
  if (r.Get() != Magic || r.Get() != _scope.Session || r.Get() != _scope.SeatId ||
      r.Get() != _scope.OccupantGeneration || r.Get() != _scope.PhaseEpoch ||
      r.Get() != _scope.ConnectionGeneration || r.Get() != static_cast<std::int32_t>(_stream) ||
      r.Get() != _recovery)
    return false;
  const int part = length - EnvelopeBytes;
  std::memcpy(_scratch.data(), packet.data() + EnvelopeBytes, static_cast<std::size_t>(part));
  if (!_fragments.Receive(_scratch, part)) return false;
  // Copying the finished frame out keeps Buffer and Length on the last completed frame while parts
  // of the next one arrive.
  std::memcpy(_buffer.data(), _fragments.Buffer().data(),
              static_cast<std::size_t>(_fragments.Length()));
  _length = _fragments.Length();
  return true;
}

AuthorityGameFragmentWriter::AuthorityGameFragmentWriter(const AuthorityActionScope& scope,
                                                         AuthorityGameStream stream,
                                                         std::int32_t recovery, int maximumBytes)
    : _scope(scope),
      _stream(stream),
      _recovery(recovery),
      _maximumBytes(maximumBytes),
      _scratch(AuthorityGameFragments::ScratchBytes) {
  AuthorityGameFragments::Validate(scope, stream, recovery, maximumBytes);
}

int AuthorityGameFragmentWriter::Write(std::span<const std::uint8_t> frame, int length,
                                       std::int32_t sequence, int index,
                                       std::span<std::uint8_t> packet) {
  return AuthorityGameFragments::Encode(_scope, _stream, _recovery, _maximumBytes, frame, length,
                                        sequence, index, packet, _scratch);
}

// _writer is built first, so its validation rejects a bad maximum before the two frame buffers are
// allocated.
AuthorityGameSendQueue::AuthorityGameSendQueue(const AuthorityActionScope& scope,
                                               std::int32_t recovery, int maximumBytes)
    : _writer(scope, AuthorityGameStream::State, recovery, maximumBytes),
      _packet(AuthorityGameFragments::PacketBytes),
      _active(static_cast<std::size_t>(maximumBytes)),
      _pending(static_cast<std::size_t>(maximumBytes)) {}

bool AuthorityGameSendQueue::Offer(std::span<const std::uint8_t> frame, int length,
                                   std::int32_t sequence, std::int32_t room) {
  // Both counters start at 0, so the first accepted offer needs a sequence of at least 1 and takes
  // the higher-room branch. Sequences must keep rising across rooms too; they do not restart.
  if (frame.data() == nullptr || length < 1 || frame.size() < static_cast<std::size_t>(length) ||
      length > _writer.MaximumBytes() || room < 1 || sequence <= _latestSequence || room < _room)
    return false;
  const auto copy = [&](std::vector<std::uint8_t>& into) {
    std::memcpy(into.data(), frame.data(), static_cast<std::size_t>(length));
  };
  if (room > _room) {
    // Counted before the lengths are overwritten, because QueuedFrames reads them. A partly sent
    // active frame counts as replaced as well: with one active and one pending, this adds 2.
    _replacedFrames += QueuedFrames();
    _room = room;
    _pendingLength = 0;
    _pendingSequence = 0;
    _index = 0;
    _packetLength = 0;
    copy(_active);
    _activeLength = length;
    _activeSequence = sequence;
  } else if (_activeLength > 0) {
    // The active frame stays put because some of its parts may already have gone out. With 5
    // active and 6 pending, offering 7 in the same room overwrites 6 and adds one replaced frame.
    if (_pendingLength > 0) ++_replacedFrames;
    copy(_pending);
    _pendingLength = length;
    _pendingSequence = sequence;
  } else {
    copy(_active);
    _activeLength = length;
    _activeSequence = sequence;
    _index = 0;
    _packetLength = 0;
  }
  _latestSequence = sequence;
  return true;
}

bool AuthorityGameSendQueue::TryPeek(std::span<const std::uint8_t>& packet, int& length) {
  packet = {};
  length = 0;
  if (_activeLength == 0) return false;
  // A _packetLength of 0 means nothing is prepared, so repeated peeks return the same bytes
  // without encoding again. The returned span views _packet, which the next preparation
  // overwrites.
  if (_packetLength == 0)
    _packetLength = _writer.Write(
        std::span<const std::uint8_t>(_active.data(), static_cast<std::size_t>(_activeLength)),
        _activeLength, _activeSequence, _index, _packet);
  packet = std::span<const std::uint8_t>(_packet.data(), static_cast<std::size_t>(_packetLength));
  length = _packetLength;
  return true;
}

void AuthorityGameSendQueue::AcceptPacket() {
  // An offer for a higher room also clears the prepared packet, so accepting a datagram peeked
  // before that offer throws.
  if (_packetLength == 0)
    throw sim::InvalidOperationException("No prepared state packet to accept.");
  ++_sentPackets;
  _sentBytes += _packetLength;
  ++_index;
  _packetLength = 0;
  if (_index < AuthorityGameFragments::Packets(_activeLength)) return;
  ++_completedFrames;
  // Swapping promotes the waiting frame without copying, and both vectors keep their full size.
  // With nothing pending, _activeLength becomes 0 and TryPeek returns false until the next offer.
  _active.swap(_pending);
  _activeLength = _pendingLength;
  _activeSequence = _pendingSequence;
  _pendingLength = 0;
  _pendingSequence = 0;
  _index = 0;
}

}  // namespace net
