#pragma once
// The tier and timing rules every boss fight shares: the encounter's tier
// and its tier tables, the gap between attacks, the phases of a meeting, and
// when the ultimate is due and holds the body above death. Pure functions of
// the encounter, the floor and the phase; the fights above build on them.
#include <array>
#include <cstddef>
#include <span>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim::BossTiers {

// The encounter clamped to 1..3.
constexpr int BossTier(int encounter) noexcept {
  return encounter < 1 ? 1 : (encounter > 3 ? 3 : encounter);
}

// A three-entry tier table read at the encounter's tier.
template <class T>
constexpr const T& Of(std::span<const T> table, int encounter) {
  return table[static_cast<std::size_t>(BossTier(encounter) - 1)];
}
template <class T, std::size_t N>
constexpr const T& Of(const std::array<T, N>& table, int encounter) {
  static_assert(N == 3, "a tier table has one entry per boss tier");
  return table[static_cast<std::size_t>(BossTier(encounter) - 1)];
}

SimScalar AttackGap(int floor);
int PhaseCount(int encounter);

SimScalar DeathFloor(int encounter, int phaseIndex, bool ultimateDone);
bool UltimateDue(int encounter, int phaseIndex, bool ultimateDone);
SimScalar DamageFloor(int encounter, int phaseIndex, DamageGroup group);

}  // namespace sim::BossTiers
