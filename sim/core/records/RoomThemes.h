#pragma once
// The order in which a generated run meets the four themes, and so which boss
// each floor holds: a shuffle of the run seed alone, which the run record
// reads as well as the room generator.
#include <array>
#include <cstdint>
#include <optional>

#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/RunSeeds.h"

namespace sim::RoomThemes {

// Keeps the theme order apart from every other stream of the run seed.
inline constexpr std::uint32_t ThemeSalt = RunSeeds::ThemeSalt;

inline constexpr std::array<RoomTheme, 4> ThemeStart{RoomTheme::Sanctum, RoomTheme::Library,
                                                     RoomTheme::Forge, RoomTheme::Catacomb};

// The run's order of the four themes.
std::array<RoomTheme, 4> Permutation(std::int32_t runSeed) noexcept;
// Floors below 1 count as floor 1; the order repeats every four floors.
RoomTheme ThemeFor(std::int32_t runSeed, std::int32_t floor) noexcept;
bool IsWardenFloor(std::int32_t runSeed, std::int32_t floor) noexcept;
// None when the theme's boss is not released.
std::optional<EnemyKind> BossFor(std::int32_t runSeed, std::int32_t floor);
// Which meeting (1, 2, ...) with the theme's boss the floor is.
std::int32_t Encounter(std::int32_t runSeed, std::int32_t floor) noexcept;

}  // namespace sim::RoomThemes
