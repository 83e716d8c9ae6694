#pragma once
// The practice spawner's tables and texts: the kinds, modifiers and counts
// the simulation accepts for a practice spawn, and the floor's line.
#include <array>
#include <cstdint>
#include <string>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace ui::SpawnerModel {

inline constexpr std::array<sim::EnemyKind, 8> Kinds{
    sim::EnemyKind::Runner,     sim::EnemyKind::Spitter, sim::EnemyKind::Leaper,
    sim::EnemyKind::Bombardier, sim::EnemyKind::Bruiser, sim::EnemyKind::Shielder,
    sim::EnemyKind::Charger,    sim::EnemyKind::Mender};
inline constexpr std::array<sim::EnemyModifier, 5> Modifiers{
    sim::EnemyModifier::None, sim::EnemyModifier::Enraged, sim::EnemyModifier::Swift,
    sim::EnemyModifier::Warded, sim::EnemyModifier::Brood};
inline constexpr std::array<int, 3> Counts{1, 3, 5};
inline constexpr int MinFloor = 1;
inline constexpr int MaxFloor = 30;

std::string Name(sim::EnemyKind kind);
std::string ModifierName(sim::EnemyModifier modifier);
std::string AliveText(int alive);
int ClampFloor(int floor);
// "Floor 3  ×1.27": the enemy multiplier with two decimals on every device.
std::string FloorText(int floor);

}  // namespace ui::SpawnerModel
