/*
 * Packs the statuses into one 32-bit value, a bit for each, and adds the operators a scoped enum
 * lacks, so sets can be joined, masked and tested without casts.
 */
#pragma once
// The shown statuses as flags: enemy bodies, the HUD's status row and the
// overlays' status icons read the same set.
#include <cstdint>

namespace presentation {

enum class StatusVisual : std::int32_t {
  None = 0,
  // Each flag is a distinct power of two, so Burning | Shocked is 5 and can be taken apart again.
  // A repeated or in-between value would overlap other flags.
  Burning = 1,
  Chilled = 2,
  Shocked = 4,
  Volatile = 8,
  Blind = 16,
  Frozen = 32,
  Rooted = 64,
  Brittle = 128,
  Stunned = 256,
  Marked = 512,
  Rally = 1024,
  Empowered = 2048,
  Guarded = 4096,
  Hastened = 8192,
  Bastion = 16384,
  Frostwind = 32768,
  Branded = 65536,
  Unyielding = 131072,
};

constexpr StatusVisual operator|(StatusVisual a, StatusVisual b) noexcept {
  return static_cast<StatusVisual>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr StatusVisual operator&(StatusVisual a, StatusVisual b) noexcept {
  return static_cast<StatusVisual>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr StatusVisual operator^(StatusVisual a, StatusVisual b) noexcept {
  return static_cast<StatusVisual>(static_cast<std::int32_t>(a) ^ static_cast<std::int32_t>(b));
}
constexpr StatusVisual& operator|=(StatusVisual& a, StatusVisual b) noexcept { return a = a | b; }
// One shared bit is enough: Has(Burning, Burning | Chilled) is 1 & 3 = 1, so true. Asking for None
// gives false for every set.
constexpr bool Has(StatusVisual set, StatusVisual flag) noexcept {
  return (set & flag) != StatusVisual::None;
}

}  // namespace presentation
