#pragma once
// Test fixtures of the prototype: delay, loss and reordering of outgoing
// datagrams for up to four peers (AuthorityLinkEmulator) and of incoming
// ones (AuthorityReceiveImpairment). Both draw from 32-bit xorshift state and
// turn draws into fractions exactly, so a seed drops and delays the same
// datagrams on every compiler and target.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace net {

class AuthorityLinkEmulator {
 public:
  static constexpr int PerPeer = 64;
  static constexpr int Peers = 4;
  static constexpr int DatagramBytes = 1024;
  using Send = std::function<bool(int peer, std::span<const std::uint8_t> bytes, int length)>;

  explicit AuthorityLinkEmulator(std::uint32_t seed);

  // Throws ArgumentOutOfRangeException "peer" for a peer outside 0 to 3 or a
  // length outside 1 to 1024 or beyond the buffer.
  void Enqueue(int peer, std::span<const std::uint8_t> bytes, int length, double now);
  // Hands every due datagram to send, in slot order.
  void Pump(double now, const Send& send);
  void Clear() noexcept;

  double Loss = 0;
  double MinDelay = 0;
  double Jitter = 0;
  std::int32_t Queued = 0;
  std::int32_t PeakQueued = 0;
  std::int64_t Dropped = 0;
  std::int64_t SentBytes = 0;
  std::int64_t Refused = 0;

 private:
  static constexpr int Slots = PerPeer * Peers;
  // Uniform in [0, 1), exactly a 32-bit draw over 2^32.
  double Uniform() noexcept;

  std::unique_ptr<std::array<std::array<std::uint8_t, DatagramBytes>, Slots>> _bytes;
  std::array<std::int32_t, Slots> _sizes{};
  std::array<double, Slots> _due{};
  std::uint32_t _random = 1;
};

class AuthorityReceiveImpairment {
 public:
  static constexpr int Capacity = 128;
  static constexpr int MaximumBytes = 1024;
  using Deliver = std::function<void(int peer, std::span<const std::uint8_t> bytes, int length)>;

  // Throws ArgumentOutOfRangeException for loss above 100 or jitter or delay
  // above 1000 milliseconds.
  AuthorityReceiveImpairment(int lossPercent, int jitterMilliseconds, std::uint32_t seed,
                             int delayMilliseconds = 0);

  // Throws ArgumentOutOfRangeException for a missing buffer, a length
  // outside 1 to 1024 or beyond the buffer, or a time that is not finite.
  void Receive(int peer, std::span<const std::uint8_t> bytes, int length, double now);
  // Up to 128 due datagrams, earliest due first (the lower slot on a tie).
  void Drain(double now, const Deliver& receive);
  std::uint32_t Random() noexcept;

  std::int32_t Queued = 0;
  std::int64_t Dropped = 0;
  std::int64_t Delivered = 0;

 private:
  std::unique_ptr<std::array<std::array<std::uint8_t, MaximumBytes>, Capacity>> _bytes;
  std::array<std::int32_t, Capacity> _peers{};
  std::array<std::int32_t, Capacity> _lengths{};
  std::array<double, Capacity> _due{};
  int _loss = 0;
  double _jitter = 0;
  double _delay = 0;
  std::uint32_t _random = 1;
};

}  // namespace net
