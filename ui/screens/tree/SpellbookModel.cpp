/*
 * Decides whether an ability may go into a dock slot and words the refusal when it may not. The
 * run and player checks come before the simulation's own equip rules.
 */
#include "ui/screens/tree/SpellbookModel.h"

#include "sim/runs/RunActions.h"
#include "ui/screens/tree/TreeScreenModel.h"

namespace ui::SpellbookModel {

bool CanDrop(int slot) noexcept { return slot >= 1 && slot <= 3; }

std::optional<sim::PlayerAction> EquipAction(const sim::PlayerState& player, sim::AbilityId ability,
                                             int slot) {
  // This check must come first, since the slot indexes player.Slots on the next line.
  if (!CanDrop(slot)) return std::nullopt;
  if (player.Slots[static_cast<std::size_t>(slot)] == ability) return std::nullopt;
  return sim::PlayerAction::Equip(slot, ability);
}

std::optional<std::string> EquipBlocked(const sim::RunState* run, const sim::PlayerState& player) {
  if (run == nullptr || run->Over) return std::string("The run is over");
  if (!player.Alive()) return std::string("You are down");
  return std::nullopt;
}

// The general refusals win: on a finished run the player reads "The run is over" even if the slot
// would be refused too. An empty result means that nothing blocks the equip.
std::optional<std::string> EquipBlocked(const sim::SimWorld& world, const sim::RunState* run,
                                        const sim::PlayerState& player, int slot,
                                        sim::AbilityId ability) {
  if (auto text = EquipBlocked(run, player)) return text;
  if (const auto reason = sim::EquipRules::Blocked(world, player, slot, ability))
    return TreeScreenModel::RefuseText(*reason);
  return std::nullopt;
}

}  // namespace ui::SpellbookModel
