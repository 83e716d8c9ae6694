/*
 * Turns kit text into a kit that must fit its class, and moves skill slots 1 to 3 between a player
 * and a saved array. Refusals are reported through the return value.
 */
#include "game/diagnostics/BossTestReplay.h"

#include <algorithm>
#include <string>

#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/progression/KitText.h"

namespace game {

bool BossTestReplay::ClassKit(std::string_view text, sim::ClassId cls,
                              std::optional<sim::KitSpec>& kit) {
  if (!sim::KitString::TryParse(text, kit) || !kit) return false;
  const sim::AbilityId ultimate = sim::ClassCatalog::Get(cls).Ultimate;
  if (kit->Ultimate == sim::AbilityId::None) {
    const std::string name(sim::NameOf(ultimate));
    // The whole text is parsed again, so the added ultimate passes the same parser as the rest.
    // With an ultimate named U, "A;B" becomes "A;B;U", and empty text becomes "U" with no leading
    // separator.
    const std::string withUltimate = text.empty() ? name : std::string(text) + ";" + name;
    if (!sim::KitString::TryParse(withUltimate, kit) || !kit) return false;
  }
  if (kit->Ultimate == ultimate) return true;
  kit.reset();
  return false;
}

void BossTestReplay::Capture(const sim::PlayerState& player, SlotArray& slots) {
  for (std::size_t i = 1; i <= 3; ++i) slots[i] = player.Slots[i];
}

bool BossTestReplay::Matches(const sim::PlayerState& player, const SlotArray& slots) {
  for (std::size_t i = 1; i <= 3; ++i)
    if (player.Slots[i] != slots[i]) return false;
  return true;
}

bool BossTestReplay::Place(const sim::RunPlayer& member, sim::PlayerState& player,
                           const SlotArray& slots) {
  // Checks every slot before the first write, so a refusal cannot leave the player half changed.
  // An empty slot (None) needs no learning.
  for (std::size_t i = 1; i <= 3; ++i)
    if (slots[i] != sim::AbilityId::None &&
        std::find(member.Spellbook.begin(), member.Spellbook.end(), slots[i]) ==
            member.Spellbook.end())
      return false;
  for (std::size_t i = 1; i <= 3; ++i) {
    player.Slots[i] = slots[i];
    player.CooldownReadyTick[i] = 0;
  }
  return true;
}

}  // namespace game
