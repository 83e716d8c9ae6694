#pragma once
// The cosmetic items each achievement unlocks (a cape, a hat or a staff for
// one class), the rule of what fits, and the wardrobe's choice lists.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/ProfileData.h"
#include "sim/core/ids/ClassId.h"

namespace game {

struct CosmeticDef {
  std::string_view Id;
  std::string_view Name;
  CosmeticSlot Slot = CosmeticSlot::Cape;
  // None: any class may wear it.
  std::optional<sim::ClassId> Class;
};

namespace CosmeticCatalog {

// The position in this table is the item's wire index.
std::span<const CosmeticDef> All();
const CosmeticDef* Get(std::string_view id);
int IndexOf(std::string_view id);
const CosmeticDef* At(int position);
bool Fits(const CosmeticDef* item, sim::ClassId classId);
std::vector<const CosmeticDef*> For(sim::ClassId classId, CosmeticSlot slot);
bool Earned(const CosmeticDef* item, std::span<const std::string> earned);

}  // namespace CosmeticCatalog

namespace WardrobeModel {

// "" (wear nothing) first, then every item of the slot that fits the class,
// earned or not.
std::vector<std::string> Choices(sim::ClassId classId, CosmeticSlot slot);
int Index(std::span<const std::string> choices, std::string_view id);
// The choice `step` places from the displayed one, wrapping both ways.
std::string Next(sim::ClassId classId, CosmeticSlot slot, std::string_view displayed, int step);
// The requirement of the first achievement unlocking the item, or "".
std::string Requirement(const CosmeticDef* item);

}  // namespace WardrobeModel

}  // namespace game
