#pragma once

// A relay allocation: which session and which seat a relay binding belongs to,
// until when, signed by the sessions role so the relay needs no database.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/online/wire/Signing.h"

namespace platform::online::wire {

// Seat 0 is the session's host; a guest takes the lowest seat no member holds.
inline constexpr std::uint16_t HostSeat = 0;

struct Allocation {
  std::uint64_t Session = 0;  // the relay's number for the session
  std::uint16_t Seat = 0;
  std::uint64_t Nonce = 0;  // fresh on every hand-out, so a reconnect replaces a binding
  std::int64_t ExpiresUnixMs = 0;
};

inline constexpr std::size_t AllocationFieldBytes = 1 + 2 + 8 + 8 + 8;
inline constexpr std::size_t AllocationBytes = AllocationFieldBytes + 32;
using AllocationBlob = std::array<std::uint8_t, AllocationBytes>;

AllocationBlob SignAllocation(const Digest& key, const Allocation& allocation);

enum class AllocationCheck : std::uint8_t { Valid = 0, Malformed = 1, Forged = 2, Expired = 3 };
AllocationCheck VerifyAllocation(const Digest& key, ByteSpan blob, std::int64_t nowUnixMs,
                                 Allocation& out) noexcept;

}  // namespace platform::online::wire
