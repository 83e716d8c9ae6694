/*
 * Turns probe round trips into a running estimate of the host's tick. The guest sends WriteProbe's
 * packet, the host answers with WriteReply, and Receive matches the reply to its probe, stores the
 * sample and re-anchors _tick and _targetTick at time _at. HostTick, LeadTicks and Fresh then read
 * that anchor without changing it.
 */
#include "net/authority/AuthorityTiming.h"

#include <algorithm>
#include <cmath>

namespace net {

namespace {

constexpr double TicksPerSecond = 30;
constexpr std::int32_t ProbeKind = 1;
constexpr std::int32_t ReplyKind = 2;

std::int32_t Int(std::span<const std::uint8_t> b, int offset) {
  return AuthorityGameStateWire::Int(b, offset);
}
std::size_t Slot(std::int32_t sequence) { return static_cast<std::size_t>(sequence % 8); }

}  // namespace

int AuthorityTiming::WriteProbe(double now, std::span<std::uint8_t> buffer) noexcept {
  // Stopping at the largest int keeps the increment below from overflowing.
  if (buffer.size() < static_cast<std::size_t>(ProbeBytes) || !std::isfinite(now) ||
      _sequence >= 2147483647)
    return 0;
  ++_sequence;
  // Reusing the slot forgets the probe sent eight numbers earlier; a reply to it no longer
  // matches.
  _probes[Slot(_sequence)] = _sequence;
  _sent[Slot(_sequence)] = now;
  AuthorityGameStateWire::Put(buffer, 0, Magic);
  AuthorityGameStateWire::Put(buffer, 4, Version);
  AuthorityGameStateWire::Put(buffer, 8, ProbeKind);
  AuthorityGameStateWire::Put(buffer, 12, _sequence);
  return ProbeBytes;
}

int AuthorityTiming::WriteReply(std::span<const std::uint8_t> probe, int length, std::int32_t epoch,
                                std::int32_t tick, std::span<std::uint8_t> reply) noexcept {
  if (reply.size() < static_cast<std::size_t>(ReplyBytes) || tick < 0 || epoch < 1 ||
      length != ProbeBytes || probe.size() < static_cast<std::size_t>(ProbeBytes))
    return 0;
  // All fields are read before the first Put, since writing the reply may overwrite the probe.
  const std::int32_t magic = Int(probe, 0);
  const std::int32_t version = Int(probe, 4);
  const std::int32_t kind = Int(probe, 8);
  const std::int32_t sequence = Int(probe, 12);
  if (magic != Magic || version != Version || kind != ProbeKind || sequence < 1) return 0;
  AuthorityGameStateWire::Put(reply, 0, Magic);
  AuthorityGameStateWire::Put(reply, 4, Version);
  AuthorityGameStateWire::Put(reply, 8, ReplyKind);
  AuthorityGameStateWire::Put(reply, 12, sequence);
  AuthorityGameStateWire::Put(reply, 16, epoch);
  AuthorityGameStateWire::Put(reply, 20, tick);
  return ReplyBytes;
}

bool AuthorityTiming::Receive(std::span<const std::uint8_t> buffer, int length, std::int32_t epoch,
                              double now) noexcept {
  if (length != ReplyBytes || buffer.size() < static_cast<std::size_t>(ReplyBytes) ||
      Int(buffer, 0) != Magic || !std::isfinite(now) || Int(buffer, 4) != Version ||
      Int(buffer, 8) != ReplyKind || epoch < 1 || Int(buffer, 16) != epoch)
    return false;
  const std::int32_t sequence = Int(buffer, 12);
  const std::int32_t hostTick = Int(buffer, 20);
  if (sequence < 1 || hostTick < 0 || _probes[Slot(sequence)] != sequence) return false;
  const double rtt = now - _sent[Slot(sequence)];
  if (rtt < 0 || rtt > 2 || (_ready && now < _at)) return false;

  // Must be taken before the anchor fields change, as HostTick reads them.
  const double before = _ready ? HostTick(now) : 0;
  // Zero marks the probe as answered, so a duplicate reply is refused.
  _probes[Slot(sequence)] = 0;
  _latestRtt = rtt;
  const std::size_t sample = Slot(_sample);
  // The floor keeps a zero round trip from looking like an empty slot in the search below.
  _rtts[sample] = std::max(rtt, 1e-6);
  // Assumes the reply took half the round trip. With rtt 0.1, hostTick 300 and now 5, the offset
  // is 1.5 + 300 - 150 = 151.5, and the target is 301.5.
  _offsets[sample] = rtt * 0.5 * TicksPerSecond + hostTick - now * TicksPerSecond;
  ++_sample;
  std::size_t best = sample;
  for (std::size_t i = 0; i < _rtts.size(); ++i)
    if (_rtts[i] > 0 && _rtts[i] < _rtts[best]) best = i;
  const double target = now * TicksPerSecond + _offsets[best];
  if (!_ready) {
    _tick = _targetTick = target;
    _rtt = rtt;
    _jitter = 0;
  } else {
    // The estimate does not step back when a reply arrives; HostTick works off any excess over the
    // target.
    _tick = std::max(before, target);
    _targetTick = target;
    // Uses the old _rtt, so it has to run before the next line.
    _jitter += (std::abs(rtt - _rtt) - _jitter) * 0.25;
    _rtt += (rtt - _rtt) * 0.125;
  }
  _at = now;
  _ready = true;
  return true;
}

double AuthorityTiming::HostTick(double now) const noexcept {
  const double e = std::clamp(now - _at, 0.0, 2.0);
  // An excess shrinks by at most 15 ticks a second, so the estimate still advances at half speed.
  // An excess of 3 is gone after 0.2 s. The clamp stops the estimate 2 s after the last reply.
  return _tick + TicksPerSecond * e - std::min(std::max(0.0, _tick - _targetTick), 15 * e);
}

int AuthorityTiming::LeadTicks() const noexcept {
  if (!_ready) return 6;
  // With _rtt 0.1 and _jitter 0.01 this is 3.1 ticks, rounded up to 4. The small subtraction keeps
  // rounding noise from adding a tick to a whole number.
  const double lead = std::ceil((_rtt * 0.5 + 2 * _jitter + 1.0 / 30) * TicksPerSecond - 1e-6);
  return static_cast<int>(std::clamp(lead, 2.0, 8.0));
}

bool AuthorityTiming::Fresh(double now) const noexcept {
  return _ready && now >= _at && now - _at < 3;
}

// _sequence is kept, so replies to probes sent before the reset find no match.
void AuthorityTiming::Reset() noexcept {
  _probes = {};
  _rtts = {};
  _offsets = {};
  _sample = 0;
  _tick = _targetTick = _at = 0;
  _ready = false;
  _rtt = _latestRtt = _jitter = 0;
}

bool AuthorityTiming::IsPacket(std::span<const std::uint8_t> buffer, int length) noexcept {
  return length >= 4 && buffer.size() >= 4 && Int(buffer, 0) == Magic;
}

}  // namespace net
