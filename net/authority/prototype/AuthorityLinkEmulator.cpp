/*
 * Holds datagrams in fixed slot pools until their due time, losing some by seeded random draws.
 * The sending side gives each peer its own slots and releases in slot order; the receiving side
 * shares one pool and releases by due time. In both, a size of zero marks a free slot, and a
 * datagram that finds no slot is counted as dropped. The caller supplies the time, so nothing
 * moves until Pump or Drain is called.
 */
#include "net/authority/prototype/AuthorityLinkEmulator.h"

#include <algorithm>
#include <cstring>

#include "sim/core/Errors.h"

namespace net {
namespace {

// Zero would map to itself for ever, so both constructors turn seed 0 into 1; seeds 0 and 1
// therefore give the same sequence.
std::uint32_t XorShift(std::uint32_t& x) noexcept {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

}  // namespace

AuthorityLinkEmulator::AuthorityLinkEmulator(std::uint32_t seed)
    : _bytes(std::make_unique<std::array<std::array<std::uint8_t, DatagramBytes>, Slots>>()),
      _random(seed <= 1 ? 1u : seed) {}

double AuthorityLinkEmulator::Uniform() noexcept {
  return static_cast<double>(XorShift(_random)) * (1.0 / 4294967296.0);
}

void AuthorityLinkEmulator::Enqueue(int peer, std::span<const std::uint8_t> bytes, int length,
                                    double now) {
  if (peer < 0 || peer >= Peers || length < 1 || length > DatagramBytes ||
      bytes.data() == nullptr || length > static_cast<int>(bytes.size()))
    throw sim::ArgumentOutOfRangeException("peer", "Datagram out of range");
  // A lost datagram uses one draw and a kept one two, so adding or reordering draws changes what a
  // given seed does. Loss 0 drops nothing and loss 1 drops everything.
  if (Uniform() < Loss) {
    ++Dropped;
    return;
  }
  // With MinDelay 0.05 and Jitter 0.02 the datagram falls due 50 to just under 70 ms from now; a
  // negative sum counts as no delay.
  const double due = now + std::max(0.0, MinDelay + Uniform() * Jitter);
  // Peer 2 owns slots 128 to 191, so a peer with a full queue cannot crowd out the others.
  for (int slot = peer * PerPeer; slot < (peer + 1) * PerPeer; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (_sizes[s] != 0) continue;
    std::memcpy((*_bytes)[s].data(), bytes.data(), static_cast<std::size_t>(length));
    _sizes[s] = length;
    _due[s] = due;
    ++Queued;
    PeakQueued = std::max(PeakQueued, Queued);
    return;
  }
  ++Dropped;
}

void AuthorityLinkEmulator::Pump(double now, const Send& send) {
  for (int slot = 0; slot < Slots; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (_sizes[s] == 0 || now < _due[s]) continue;
    const int length = _sizes[s];
    // The slot is freed before the call, so a refused datagram is counted and not retried. The
    // span points into the slot, so send must be done with the bytes before anything new is queued
    // there.
    _sizes[s] = 0;
    --Queued;
    if (send(slot / PerPeer, (*_bytes)[s], length))
      SentBytes += length;
    else
      ++Refused;
  }
}

void AuthorityLinkEmulator::Clear() noexcept {
  // Zero sizes alone free the slots; the totals, the peak and the random state carry on.
  _sizes.fill(0);
  Queued = 0;
}

AuthorityReceiveImpairment::AuthorityReceiveImpairment(int lossPercent, int jitterMilliseconds,
                                                       std::uint32_t seed, int delayMilliseconds)
    : _bytes(std::make_unique<std::array<std::array<std::uint8_t, MaximumBytes>, Capacity>>()) {
  if (lossPercent < 0 || lossPercent > 100)
    throw sim::ArgumentOutOfRangeException("lossPercent", "Loss out of range");
  if (jitterMilliseconds < 0 || jitterMilliseconds > 1000)
    throw sim::ArgumentOutOfRangeException("jitterMilliseconds", "Jitter out of range");
  if (delayMilliseconds < 0 || delayMilliseconds > 1000)
    throw sim::ArgumentOutOfRangeException("delayMilliseconds", "Delay out of range");
  _loss = lossPercent;
  _jitter = jitterMilliseconds / 1000.0;
  _delay = delayMilliseconds / 1000.0;
  _random = seed <= 1 ? 1u : seed;
}

std::uint32_t AuthorityReceiveImpairment::Random() noexcept { return XorShift(_random); }

void AuthorityReceiveImpairment::Receive(int peer, std::span<const std::uint8_t> bytes, int length,
                                         double now) {
  if (bytes.data() == nullptr) throw sim::ArgumentOutOfRangeException("bytes", "No datagram");
  if (length < 1 || length > MaximumBytes || length > static_cast<int>(bytes.size()))
    throw sim::ArgumentOutOfRangeException("length", "Datagram length out of range");
  if (!std::isfinite(now)) throw sim::ArgumentOutOfRangeException("now", "Time not finite");
  // The draw is 0 to 99, so 0 percent loses nothing and 100 percent loses all.
  if (static_cast<int>(Random() % 100u) < _loss) {
    ++Dropped;
    return;
  }
  // With a delay of 100 ms and jitter of 50 ms the datagram falls due 100 to 150 ms from now.
  const double due = now + _delay + (Random() / 4294967295.0) * _jitter;
  for (int slot = 0; slot < Capacity; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (_lengths[s] != 0) continue;
    std::memcpy((*_bytes)[s].data(), bytes.data(), static_cast<std::size_t>(length));
    _lengths[s] = length;
    _peers[s] = peer;
    _due[s] = due;
    ++Queued;
    return;
  }
  ++Dropped;
}

void AuthorityReceiveImpairment::Drain(double now, const Deliver& receive) {
  // The bound ends the call even if the callback keeps receiving datagrams that are already due.
  for (int n = 0; n < Capacity; ++n) {
    int best = -1;
    for (int slot = 0; slot < Capacity; ++slot) {
      const auto s = static_cast<std::size_t>(slot);
      if (_lengths[s] == 0 || _due[s] > now) continue;
      // Picking by due time, not arrival, lets jitter reorder datagrams.
      if (best < 0 || _due[s] < _due[static_cast<std::size_t>(best)]) best = slot;
    }
    if (best < 0) return;
    const auto b = static_cast<std::size_t>(best);
    const int length = _lengths[b];
    _lengths[b] = 0;
    ++Delivered;
    --Queued;
    if (receive) receive(_peers[b], (*_bytes)[b], length);
  }
}

}  // namespace net
