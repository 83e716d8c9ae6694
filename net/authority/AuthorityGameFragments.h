#pragma once
// VHAF parts wrapped in the 32-byte VHG2 envelope that binds them to one
// guest connection, one phase, one stream and one recovery generation; and
// the host's per-guest queue of state messages over them.
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityFragments.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

enum class AuthorityGameStream : std::int32_t { State = 1, Presentation = 2, Control = 3 };

class AuthorityGameFragments {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("VHG2");
  static constexpr int HeaderBytes = 52;
  static constexpr int PacketBytes = 1024;
  static constexpr int PayloadBytes = 972;
  static constexpr int EnvelopeBytes = 32;
  static constexpr int ScratchBytes = PayloadBytes + AuthorityFragments::Header;

  AuthorityGameFragments(const AuthorityActionScope& scope, AuthorityGameStream stream,
                         std::int32_t recovery, int maximumBytes);

  static int Count(int length) { return AuthorityFragments::Count(length, PayloadBytes); }
  static int Packets(int length) { return AuthorityFragments::Packets(length, PayloadBytes); }

  // The construction check: ArgumentOutOfRangeException("scope") for an
  // invalid scope, recovery below 1 or a stream outside 1 to 3, and
  // ("maximumBytes") for a maximum outside 1 to 8 MiB.
  static void Validate(const AuthorityActionScope& scope, AuthorityGameStream stream,
                       std::int32_t recovery, int maximumBytes);
  // One VHG2 in `packet` (at least 1024 bytes, not the frame's own buffer,
  // else ArgumentOutOfRangeException("packet")); returns 32 + the VHAF length.
  static int Encode(const AuthorityActionScope& scope, AuthorityGameStream stream,
                    std::int32_t recovery, int maximumBytes, std::span<const std::uint8_t> frame,
                    int length, std::int32_t sequence, int index, std::span<std::uint8_t> packet,
                    std::span<std::uint8_t> scratch);

  int Write(std::span<const std::uint8_t> frame, int length, std::int32_t sequence, int index,
            std::span<std::uint8_t> packet);

  // Takes one VHG2 from an authenticated sender; true when it completed a
  // frame, copied into Buffer and Length. Anything foreign changes nothing.
  bool Receive(bool authenticated, std::span<const std::uint8_t> packet, int length);

  std::span<const std::uint8_t> Buffer() const noexcept {
    return std::span<const std::uint8_t>(_buffer.data(), static_cast<std::size_t>(_length));
  }
  int Length() const noexcept { return _length; }
  std::int64_t Discarded() const noexcept { return _fragments.Discarded(); }
  bool CompletedWithParity() const noexcept { return _fragments.CompletedWithParity(); }

 private:
  AuthorityActionScope _scope;
  AuthorityGameStream _stream;
  std::int32_t _recovery;
  int _maximumBytes;
  AuthorityFragments _fragments;
  std::vector<std::uint8_t> _scratch;
  std::vector<std::uint8_t> _buffer;
  int _length = 0;
};

class AuthorityGameFragmentWriter {
 public:
  AuthorityGameFragmentWriter(const AuthorityActionScope& scope, AuthorityGameStream stream,
                              std::int32_t recovery, int maximumBytes);
  int Write(std::span<const std::uint8_t> frame, int length, std::int32_t sequence, int index,
            std::span<std::uint8_t> packet);
  int MaximumBytes() const noexcept { return _maximumBytes; }

 private:
  AuthorityActionScope _scope;
  AuthorityGameStream _stream;
  std::int32_t _recovery;
  int _maximumBytes;
  std::vector<std::uint8_t> _scratch;
};

// One state message in flight, one waiting; the waiting one is replaced by
// anything newer, and a higher room drops both at once. Each datagram is
// encoded only when it is about to be sent.
class AuthorityGameSendQueue {
 public:
  AuthorityGameSendQueue(const AuthorityActionScope& scope, std::int32_t recovery,
                         int maximumBytes);

  // Hands over a complete state message; false for a bad or stale one.
  bool Offer(std::span<const std::uint8_t> frame, int length, std::int32_t sequence,
             std::int32_t room);
  // The next datagram, prepared once and held until accepted.
  bool TryPeek(std::span<const std::uint8_t>& packet, int& length);
  // The peeked datagram went out; InvalidOperationException when none is
  // prepared.
  void AcceptPacket();

  int QueuedFrames() const noexcept {
    return (_activeLength > 0 ? 1 : 0) + (_pendingLength > 0 ? 1 : 0);
  }
  // The active frame's sequence while its first part has not gone out.
  std::int32_t StartingSequence() const noexcept {
    return _activeLength > 0 && _index == 0 ? _activeSequence : 0;
  }
  std::int64_t ReplacedFrames() const noexcept { return _replacedFrames; }
  std::int64_t CompletedFrames() const noexcept { return _completedFrames; }
  std::int64_t SentPackets() const noexcept { return _sentPackets; }
  std::int64_t SentBytes() const noexcept { return _sentBytes; }

 private:
  AuthorityGameFragmentWriter _writer;
  std::vector<std::uint8_t> _packet;
  std::vector<std::uint8_t> _active;
  std::vector<std::uint8_t> _pending;
  std::int32_t _activeLength = 0;
  std::int32_t _pendingLength = 0;
  std::int32_t _activeSequence = 0;
  std::int32_t _pendingSequence = 0;
  std::int32_t _latestSequence = 0;
  std::int32_t _room = 0;
  std::int32_t _index = 0;
  std::int32_t _packetLength = 0;
  std::int64_t _replacedFrames = 0;
  std::int64_t _completedFrames = 0;
  std::int64_t _sentPackets = 0;
  std::int64_t _sentBytes = 0;
};

}  // namespace net
