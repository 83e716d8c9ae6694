/*
 * Wraps the timing estimator's probes and replies in a header that ties them to one scope and
 * recovery generation, then turns accepted replies into a host tick and an input lead. A guest
 * calls Bind, sends WriteProbe's bytes and feeds the answers to Receive; WriteReply is the static
 * answering side. Replies and input receipts share one stability count, which decides whether the
 * lead may shrink.
 */
#include "net/authority/AuthorityGameTiming.h"

#include <algorithm>
#include <cmath>

#include "sim/core/Errors.h"

namespace net {

namespace {

std::int32_t Int(std::span<const std::uint8_t> b, int offset) {
  return AuthorityGameStateWire::Int(b, offset);
}

// Seven integers fill the 28 header bytes. Valid reads them in this order, with the phase epoch
// before the connection generation.
void PutHeader(std::span<std::uint8_t> b, const AuthorityActionScope& s, std::int32_t recovery) {
  const std::int32_t fields[] = {
      AuthorityGameTiming::Magic, s.Session, s.SeatId, s.OccupantGeneration, s.PhaseEpoch,
      s.ConnectionGeneration,     recovery};
  int at = 0;
  for (const std::int32_t f : fields) {
    AuthorityGameStateWire::Put(b, at, f);
    at += 4;
  }
}

}  // namespace

void AuthorityGameTiming::Bind(const AuthorityActionScope& scope, std::int32_t recovery) {
  if (recovery < 1 || !scope.Valid())
    throw sim::ArgumentOutOfRangeException("scope", "A timing needs a valid scope and recovery.");
  // Binding the same scope and recovery again keeps the samples; any change discards them.
  if (scope == _scope && recovery == _recovery) return;
  _scope = scope;
  _recovery = recovery;
  ResetSamples();
}

// Also drops the clock to 0, so HostTick may start again from a lower value. The receipt tick of
// -1 makes the next receipt a starting point that isn't judged.
void AuthorityGameTiming::ResetSamples() noexcept {
  _timing.Reset();
  _receivedAt = _clock = _clockAt = 0;
  _hostTick = 0;
  _lastReplySequence = 0;
  _stableReplies = 0;
  _lastReceiptTick = -1;
}

int AuthorityGameTiming::WriteProbe(double now, std::span<std::uint8_t> bytes) noexcept {
  if (!_scope.Valid() || bytes.size() < static_cast<std::size_t>(ProbeBytes)) return 0;
  // The probe goes to scratch first, so `bytes` stays untouched if the estimator refuses.
  if (_timing.WriteProbe(now, _scratch) != AuthorityTiming::ProbeBytes) return 0;
  PutHeader(bytes, _scope, _recovery);
  std::copy_n(_scratch.begin(), AuthorityTiming::ProbeBytes, bytes.begin() + Header);
  return ProbeBytes;
}

int AuthorityGameTiming::WriteReply(const AuthorityActionScope& scope, std::int32_t recovery,
                                    std::int32_t hostTick, std::span<const std::uint8_t> probe,
                                    int n, std::span<std::uint8_t> reply,
                                    std::span<std::uint8_t> scratch) noexcept {
  if (n != ProbeBytes || !scope.Valid() || !Valid(scope, recovery, probe, n) ||
      reply.size() < static_cast<std::size_t>(ReplyBytes) ||
      scratch.size() < static_cast<std::size_t>(AuthorityTiming::ReplyBytes))
    return 0;
  std::copy_n(probe.begin() + Header, AuthorityTiming::ProbeBytes, scratch.begin());
  // The estimator turns the probe into a reply within the same scratch buffer. The header is added
  // after it succeeds, so a refusal here leaves `reply` unwritten.
  if (AuthorityTiming::WriteReply(scratch, AuthorityTiming::ProbeBytes, scope.PhaseEpoch, hostTick,
                                  scratch) != AuthorityTiming::ReplyBytes)
    return 0;
  PutHeader(reply, scope, recovery);
  std::copy_n(scratch.begin(), AuthorityTiming::ReplyBytes, reply.begin() + Header);
  return ReplyBytes;
}

bool AuthorityGameTiming::IsPacket(std::span<const std::uint8_t> bytes, int n) noexcept {
  return n >= Header && bytes.size() >= static_cast<std::size_t>(Header) && Int(bytes, 0) == Magic;
}

bool AuthorityGameTiming::Valid(const AuthorityActionScope& scope, std::int32_t recovery,
                                std::span<const std::uint8_t> bytes, int n) noexcept {
  // IsPacket must come first: it proves the 28 bytes these reads need, and a throw from Int would
  // end the program in a noexcept function.
  return IsPacket(bytes, n) && Int(bytes, 4) == scope.Session && Int(bytes, 8) == scope.SeatId &&
         Int(bytes, 12) == scope.OccupantGeneration && Int(bytes, 16) == scope.PhaseEpoch &&
         Int(bytes, 20) == scope.ConnectionGeneration && Int(bytes, 24) == recovery;
}

bool AuthorityGameTiming::MatchesReply(std::span<const std::uint8_t> bytes,
                                       int length) const noexcept {
  return length == ReplyBytes && bytes.size() >= static_cast<std::size_t>(ReplyBytes) &&
         Valid(_scope, _recovery, bytes, length);
}

bool AuthorityGameTiming::Receive(std::span<const std::uint8_t> reply, int n, double now) noexcept {
  if (!MatchesReply(reply, n)) return false;
  const std::int32_t sequence = Int(reply, 40);
  const std::int32_t tick = Int(reply, 48);
  // The sequence must rise, but the host tick may repeat, as two replies can fall within one tick.
  if (sequence <= _lastReplySequence || tick < _hostTick) return false;
  if (!_timing.Receive(reply.subspan(Header, AuthorityTiming::ReplyBytes),
                       AuthorityTiming::ReplyBytes, _scope.PhaseEpoch, now))
    return false;
  // A gap over 0.35 seconds restarts the count, and the current reply can then count as the first.
  // After a 0.4 second gap, a reply with 0.030 round trip and 0.002 jitter leaves it at 1.
  if (now - _receivedAt > 0.35) _stableReplies = 0;
  _stableReplies = _timing.LatestRttSeconds() <= 0.036 && _timing.JitterSeconds() <= 0.004
                       ? std::min(4, _stableReplies + 1)
                       : 0;
  _lastReplySequence = sequence;
  _hostTick = tick;
  _receivedAt = now;
  return true;
}

void AuthorityGameTiming::ObserveInputReceipt(const AuthorityGameInputReceipt& receipt) noexcept {
  if (!(receipt.Scope == _scope) || receipt.Tick <= _lastReceiptTick) return;
  if (_lastReceiptTick >= 0) {
    // Checks one mask bit for each tick since the last receipt. Moving from tick 10 to 13 gives a
    // = 3 and low = 7, so a mask of 5 clears the stability count. The cap matters because shifting
    // a 64-bit value by 64 is undefined.
    const std::int64_t a =
        std::min<std::int64_t>(64, static_cast<std::int64_t>(receipt.Tick) - _lastReceiptTick);
    const std::uint64_t low = a >= 64 ? ~0ull : (1ull << a) - 1;
    if ((receipt.ExecutionMask & low) != low) _stableReplies = 0;
  }
  _lastReceiptTick = receipt.Tick;
}

// Shortens a lead of 2 to 1 after four stable replies in a row, with a recent reply and a frame
// time of at most 0.02 seconds. Other leads, including the 6 used when timing isn't fresh, pass
// through.
int AuthorityGameTiming::InputLeadTicks(double now, double frameSeconds) const noexcept {
  const int lead = LeadTicks(now);
  if (lead == 2 && AllowReducedLead && _stableReplies >= 4 && frameSeconds > 0 &&
      now - _receivedAt <= 0.35 && frameSeconds <= 0.02)
    return 1;
  return lead;
}

double AuthorityGameTiming::HostTick(double now) noexcept {
  // Caps the estimate by the last reply. At host tick 300, with a 0.04 second round trip and 0.1
  // seconds since the reply, the cap is 300 + 1.2 + 3 = 304.2. Elapsed time adds at most 15 ticks.
  const double candidate =
      std::min(_timing.HostTick(now), _hostTick + 30 * _timing.LatestRttSeconds() +
                                          30 * std::clamp(now - _receivedAt, 0.0, 0.5));
  if (now < _clockAt) return candidate;
  _clock = std::max(_clock, candidate);
  _clockAt = now;
  return _clock;
}

}  // namespace net
