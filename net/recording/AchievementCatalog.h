#pragma once
// The fixed table of achievements and the rule that earns them: clearing a
// floor with a class. Kept below the game so the run archive, which decides
// what a verified run earned, and the game, which predicts it, read one table.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/ids/ClassId.h"

namespace net {

struct AchievementDef {
  std::string_view Id;
  std::string_view Name;  // shown as the title
  sim::ClassId Class = sim::ClassId::Pyromancer;
  std::int32_t Floor = 0;  // the floor to complete
  std::span<const std::string_view> Items;
};

namespace AchievementCatalog {

// In wire order: the position is the achievement's index on the wire.
std::span<const AchievementDef> All() noexcept;
const AchievementDef* Get(std::string_view id) noexcept;
std::int32_t IndexOf(std::string_view id) noexcept;  // -1 when absent
const AchievementDef* At(std::int32_t position) noexcept;
// "Clear floor 4 as a Pyromancer".
std::string Requirement(const AchievementDef& def);
// A floor counts only once its sixth room, the boss room, was cleared.
std::int32_t CompletedFloor(std::int32_t clearedFloor, std::int32_t clearedRoom) noexcept;
// The ids the class holds after that progress, in catalog order.
std::vector<std::string_view> EarnedBy(sim::ClassId cls, std::int32_t clearedFloor,
                                       std::int32_t clearedRoom);

}  // namespace AchievementCatalog
}  // namespace net
