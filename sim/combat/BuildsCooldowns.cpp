/*
 * Resolves a slot to the ability it holds and lets the casting rules work out the cooldown. The
 * range check must come before the slot is cast to an unsigned index.
 */
#include "sim/combat/BuildsCooldowns.h"

#include <cstddef>

#include "sim/combat/CastingSystem.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"

namespace sim::Builds {

SimScalar CooldownSeconds(const SimWorld& world, const PlayerState& player, std::int32_t slot) {
  if (slot < 0 || slot >= PlayerState::SlotCount) detail::ThrowIndexOutOfRange();
  const AbilityId ability = player.Slots[static_cast<std::size_t>(slot)];
  if (ability == AbilityId::None) return SimScalar::Zero;
  return CastingSystem::CooldownOf(world, player, AbilityCatalog::Get(ability), slot);
}

}  // namespace sim::Builds
