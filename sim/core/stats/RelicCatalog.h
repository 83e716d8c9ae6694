#pragma once
// The relics a player buys, equips and upgrades through tiers 1 to 3, built
// once and shared read-only by every simulation in the process.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/Modifier.h"

namespace sim {

struct TierDef {
  std::vector<Modifier> Modifiers;  // added to the owner's stat sheet
  RuleId Rule = RuleId::None;
  SimScalar A;  // the numbers the rule reads
  SimScalar B;
  SimScalar C;
};

struct RelicDef {
  static constexpr int TierCount = 3;

  RelicId Id = RelicId::None;
  std::string_view Name;  // display name
  EquipSlot Slot = EquipSlot::Focus;
  std::array<TierDef, TierCount> Tiers;

  // Tier 1 to 3; throws IndexOutOfRangeException for any other.
  const TierDef& Tier(int tier) const;
};

namespace RelicCatalog {

// The 24 relics in catalog order.
std::span<const RelicDef> All();
// The first relic with that id; def is nullptr when there is none.
bool TryGet(RelicId id, const RelicDef*& def);
// Throws ArgumentException ("id") when there is no relic with that id.
const RelicDef& Get(RelicId id);

}  // namespace RelicCatalog

}  // namespace sim
