#pragma once
// The conversions every system shares: seconds to ticks, integer
// percentages, per-tier look-ups, and the floor-scaled elite chances.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/core/ScalarErrors.h"
#include "sim/core/SimScalar.h"

namespace sim {

enum class RoomType : std::int32_t;

}  // namespace sim

namespace sim::Tuning {

// seconds x 30, to the nearest tick with halves away from zero; a tick count
// outside the int range fails with the overflow error.
int Ticks(SimScalar seconds);

// (value x percent + 50) / 100 in 32-bit arithmetic, truncating toward zero.
constexpr int Percent(int value, int percent) noexcept {
  // Wraps as 32-bit integers do; callers stay far below that range.
  const int scaled =
      static_cast<int>(static_cast<unsigned>(value) * static_cast<unsigned>(percent) + 50u);
  return scaled / 100;
}

// The entry of a table indexed from tier 1; a tier below 1 gives 0. A tier
// past the table's end fails with the index error instead of reading past it.
constexpr SimScalar Tier(std::span<const SimScalar> table, int tier) {
  if (tier < 1) return SimScalar::Zero;
  if (static_cast<std::size_t>(tier) > table.size()) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  return table[static_cast<std::size_t>(tier - 1)];
}

constexpr int Tier(std::span<const int> table, int tier) {
  if (tier < 1) return 0;
  if (static_cast<std::size_t>(tier) > table.size()) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  return table[static_cast<std::size_t>(tier - 1)];
}

// A read-only view of a constant table, without copying it.
template <class T, std::size_t N>
constexpr std::span<const T> Table(const std::array<T, N>& values) noexcept {
  return std::span<const T>(values);
}

// The smaller of 250 and 25 x floor + 25.
int EliteWeightPercent(int floor) noexcept;

// 5 x floor - 5, clamped to 0 to 50.
int ElementalElitePercent(int floor) noexcept;

// The Lich's winter wind-up: out, in, then the floor's ultimate wind-up.
SimScalar AbsoluteWinterWindUpSeconds(int floor);

// Players clamped to 2 to 4, plus one: 3, 4 or 5 seconds.
SimScalar RevivePickupSeconds(int players) noexcept;

// The service that follows the clear of a floor's room: a rest after rooms
// 3 and 6, the shop after room 5; every other room is followed by a fight.
RoomType ServiceAfter(int room) noexcept;

}  // namespace sim::Tuning
