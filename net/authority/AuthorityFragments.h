#pragma once
// Frames of up to 8 MiB cut into numbered VHAF parts with one XOR parity
// part, and put back together with one lost part rebuilt. Three frames can be
// assembled at once (slots by sequence mod 3); frames complete only in
// increasing sequence order. All buffers are made at construction.
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameStateWire.h"

namespace net {

class AuthorityFragments {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("VHAF");
  static constexpr int Header = 20;
  static constexpr int Payload = 1000;
  static constexpr int DefaultMaximumBytes = 72260;
  static constexpr int LargestFrame = 8388608;

  AuthorityFragments() : AuthorityFragments(DefaultMaximumBytes, Payload) {}
  explicit AuthorityFragments(int maximumBytes) : AuthorityFragments(maximumBytes, Payload) {}
  AuthorityFragments(int maximumBytes, int payloadBytes);

  // Data parts of a frame; ArgumentOutOfRangeException("length") for a
  // negative length or a payload outside 1 to 1000.
  static int Count(int length, int payloadBytes = Payload);
  // Datagrams a frame needs: its data parts, plus parity when more than one.
  static int Packets(int length, int payloadBytes = Payload);

  // Part `index` (count is the parity part) as one VHAF in `packet`; returns
  // its length. Any bad argument throws ArgumentOutOfRangeException("length").
  static int Write(std::span<const std::uint8_t> frame, int length, std::int32_t sequence,
                   int index, std::span<std::uint8_t> packet,
                   int maximumBytes = DefaultMaximumBytes, int payloadBytes = Payload);

  // Takes one VHAF; true when it completed a frame (then in Buffer, Length).
  // A refused part changes nothing.
  bool Receive(std::span<const std::uint8_t> packet, int length);
  // Forgets the slots, the published sequence and the last frame; keeps
  // Discarded.
  void Clear();

  // The last completed frame, valid until its slot is reused.
  std::span<const std::uint8_t> Buffer() const noexcept { return _buffer; }
  int Length() const noexcept { return _length; }
  std::int64_t Discarded() const noexcept { return _discarded; }
  bool CompletedWithParity() const noexcept { return _completedWithParity; }
  int MaximumBytes() const noexcept { return _maximumBytes; }
  int PayloadBytes() const noexcept { return _payload; }

 private:
  static constexpr int Slots = 3;

  std::vector<std::uint8_t> _buffers[Slots];
  std::vector<std::uint8_t> _seen[Slots];
  std::vector<std::uint8_t> _parity[Slots];
  std::int32_t _sequences[Slots] = {};
  std::int32_t _counts[Slots] = {};
  std::int32_t _lengths[Slots] = {};
  std::int32_t _published = 0;
  int _maximumBytes;
  int _payload;
  std::span<const std::uint8_t> _buffer;
  int _length = 0;
  std::int64_t _discarded = 0;
  bool _completedWithParity = false;
};

}  // namespace net
