/*
 * Forwards datagrams between the host and guests of a session over one UDP socket. Poll drives
 * everything: it receives, passes each datagram to Handle, sends delayed copies that are due and
 * sweeps bindings. A sender must bind before its data is forwarded, and the binding found by its
 * address decides its session and seat. The three maps of bindings, seats and addresses change
 * together in HandleBind and Close, which is why lookups by key in one may rely on another.
 */
#include "services/relay/Relay.h"

#include <algorithm>

namespace services {

namespace wire = platform::online::wire;

// The buffer is one byte longer than the largest datagram, so one over the bound shows up as too
// long instead of passing as a cut-off datagram of legal size.
Relay::Relay(const wire::Digest& allocationKey, RelaySettings settings, Clock monotonicMs,
             Clock wallUnixMs)
    : _key(allocationKey),
      _settings(settings),
      _now(std::move(monotonicMs)),
      _wall(std::move(wallUnixMs)),
      _impairer(settings.Impair),
      _buffer(wire::MaxRelayDatagram + 1) {}

bool Relay::Open(const platform::UdpEndpoint& local, std::string* failure) {
  _lastSweepMs = _now();
  return _socket.Open(local, failure);
}

void Relay::Poll(int waitMs) {
  std::int64_t now = _now();
  // Wake in time for the earliest held datagram: due at 1040 with the clock at 1000, a wait of 100
  // becomes 40. One already overdue makes the wait 0.
  if (!_held.empty())
    waitMs = static_cast<int>(std::clamp<std::int64_t>(_held.top().DueMs - now, 0, waitMs));
  _socket.Wait(waitMs);
  platform::UdpEndpoint from;
  // The bound lets held datagrams and the sweep have their turn even when traffic never pauses.
  for (int handled = 0; handled < 4096; ++handled) {
    const int size = _socket.ReceiveFrom(from, _buffer);
    if (size < 0) break;
    if (static_cast<std::size_t>(size) > wire::MaxRelayDatagram) {
      ++_counters.DroppedOversize;
      continue;
    }
    Handle(from, std::span(_buffer.data(), static_cast<std::size_t>(size)));
  }
  // Receiving took time, so the clock is read again before deciding what is due.
  now = _now();
  while (!_held.empty() && _held.top().DueMs <= now) {
    _socket.SendTo(_held.top().To, _held.top().Bytes);
    _held.pop();
  }
  if (now - _lastSweepMs >= 250) {
    _lastSweepMs = now;
    Sweep();
  }
}

void Relay::Handle(const platform::UdpEndpoint& from, std::span<const std::uint8_t> datagram) {
  if (datagram.size() > wire::MaxRelayDatagram) {
    ++_counters.DroppedOversize;
    return;
  }
  std::span<const std::uint8_t> body;
  const auto head = wire::ReadRelayHead(datagram, body);
  if (!head) {
    ++_counters.DroppedMalformed;
    return;
  }
  // A bind comes from an address that need not be known yet, so it is handled before the address
  // lookup.
  if (head->Kind == wire::RelayKind::Bind) return HandleBind(from, body);
  const auto bound = _byAddress.find(from);
  if (bound == _byAddress.end()) {
    ++_counters.DroppedUnbound;
    return;
  }
  // Any datagram with a valid head from a bound address keeps its binding alive, even if it is
  // then dropped.
  _bindings.at(bound->second).LastHeardMs = _now();
  if (head->Kind == wire::RelayKind::Data) return HandleData(bound->second, *head, body);
  if (head->Kind != wire::RelayKind::KeepAlive) ++_counters.DroppedMalformed;
}

void Relay::HandleBind(const platform::UdpEndpoint& from, std::span<const std::uint8_t> body) {
  wire::Allocation allocation;
  const auto check = wire::VerifyAllocation(_key, body, _wall(), allocation);
  const auto reject = [&](wire::RejectReason reason) {
    ++_counters.Rejected;
    Send(from, {wire::RelayKind::Rejected, reason, 0});
  };
  if (check == wire::AllocationCheck::Expired) return reject(wire::RejectReason::AllocationExpired);
  if (check != wire::AllocationCheck::Valid) return reject(wire::RejectReason::AllocationInvalid);
  // An older hand-out, or one of a session that ended, is as spent as an expired one.
  if (_settings.Current && !_settings.Current(allocation))
    return reject(wire::RejectReason::AllocationExpired);
  const std::uint64_t key = Key(allocation.Session, allocation.Seat);
  const auto byAddress = _byAddress.find(from);
  // One address serves one seat at a time; to take another, its present binding has to be closed
  // first.
  if (byAddress != _byAddress.end() && byAddress->second != key)
    return reject(wire::RejectReason::AddressPinned);
  const auto existing = _bindings.find(key);
  if (existing != _bindings.end() && !(existing->second.Address == from)) {
    // The same allocation from a second address is a copy; a fresh one is a reconnect.
    if (existing->second.Nonce == allocation.Nonce)
      return reject(wire::RejectReason::AddressPinned);
    // Close also removes the old address from the address map and tells the other end that the
    // peer is gone, before the new address takes the seat.
    Close(key);
  }
  // A bind repeated from the same address is not counted again, but it renews the binding and is
  // answered again, so a client that lost the reply can simply resend.
  if (!_bindings.contains(key)) ++_counters.Bound;
  _bindings[key] = Binding{from, allocation.Nonce, _now()};
  _seats[key] = {allocation.Session, allocation.Seat};
  _byAddress[from] = key;
  Send(from, {wire::RelayKind::Bound, wire::RejectReason::None, allocation.Seat});
}

void Relay::HandleData(std::uint64_t key, const wire::RelayHead& head,
                       std::span<const std::uint8_t> body) {
  const auto [session, seat] = _seats.at(key);
  // No session has a seat past 16 bits; such a seat would name another session's key.
  if (head.Seat > 0xFFFF) {
    // For example, session 5 with seat 0x10000 gives 0x50000 ^ 0x10000 = 0x40000, the key of
    // session 4, seat 0.
    ++_counters.DroppedNoPeer;
    return;
  }
  if (seat != wire::HostSeat && head.Seat != wire::HostSeat) {
    ++_counters.DroppedGuestToGuest;
    return;
  }
  if (seat == wire::HostSeat && head.Seat == wire::HostSeat) {
    ++_counters.DroppedNoPeer;
    return;
  }
  const auto target = _bindings.find(Key(session, head.Seat));
  if (target == _bindings.end()) {
    ++_counters.DroppedNoPeer;
    return;
  }
  std::array<std::uint8_t, wire::MaxRelayDatagram> out;
  // The outgoing head carries the sender's seat, taken from its binding and not from the datagram,
  // so a guest cannot speak for another.
  const std::size_t size =
      wire::WriteRelayDatagram(out, {wire::RelayKind::Data, wire::RejectReason::None, seat}, body);
  ++_counters.Forwarded;
  Forward(target->second.Address, std::span(out.data(), size));
}

// Control replies go straight to the socket; the impairment applies only to forwarded data.
void Relay::Send(const platform::UdpEndpoint& to, const wire::RelayHead& head,
                 std::span<const std::uint8_t> body) {
  std::array<std::uint8_t, wire::MaxRelayDatagram> out;
  const std::size_t size = wire::WriteRelayDatagram(out, head, body);
  if (size > 0) _socket.SendTo(to, std::span(out.data(), size));
}

void Relay::Forward(const platform::UdpEndpoint& to, std::span<const std::uint8_t> datagram) {
  const Impairment& impair = _settings.Impair;
  if (!impair.Active()) {
    _socket.SendTo(to, datagram);
    return;
  }
  const auto fate = _impairer.Decide(_now());
  if (fate.Copies == 0) {
    ++_counters.DroppedImpaired;
    return;
  }
  // The datagram lies in the caller's local buffer, so held copies need bytes of their own.
  const std::vector<std::uint8_t> bytes(datagram.begin(), datagram.end());
  for (int copy = 0; copy < fate.Copies; ++copy)
    _held.push({fate.DueMs[copy], _heldOrder++, to, bytes});
}

void Relay::Close(std::uint64_t key) {
  const auto found = _bindings.find(key);
  if (found == _bindings.end()) return;
  // Session and seat are copied out here because their entry is erased below, before the other end
  // is told.
  const auto [session, seat] = _seats.at(key);
  _byAddress.erase(found->second.Address);
  _bindings.erase(found);
  _seats.erase(key);
  // Tell the other end: a guest's host, or every guest of a host.
  if (seat != wire::HostSeat) {
    if (const auto host = _bindings.find(Key(session, wire::HostSeat)); host != _bindings.end())
      Send(host->second.Address, {wire::RelayKind::PeerGone, wire::RejectReason::None, seat});
  } else {
    // Only the host's binding is gone by now. The guests stay bound, so a host that binds again
    // can reach them without their binding anew.
    for (const auto& [other, where] : _seats)
      if (where.first == session)
        Send(_bindings.at(other).Address,
             {wire::RelayKind::PeerGone, wire::RejectReason::None, wire::HostSeat});
  }
}

void Relay::Sweep() {
  const std::int64_t now = _now();
  std::vector<std::uint64_t> idle;
  std::vector<std::uint64_t> revoked;
  // Keys are gathered first, since Close erases from the map this loop walks.
  for (const auto& [key, binding] : _bindings) {
    const auto [session, seat] = _seats.at(key);
    // Silence of exactly the limit is still allowed. The expiry handed to Current below is 0
    // because an allocation's lifetime matters only when binding; a binding may outlast it.
    if (now - binding.LastHeardMs > _settings.IdleLimitMs)
      idle.push_back(key);
    else if (_settings.Current &&
             !_settings.Current({session, static_cast<std::uint16_t>(seat), binding.Nonce, 0}))
      revoked.push_back(key);
  }
  for (const auto key : idle) {
    ++_counters.IdleClosed;
    Close(key);
  }
  for (const auto key : revoked) {
    ++_counters.Revoked;
    Close(key);
  }
}

}  // namespace services
