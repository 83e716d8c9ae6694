/*
 * Derives a floor's theme, boss and encounter number from the run seed. Permutation reshuffles the
 * same starting order on every call and the other functions build on it, so no order is stored and
 * equal seeds give equal orders.
 */
#include "sim/core/records/RoomThemes.h"

#include <cstddef>
#include <utility>

#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/BossCatalog.h"

namespace sim::RoomThemes {

namespace {

// Shuffles from the back: i = n - 1 down to 1 swaps i with a draw mod i + 1.
template <class T, std::size_t N>
void ShuffleFromBack(std::array<T, N>& items, SimRandom& random) noexcept {
  // Stopping at 1 keeps the unsigned index from wrapping; four themes take three draws.
  for (std::size_t i = N - 1; i >= 1; --i) {
    const std::uint32_t j = random.NextUInt() % static_cast<std::uint32_t>(i + 1);
    std::swap(items[i], items[j]);
  }
}

}  // namespace

std::array<RoomTheme, 4> Permutation(std::int32_t runSeed) noexcept {
  SimRandom random(RunSeeds::Seed({RunSeeds::Word(ThemeSalt), runSeed}));
  std::array<RoomTheme, 4> order = ThemeStart;
  ShuffleFromBack(order, random);
  return order;
}

RoomTheme ThemeFor(std::int32_t runSeed, std::int32_t floor) noexcept {
  // The clamp keeps the index below from going negative. Floor 6 gives 5 % 4 = 1, the second theme
  // of the order.
  const int f = SimMath::Max(1, floor);
  return Permutation(runSeed)[static_cast<std::size_t>((f - 1) % 4)];
}

bool IsWardenFloor(std::int32_t runSeed, std::int32_t floor) noexcept {
  return ThemeFor(runSeed, floor) == RoomTheme::Sanctum;
}

std::optional<EnemyKind> BossFor(std::int32_t runSeed, std::int32_t floor) {
  const EnemyKind kind = BossCatalog::ForTheme(ThemeFor(runSeed, floor));
  if (!BossCatalog::IsShipped(kind)) return std::nullopt;
  return kind;
}

std::int32_t Encounter(std::int32_t runSeed, std::int32_t floor) noexcept {
  const int f = SimMath::Max(1, floor);
  const std::array<RoomTheme, 4> order = Permutation(runSeed);
  const RoomTheme theme = order[static_cast<std::size_t>((f - 1) % 4)];
  int p = 0;
  while (order[static_cast<std::size_t>(p)] != theme) ++p;
  // The search above must end, as theme was taken from order. Floor 6 has p = 1, so (6 - 1 - 1) /
  // 4 + 1 = 2, the second meeting.
  return (f - 1 - p) / 4 + 1;
}

}  // namespace sim::RoomThemes
