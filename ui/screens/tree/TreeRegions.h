#pragma once
// Which colour family a tree node is drawn in. The status areas keep inks of
// their own but are drawn with the element or reaction they come from.
#include <cstdint>
#include <string>

#include "presentation/kit/UiPalette.h"
#include "sim/core/stats/SkillTree.h"

namespace ui {

enum class TreeRegion : std::int32_t {
  Arcane = 0,
  Frost = 1,
  Storm = 2,
  Fire = 3,
  Blizzard = 4,
  Plasma = 5,
  Steam = 6,
  Projectile = 7,
  Zone = 8,
  Burst = 9,
  Sustained = 10,
  Survival = 11,
  Mobility = 12,
  Burn = 13,
  Chill = 14,
  Shock = 15,
  Blind = 16,
  Brittle = 17,
  Volatile = 18,
};

namespace TreeRegions {

inline constexpr int Count = 19;

// Hub, Arcane and any area outside 1 to 19 give Arcane.
TreeRegion Of(sim::TreeArea area) noexcept;
TreeRegion Of(const sim::SkillNode& node) noexcept;
// The region the node is drawn as.
TreeRegion PaletteOf(const sim::SkillNode& node) noexcept;
TreeRegion PaletteOf(TreeRegion region) noexcept;
presentation::Colour Ink(TreeRegion region) noexcept;
// "node--" and the region's name in lower case.
std::string ClassOf(TreeRegion region);

}  // namespace TreeRegions

}  // namespace ui
