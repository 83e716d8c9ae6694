#pragma once
// The areas of the skill tree: what each stands for, which lead to which, and
// how much each bot play theme values them. All data is fixed.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "sim/core/BotTheme.h"
#include "sim/core/SimEnums.h"

namespace sim {

// The numbers travel with the tree's nodes: never renumber.
enum class TreeArea : std::int32_t {
  Hub = 0,
  Fire = 1,
  Frost = 2,
  Storm = 3,
  Projectile = 4,
  Zone = 5,
  Burst = 6,
  Sustained = 7,
  Survival = 8,
  Arcane = 9,
  Mobility = 10,
  Steam = 11,
  Blizzard = 12,
  Plasma = 13,
  Burn = 14,
  Chill = 15,
  Shock = 16,
  Blind = 17,
  Brittle = 18,
  Volatile = 19,
};

namespace TreeAreas {

// "Hub" for any value outside 1 to 19.
std::string_view Name(TreeArea area) noexcept;
sim::Element ElementOf(TreeArea area) noexcept;
// (None, None) for an area that is not a reaction.
std::pair<sim::Element, sim::Element> PairOf(TreeArea area) noexcept;
StatusKind StatusOf(TreeArea area) noexcept;
// A shared list, empty for an area without parents.
std::span<const TreeArea> ParentsOf(TreeArea area) noexcept;
// Whether the tree grows from the area to the cluster (an area leads to itself).
bool Leads(TreeArea area, TreeArea cluster) noexcept;
// 0 for an area without weights or a theme outside 1 to 4.
int Weight(TreeArea area, BotTheme theme) noexcept;
// The fifteen areas that hold a keystone, in a fixed order.
std::span<const TreeArea> Clusters() noexcept;

}  // namespace TreeAreas

}  // namespace sim
