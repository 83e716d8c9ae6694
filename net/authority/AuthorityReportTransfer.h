#pragma once
// A reliable, in-order transfer of one byte array (up to 1 MiB) over
// datagrams: GPR1 parts of at most 992 bytes from a go-back-N sender that
// runs at most 8 parts ahead of the acknowledged count and rewinds to the
// first unacknowledged part every 0.15 s, and GRA1 acknowledgements of the
// parts received in order. One object sends or receives. Readers answer
// false for anything foreign, stale or out of order.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

class AuthorityReportTransfer {
 public:
  static constexpr std::int32_t DataMagic = AuthorityMagic("GPR1");
  static constexpr std::int32_t AckMagic = AuthorityMagic("GRA1");
  static constexpr int MaximumBytes = 1048576;
  static constexpr int Header = 32;
  static constexpr int Payload = 992;
  static constexpr int Window = 8;
  static constexpr int PacketBytes = 1024;
  static constexpr double RewindInterval = 0.15;

  // False for a phase not above the current send phase or a length outside
  // 1 to 1,048,576; otherwise sends a copy.
  bool Publish(std::int32_t phase, std::span<const std::uint8_t> bytes);
  // The next part due, or 0.
  int WriteNext(const AuthorityActionScope& scope, double now, std::span<std::uint8_t> packet);
  bool ReceiveAcknowledgement(const AuthorityActionScope& scope,
                              std::span<const std::uint8_t> packet, int length);
  // True when the last part arrived.
  bool Receive(const AuthorityActionScope& scope, std::span<const std::uint8_t> packet, int length);
  int WriteAcknowledgement(const AuthorityActionScope& scope, std::span<std::uint8_t> packet) const;

  bool Acknowledged() const noexcept {
    return !_send.empty() && _ack == Parts(static_cast<int>(_send.size()));
  }
  std::int32_t SendPhase() const noexcept { return _sendPhase; }
  std::int32_t AcknowledgedParts() const noexcept { return _ack; }
  std::int32_t CompletedPhase() const noexcept;
  std::optional<std::vector<std::uint8_t>> CopyCompleted() const;

  static int Parts(int length) noexcept {
    return length <= 0 ? 0 : (length + Payload - 1) / Payload;
  }
  static bool Matches(const AuthorityActionScope& scope, std::span<const std::uint8_t> packet,
                      int length, std::int32_t magic) noexcept;
  static void WriteHeader(std::span<std::uint8_t> packet, std::int32_t magic,
                          const AuthorityActionScope& scope, std::int32_t phase, std::int32_t total,
                          std::int32_t index);

 private:
  std::vector<std::uint8_t> _send;
  std::vector<std::uint8_t> _receive;
  std::int32_t _sendPhase = 0;
  std::int32_t _ack = 0;
  std::int32_t _next = 0;
  std::int32_t _receivePhase = 0;
  std::int32_t _received = 0;
  double _retry = 0;
};

}  // namespace net
