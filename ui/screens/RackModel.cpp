/*
 * Turns a member's equipment into one row per slot, reading the relic catalog afresh on each call
 * and keeping no state of its own.
 */
#include "ui/screens/RackModel.h"

#include <limits>

#include "sim/core/RunState.h"
#include "sim/core/stats/RelicCatalog.h"

namespace ui::RackModel {

// An out-of-range slot and an unlisted relic both give the largest int, so a caller sorting by
// this value puts them last without a special case.
std::int32_t OrderOf(sim::EquipSlot slot, sim::RelicId id) noexcept {
  const auto s = static_cast<std::size_t>(slot);
  if (s >= DisplayOrder.size()) return std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < DisplayOrder[s].size(); ++i)
    if (DisplayOrder[s][i] == id) return static_cast<std::int32_t>(i);
  return std::numeric_limits<std::int32_t>::max();
}

std::array<RackSlot, 4> Rows(const sim::RunPlayer& member) {
  std::array<RackSlot, 4> rows;
  for (std::size_t s = 0; s < 4; ++s) {
    auto& row = rows[s];
    row.Slot = static_cast<sim::EquipSlot>(s);
    const sim::RelicId equipped = member.Equipped[s];
    for (const auto& def : sim::RelicCatalog::All()) {
      if (def.Slot != row.Slot) continue;
      RackItem item;
      item.Item = def.Id;
      item.Name = std::string(def.Name);
      item.Tier = def.Id == equipped ? member.Tiers[s] : 0;
      for (int t = 1; t <= 3; ++t)
        item.Set[static_cast<std::size_t>(t - 1)] = sim::PlayerAction::SetItem(def.Id, t);
      // Stable insertion: unlisted relics keep catalog order after the listed.
      auto at = row.Items.end();
      // Steps back past neighbours of strictly greater order: with orders 0 and 3 placed, order 1
      // lands between them.
      while (at != row.Items.begin() &&
             OrderOf(row.Slot, (at - 1)->Item) > OrderOf(row.Slot, item.Item))
        --at;
      row.Items.insert(at, std::move(item));
    }
    row.Equipped = equipped;
    row.CanClear = equipped != sim::RelicId::None;
    // Tier 0 in SetItem is the clear; an empty slot keeps the default action, so test CanClear
    // first.
    if (row.CanClear) row.Clear = sim::PlayerAction::SetItem(equipped, 0);
  }
  return rows;
}

}  // namespace ui::RackModel
