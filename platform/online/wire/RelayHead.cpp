/*
 * Writes and reads the fixed head in front of each relay datagram. Both directions go through the
 * byte cursors in the same field order, so a change to one must be matched in the other.
 */
#include "platform/online/wire/RelayHead.h"

#include "platform/online/wire/Bytes.h"

namespace platform::online::wire {

namespace {
constexpr std::uint8_t Magic = 0x56;
constexpr std::uint8_t Version = 1;
}  // namespace

std::size_t WriteRelayDatagram(std::span<std::uint8_t> out, const RelayHead& head,
                               std::span<const std::uint8_t> body) noexcept {
  // With an 8-byte head the largest body is 1192 bytes. The limit holds even when out has more
  // room.
  if (RelayHeadBytes + body.size() > MaxRelayDatagram) return 0;
  ByteWriter writer(out);
  writer.U8(Magic);
  writer.U8(Version);
  writer.U8(static_cast<std::uint8_t>(head.Kind));
  writer.U8(static_cast<std::uint8_t>(head.Reason));
  writer.U32(head.Seat);
  writer.Bytes(body);
  // A failed write may already have put part of the head into out, so the caller must ignore the
  // buffer when this returns 0.
  return writer.Failed() ? 0 : writer.Written();
}

std::optional<RelayHead> ReadRelayHead(std::span<const std::uint8_t> datagram,
                                       std::span<const std::uint8_t>& body) noexcept {
  if (datagram.size() < RelayHeadBytes || datagram.size() > MaxRelayDatagram) return std::nullopt;
  ByteReader reader(datagram);
  if (reader.U8() != Magic || reader.U8() != Version) return std::nullopt;
  const std::uint8_t kind = reader.U8();
  const std::uint8_t reason = reader.U8();
  RelayHead head;
  head.Seat = reader.U32();
  // body is a view into datagram and lives no longer than it. It is set before the checks below,
  // so it may have changed even when the result is nullopt.
  body = reader.Rest();
  switch (static_cast<RelayKind>(kind)) {
    case RelayKind::Bind:
      if (body.size() != AllocationBytes || reason != 0) return std::nullopt;
      break;
    case RelayKind::Rejected:
      if (reason < 1 || reason > 3 || !body.empty()) return std::nullopt;
      break;
    // An empty payload is allowed, and the seat is not checked here for any kind.
    case RelayKind::Data:
      if (reason != 0) return std::nullopt;
      break;
    case RelayKind::Bound:
    case RelayKind::KeepAlive:
    case RelayKind::PeerGone:
      if (reason != 0 || !body.empty()) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  head.Kind = static_cast<RelayKind>(kind);
  // The switch has let through only 0 to 3, so the cast yields a named reason.
  head.Reason = static_cast<RejectReason>(reason);
  return head;
}

}  // namespace platform::online::wire
