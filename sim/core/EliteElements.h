#pragma once
// The elemental affinity of an elite in a generated run. It follows from a
// salted hash of the run seed, the floor, the room and the enemy's id alone,
// so every peer and replay agrees without a draw from the world's generator.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/RunSeeds.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace EliteElements {

inline constexpr std::uint32_t ChanceSalt = RunSeeds::EliteChanceSalt;
inline constexpr std::uint32_t ElementSalt = RunSeeds::EliteElementSalt;
inline constexpr std::uint32_t Multiplier = RunSeeds::Prime;

constexpr std::uint32_t Mix(std::int32_t seed, std::int32_t floor, std::int32_t room,
                            std::int32_t id, std::uint32_t salt) noexcept {
  std::uint32_t h =
      (static_cast<std::uint32_t>(seed) ^ static_cast<std::uint32_t>(floor) ^ salt) * Multiplier;
  h = (h ^ static_cast<std::uint32_t>(room)) * Multiplier;
  h = (h ^ static_cast<std::uint32_t>(id)) * Multiplier;
  return RunSeeds::Finalize(h);
}

// None for a kind that is not elite, on floors without the chance and for
// the elites that miss it; otherwise the room theme's element.
Element For(std::int32_t seed, std::int32_t floor, std::int32_t room, std::int32_t enemyId,
            EnemyKind kind, RoomTheme theme);

// Sets the enemy's affinity; None outside a generated, non-practice run.
void Assign(const SimWorld& world, EnemyState& enemy);

}  // namespace EliteElements

}  // namespace sim
