#pragma once

// The head of every datagram between a client and the relay:
//
//   offset 0  'V' (0x56)
//          1  version 1
//          2  kind (RelayKind)
//          3  reason (Rejected only; else 0)
//          4  seat, uint32 little-endian: Data to the relay names the target
//             seat, Data from the relay the source seat; Bound the own seat;
//             PeerGone the seat that left
//          8  body: the allocation (Bind) or the payload (Data)
//
// A datagram is at most MaxRelayDatagram bytes, so it never needs IP
// fragmentation on a common path (IPv6's minimum of 1280 less its heads).

#include <cstdint>
#include <optional>
#include <span>

#include "platform/online/wire/Allocation.h"

namespace platform::online::wire {

enum class RelayKind : std::uint8_t {
  Bind = 1,       // client → relay: body is an allocation
  Bound = 2,      // relay → client
  Rejected = 3,   // relay → client: the bind failed, reason says why
  KeepAlive = 4,  // client → relay: keeps a quiet binding open
  Data = 5,
  PeerGone = 6,  // relay → client: the seat's binding was closed
};

enum class RejectReason : std::uint8_t {
  None = 0,
  AllocationInvalid = 1,  // malformed or forged
  AllocationExpired = 2,
  AddressPinned = 3,  // the seat is bound from another address
};

inline constexpr std::size_t RelayHeadBytes = 8;
inline constexpr std::size_t MaxRelayDatagram = 1200;
inline constexpr std::size_t MaxRelayPayload = MaxRelayDatagram - RelayHeadBytes;

struct RelayHead {
  RelayKind Kind = RelayKind::KeepAlive;
  RejectReason Reason = RejectReason::None;
  std::uint32_t Seat = 0;
};

// Writes the head and body into out; the datagram's size, or 0 when it does not fit.
std::size_t WriteRelayDatagram(std::span<std::uint8_t> out, const RelayHead& head,
                               std::span<const std::uint8_t> body) noexcept;

// nullopt for anything that is not a well-formed datagram of a known kind
// with the body its kind requires.
std::optional<RelayHead> ReadRelayHead(std::span<const std::uint8_t> datagram,
                                       std::span<const std::uint8_t>& body) noexcept;

}  // namespace platform::online::wire
