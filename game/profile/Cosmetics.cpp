/*
 * Holds the fixed table of wearable items and works out what a wardrobe can offer. Items carry no
 * unlock state: Earned and Requirement find it by searching the achievements' item lists for the
 * item's id, so the two catalogs depend on each other's ids. WardrobeModel builds on For to step
 * through a slot's choices, locked items included.
 */
#include "game/profile/Cosmetics.h"

#include <algorithm>
#include <array>

#include "game/profile/Achievements.h"

namespace game {

namespace {

using sim::ClassId;

const std::array<CosmeticDef, 9>& Shipped() {
  static const std::array<CosmeticDef, 9> items{{
      {"flame-adept-cape", "Flame Adept Cape", CosmeticSlot::Cape, ClassId::Pyromancer},
      {"flame-master-hat", "Flame Master Hat", CosmeticSlot::Hat, ClassId::Pyromancer},
      {"flame-archmage-staff", "Flame Archmage Staff", CosmeticSlot::Staff, ClassId::Pyromancer},
      {"frost-adept-cape", "Frost Adept Cape", CosmeticSlot::Cape, ClassId::Cryomancer},
      {"frost-master-hat", "Frost Master Hat", CosmeticSlot::Hat, ClassId::Cryomancer},
      {"frost-archmage-staff", "Frost Archmage Staff", CosmeticSlot::Staff, ClassId::Cryomancer},
      {"storm-adept-cape", "Storm Adept Cape", CosmeticSlot::Cape, ClassId::Stormcaller},
      {"storm-master-hat", "Storm Master Hat", CosmeticSlot::Hat, ClassId::Stormcaller},
      {"storm-archmage-staff", "Storm Archmage Staff", CosmeticSlot::Staff, ClassId::Stormcaller},
  }};
  return items;
}

}  // namespace

namespace CosmeticCatalog {

std::span<const CosmeticDef> All() { return Shipped(); }

const CosmeticDef* Get(std::string_view id) { return At(IndexOf(id)); }

int IndexOf(std::string_view id) {
  const auto& items = Shipped();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Id == id) return static_cast<int>(i);
  return -1;
}

const CosmeticDef* At(int position) {
  const auto& items = Shipped();
  if (position < 0 || position >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(position)];
}

// An item without a class fits every class; null fits none.
bool Fits(const CosmeticDef* item, ClassId classId) {
  return item != nullptr && (!item->Class.has_value() || *item->Class == classId);
}

// The pointers lead into the static table, so they stay valid and the caller does not own them.
std::vector<const CosmeticDef*> For(ClassId classId, CosmeticSlot slot) {
  std::vector<const CosmeticDef*> items;
  for (const CosmeticDef& item : Shipped())
    if (item.Slot == slot && Fits(&item, classId)) items.push_back(&item);
  return items;
}

// One earned achievement that lists the item is enough; ids unknown to the achievement catalog are
// skipped.
bool Earned(const CosmeticDef* item, std::span<const std::string> earned) {
  if (item == nullptr) return false;
  return std::any_of(earned.begin(), earned.end(), [item](const std::string& id) {
    const AchievementDef* def = AchievementCatalog::Get(id);
    return def != nullptr &&
           std::find(def->Items.begin(), def->Items.end(), item->Id) != def->Items.end();
  });
}

}  // namespace CosmeticCatalog

namespace WardrobeModel {

std::vector<std::string> Choices(ClassId classId, CosmeticSlot slot) {
  // The empty id comes first, so index 0 is the bare slot and the list is never empty.
  std::vector<std::string> choices{std::string()};
  for (const CosmeticDef* item : CosmeticCatalog::For(classId, slot))
    choices.emplace_back(item->Id);
  return choices;
}

int Index(std::span<const std::string> choices, std::string_view id) {
  const auto found = std::find(choices.begin(), choices.end(), id);
  // An id that is not among the choices counts as the bare slot, so stepping starts from there.
  return found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
}

std::string Next(ClassId classId, CosmeticSlot slot, std::string_view displayed, int step) {
  const std::vector<std::string> choices = Choices(classId, slot);
  const int n = std::max(1, static_cast<int>(choices.size()));
  const int i = Index(choices, displayed);
  // In C++ the remainder of a negative number is not positive, so n is added before the second
  // modulo. With two choices, step -1 from index 0 gives -1, then 1, the last choice.
  return choices[static_cast<std::size_t>(((i + step) % n + n) % n)];
}

// Names the first achievement in table order that grants the item; "" for null or for an item none
// grants.
std::string Requirement(const CosmeticDef* item) {
  if (item == nullptr) return {};
  for (const AchievementDef& def : AchievementCatalog::All())
    if (std::find(def.Items.begin(), def.Items.end(), item->Id) != def.Items.end())
      return AchievementCatalog::Requirement(def);
  return {};
}

}  // namespace WardrobeModel

}  // namespace game
