#pragma once
// The guest's estimate of where the host's simulation stands, from numbered
// probes stamped with the guest's clock and the host's replies with its tick
// (VHAT, FORMAT.md): RTT, jitter, a host tick that runs at 30 a second
// between replies, and the input lead in ticks. Times are seconds of the
// caller's monotonic clock. Packet input never throws.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"

namespace net {

class AuthorityTiming {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("VHAT");
  static constexpr std::int32_t Version = 11;
  static constexpr int ProbeBytes = 16;
  static constexpr int ReplyBytes = 24;
  static constexpr int Ring = 8;

  int WriteProbe(double now, std::span<std::uint8_t> buffer) noexcept;
  // `probe` and `reply` may be the same bytes.
  static int WriteReply(std::span<const std::uint8_t> probe, int length, std::int32_t epoch,
                        std::int32_t tick, std::span<std::uint8_t> reply) noexcept;
  bool Receive(std::span<const std::uint8_t> buffer, int length, std::int32_t epoch,
               double now) noexcept;

  double HostTick(double now) const noexcept;
  int LeadTicks() const noexcept;
  bool Fresh(double now) const noexcept;
  void Reset() noexcept;
  static bool IsPacket(std::span<const std::uint8_t> buffer, int length) noexcept;

  bool Ready() const noexcept { return _ready; }
  double RttSeconds() const noexcept { return _rtt; }
  double LatestRttSeconds() const noexcept { return _latestRtt; }
  double JitterSeconds() const noexcept { return _jitter; }

 private:
  std::array<std::int32_t, Ring> _probes{};
  std::array<double, Ring> _sent{};
  std::array<double, Ring> _rtts{};
  std::array<double, Ring> _offsets{};
  std::int32_t _sequence = 0;
  std::int32_t _sample = 0;
  double _tick = 0;
  double _targetTick = 0;
  double _at = 0;
  bool _ready = false;
  double _rtt = 0;
  double _latestRtt = 0;
  double _jitter = 0;
};

}  // namespace net
