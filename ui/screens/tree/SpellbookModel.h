#pragma once
// The rules of the tree screen's dock: which slots take a dropped ability,
// the equip action a drop raises and why an equip is refused. Reads only.
#include <optional>
#include <string>

#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PlayerState.h"

namespace sim {
class SimWorld;
}

namespace ui::SpellbookModel {

// Slots 1 to 3; slot 0 keeps the basic attack.
bool CanDrop(int slot) noexcept;
// None outside 1-3 or when the slot already holds the ability.
std::optional<sim::PlayerAction> EquipAction(const sim::PlayerState& player, sim::AbilityId ability,
                                             int slot);
std::optional<std::string> EquipBlocked(const sim::RunState* run, const sim::PlayerState& player);
std::optional<std::string> EquipBlocked(const sim::SimWorld& world, const sim::RunState* run,
                                        const sim::PlayerState& player, int slot,
                                        sim::AbilityId ability);

}  // namespace ui::SpellbookModel
