#pragma once
// The timing estimator bound to one guest connection: VHAT wrapped in the
// GTM1 header of the guest's scope and recovery generation (FORMAT.md), the
// replies that may be measured, the stability of recent replies and input
// receipts, and the lead and host tick the guest's game loop aims inputs by.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityScopes.h"
#include "net/authority/AuthorityTiming.h"

namespace net {

class AuthorityGameTiming {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("GTM1");
  static constexpr int Header = 28;
  static constexpr int ProbeBytes = Header + AuthorityTiming::ProbeBytes;
  static constexpr int ReplyBytes = Header + AuthorityTiming::ReplyBytes;

  // ArgumentOutOfRangeException("scope") for an invalid scope or recovery < 1.
  void Bind(const AuthorityActionScope& scope, std::int32_t recovery);
  void ResetSamples() noexcept;

  int WriteProbe(double now, std::span<std::uint8_t> bytes) noexcept;
  static int WriteReply(const AuthorityActionScope& scope, std::int32_t recovery,
                        std::int32_t hostTick, std::span<const std::uint8_t> probe, int n,
                        std::span<std::uint8_t> reply, std::span<std::uint8_t> scratch) noexcept;
  bool MatchesReply(std::span<const std::uint8_t> bytes, int length) const noexcept;
  bool Receive(std::span<const std::uint8_t> reply, int n, double now) noexcept;
  void ObserveInputReceipt(const AuthorityGameInputReceipt& receipt) noexcept;

  static bool IsPacket(std::span<const std::uint8_t> bytes, int n) noexcept;
  static bool Valid(const AuthorityActionScope& scope, std::int32_t recovery,
                    std::span<const std::uint8_t> bytes, int n) noexcept;

  bool Fresh(double now) const noexcept { return _timing.Fresh(now); }
  int LeadTicks(double now) const noexcept { return Fresh(now) ? _timing.LeadTicks() : 6; }
  int InputLeadTicks(double now, double frameSeconds) const noexcept;
  // Never lower than a value it handed out before, between resets.
  double HostTick(double now) noexcept;

  double RttSeconds() const noexcept { return _timing.RttSeconds(); }
  double JitterSeconds() const noexcept { return _timing.JitterSeconds(); }
  const AuthorityActionScope& Scope() const noexcept { return _scope; }
  std::int32_t Recovery() const noexcept { return _recovery; }
  int StableReplies() const noexcept { return _stableReplies; }

  bool AllowReducedLead = true;

 private:
  AuthorityTiming _timing;
  std::array<std::uint8_t, AuthorityTiming::ReplyBytes> _scratch{};
  AuthorityActionScope _scope{};
  std::int32_t _recovery = 0;
  std::int32_t _hostTick = 0;
  std::int32_t _lastReplySequence = 0;
  int _stableReplies = 0;
  std::int32_t _lastReceiptTick = -1;
  double _receivedAt = 0;
  double _clock = 0;
  double _clockAt = 0;
};

}  // namespace net
