/*
 * Splits a published byte array into numbered parts and rebuilds it on the far side. A sender
 * calls Publish once per phase and then WriteNext repeatedly, while ReceiveAcknowledgement moves
 * _ack forward. A receiver feeds packets to Receive and answers with WriteAcknowledgement until
 * CompletedPhase reports the phase. The two directions keep separate fields, so neither disturbs
 * the other.
 */
#include "net/authority/AuthorityReportTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace net {

namespace {
std::int32_t Get(std::span<const std::uint8_t> bytes, int at) {
  return AuthorityGameStateWire::Int(bytes, at);
}
}  // namespace

// The scope's PhaseEpoch is not compared; Receive and ReceiveAcknowledgement check the phase at
// offset 20 against their own state. The length tests come first so that Get reads inside the
// header.
bool AuthorityReportTransfer::Matches(const AuthorityActionScope& scope,
                                      std::span<const std::uint8_t> packet, int length,
                                      std::int32_t magic) noexcept {
  return packet.data() != nullptr && length >= Header &&
         static_cast<std::size_t>(length) <= packet.size() && Get(packet, 0) == magic &&
         Get(packet, 4) == scope.Session && Get(packet, 8) == scope.SeatId &&
         Get(packet, 12) == scope.OccupantGeneration &&
         Get(packet, 16) == scope.ConnectionGeneration;
}

// Phase, total and index land at offsets 20, 24 and 28. In an acknowledgement the last field
// carries the count of parts received instead of an index.
void AuthorityReportTransfer::WriteHeader(std::span<std::uint8_t> packet, std::int32_t magic,
                                          const AuthorityActionScope& scope, std::int32_t phase,
                                          std::int32_t total, std::int32_t index) {
  const std::int32_t fields[] = {
      magic, scope.Session, scope.SeatId, scope.OccupantGeneration, scope.ConnectionGeneration,
      phase, total,         index};
  for (int i = 0; i < 8; ++i) AuthorityGameStateWire::Put(packet, 4 * i, fields[i]);
}

bool AuthorityReportTransfer::Publish(std::int32_t phase, std::span<const std::uint8_t> bytes) {
  if (phase <= _sendPhase || bytes.empty() || bytes.size() > static_cast<std::size_t>(MaximumBytes))
    return false;
  _send.assign(bytes.begin(), bytes.end());
  _ack = _next = 0;
  _sendPhase = phase;
  // Zero makes the next WriteNext take the rewind branch, which arms the timer.
  _retry = 0;
  return true;
}

int AuthorityReportTransfer::WriteNext(const AuthorityActionScope& scope, double now,
                                       std::span<std::uint8_t> packet) {
  if (_send.empty() || Acknowledged() || packet.data() == nullptr ||
      packet.size() < static_cast<std::size_t>(PacketBytes) || scope.PhaseEpoch < _sendPhase ||
      !std::isfinite(now) || now < 0)
    return 0;
  const int total = static_cast<int>(_send.size());
  const int parts = Parts(total);
  if (now >= _retry) {
    _next = _ack;
    _retry = now + RewindInterval;
  }
  // With _ack at 3, parts 3 to 10 may go out before this returns 0.
  if (_next >= std::min(parts, _ack + Window)) return 0;
  const int offset = _next * Payload;
  // The last part carries the remainder: 2000 bytes go out as 992, 992 and 16.
  const int size = std::min(Payload, total - offset);
  WriteHeader(packet, DataMagic, scope, _sendPhase, total, _next);
  std::memcpy(packet.data() + Header, _send.data() + offset, static_cast<std::size_t>(size));
  ++_next;
  return Header + size;
}

bool AuthorityReportTransfer::ReceiveAcknowledgement(const AuthorityActionScope& scope,
                                                     std::span<const std::uint8_t> packet,
                                                     int length) {
  if (length != Header || !Matches(scope, packet, length, AckMagic) || _send.empty() ||
      Get(packet, 20) != _sendPhase || Get(packet, 24) != static_cast<std::int32_t>(_send.size()))
    return false;
  const std::int32_t count = Get(packet, 28);
  // A repeated or late count brings no progress and is refused. The upper bounds keep _ack at or
  // below both _next and the number of parts.
  if (count <= _ack || count > _next || count > Parts(static_cast<int>(_send.size()))) return false;
  _ack = count;
  return true;
}

bool AuthorityReportTransfer::Receive(const AuthorityActionScope& scope,
                                      std::span<const std::uint8_t> packet, int length) {
  if (length > PacketBytes || !Matches(scope, packet, length, DataMagic)) return false;
  const std::int32_t phase = Get(packet, 20);
  const std::int32_t total = Get(packet, 24);
  const std::int32_t index = Get(packet, 28);
  // The index is bounded before it is multiplied, and the length must be exactly what total and
  // index imply.
  if (phase < 1 || phase < _receivePhase || phase > scope.PhaseEpoch || total < 1 ||
      total > MaximumBytes || index < 0 || index >= Parts(total) ||
      length != Header + std::min(Payload, total - index * Payload))
    return false;
  // A newer phase replaces the old buffer only through its part 0, which also fixes the total for
  // the parts that follow.
  if (phase > _receivePhase) {
    if (index != 0) return false;
    _receive.assign(static_cast<std::size_t>(total), 0);
    _receivePhase = phase;
    _received = 0;
  }
  // Duplicates and parts ahead of the gap change nothing; WriteAcknowledgement still repeats the
  // current count.
  if (total != static_cast<std::int32_t>(_receive.size()) || index != _received) return false;
  std::memcpy(_receive.data() + index * Payload, packet.data() + Header,
              static_cast<std::size_t>(length - Header));
  ++_received;
  return _received == Parts(total);
}

int AuthorityReportTransfer::WriteAcknowledgement(const AuthorityActionScope& scope,
                                                  std::span<std::uint8_t> packet) const {
  if (_receivePhase < 1 || packet.data() == nullptr ||
      packet.size() < static_cast<std::size_t>(Header))
    return 0;
  WriteHeader(packet, AckMagic, scope, _receivePhase, static_cast<std::int32_t>(_receive.size()),
              _received);
  return Header;
}

std::int32_t AuthorityReportTransfer::CompletedPhase() const noexcept {
  // The phase test is needed because, before anything arrives, zero received parts equal Parts(0).
  return _receivePhase >= 1 && _received == Parts(static_cast<int>(_receive.size())) ? _receivePhase
                                                                                     : 0;
}

std::optional<std::vector<std::uint8_t>> AuthorityReportTransfer::CopyCompleted() const {
  if (CompletedPhase() < 1) return std::nullopt;
  return _receive;
}

}  // namespace net
