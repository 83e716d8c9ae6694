/*
 * Holds the achievement table and answers lookups by id or position, and by a class's progress.
 * Get goes through IndexOf and At, so an unknown id becomes -1 and then null. EarnedBy first
 * reduces floor and room to a completed floor, then filters the table by class and floor.
 */
#include "net/recording/AchievementCatalog.h"

#include <array>

namespace net::AchievementCatalog {
namespace {

// The table's entries hold spans over these arrays, so they need static storage; a temporary array
// would leave the spans dangling.
constexpr std::array<std::string_view, 1> FlameAdept{"flame-adept-cape"};
constexpr std::array<std::string_view, 1> FlameMaster{"flame-master-hat"};
constexpr std::array<std::string_view, 1> FlameArchmage{"flame-archmage-staff"};
constexpr std::array<std::string_view, 1> FrostAdept{"frost-adept-cape"};
constexpr std::array<std::string_view, 1> FrostMaster{"frost-master-hat"};
constexpr std::array<std::string_view, 1> FrostArchmage{"frost-archmage-staff"};
constexpr std::array<std::string_view, 1> StormAdept{"storm-adept-cape"};
constexpr std::array<std::string_view, 1> StormMaster{"storm-master-hat"};
constexpr std::array<std::string_view, 1> StormArchmage{"storm-archmage-staff"};

using sim::ClassId;
// Append new entries at the end: inserting or reordering shifts the positions that IndexOf returns
// and At accepts.
constexpr std::array<AchievementDef, 9> Defs{{
    {"flame-adept", "Flame Adept", ClassId::Pyromancer, 4, FlameAdept},
    {"flame-master", "Flame Master", ClassId::Pyromancer, 8, FlameMaster},
    {"flame-archmage", "Flame Archmage", ClassId::Pyromancer, 12, FlameArchmage},
    {"frost-adept", "Frost Adept", ClassId::Cryomancer, 4, FrostAdept},
    {"frost-master", "Frost Master", ClassId::Cryomancer, 8, FrostMaster},
    {"frost-archmage", "Frost Archmage", ClassId::Cryomancer, 12, FrostArchmage},
    {"storm-adept", "Storm Adept", ClassId::Stormcaller, 4, StormAdept},
    {"storm-master", "Storm Master", ClassId::Stormcaller, 8, StormMaster},
    {"storm-archmage", "Storm Archmage", ClassId::Stormcaller, 12, StormArchmage},
}};

}  // namespace

std::span<const AchievementDef> All() noexcept { return Defs; }

std::int32_t IndexOf(std::string_view id) noexcept {
  for (std::size_t i = 0; i < Defs.size(); ++i)
    if (Defs[i].Id == id) return static_cast<std::int32_t>(i);
  return -1;
}

const AchievementDef* Get(std::string_view id) noexcept { return At(IndexOf(id)); }

const AchievementDef* At(std::int32_t position) noexcept {
  // Rejects both ends, so a position read from outside, or the -1 from IndexOf, yields null
  // instead of an out-of-range read.
  if (position < 0 || position >= static_cast<std::int32_t>(Defs.size())) return nullptr;
  return &Defs[static_cast<std::size_t>(position)];
}

std::string Requirement(const AchievementDef& def) {
  return "Clear floor " + std::to_string(def.Floor) + " as a " +
         std::string(sim::NameOf(def.Class));
}

std::int32_t CompletedFloor(std::int32_t clearedFloor, std::int32_t clearedRoom) noexcept {
  // Floor 4 with room 5 cleared counts as floor 3; with room 6 it counts as 4. Floor 1 with room 2
  // gives 0, which earns nothing.
  return clearedRoom < 6 ? clearedFloor - 1 : clearedFloor;
}

// Cumulative: floor 9, room 3 completes floor 8 and yields both the floor 4 and floor 8 ids. The
// views point at static text, so they outlive the call.
std::vector<std::string_view> EarnedBy(sim::ClassId cls, std::int32_t clearedFloor,
                                       std::int32_t clearedRoom) {
  const std::int32_t completed = CompletedFloor(clearedFloor, clearedRoom);
  std::vector<std::string_view> ids;
  for (const AchievementDef& def : Defs)
    if (def.Class == cls && def.Floor <= completed) ids.push_back(def.Id);
  return ids;
}

}  // namespace net::AchievementCatalog
