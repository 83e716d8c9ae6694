/*
 * Answers read-only questions about a kit through one numbering: position 0 is the Bolt, and
 * position n above 0 is spellbook entry n - 1. Tier first turns an ability into its position, then
 * the position into a pair of facet slots. The forms that take a SimWorld look up the run member
 * first and fall back when there is none.
 */
#include "sim/core/stats/KitsQueries.h"

#include <algorithm>
#include <cstddef>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/PlayerState.h"

namespace sim::KitsQueries {

AbilityId AbilityAt(const RunPlayer& member, std::int32_t position) noexcept {
  if (position == 0) return AbilityId::Bolt;
  if (position < 1 || position >= RunPlayer::KitPositions) return AbilityId::None;
  const std::size_t index = static_cast<std::size_t>(position - 1);
  return index < member.Spellbook.size() ? member.Spellbook[index] : AbilityId::None;
}

std::int32_t Position(const RunPlayer& member, AbilityId ability) noexcept {
  if (ability == AbilityId::Bolt) return 0;
  const auto found = std::find(member.Spellbook.begin(), member.Spellbook.end(), ability);
  if (found == member.Spellbook.end()) return -1;
  return static_cast<std::int32_t>(found - member.Spellbook.begin()) + 1;
}

std::int32_t Tier(const RunPlayer& member, AbilityId ability, FacetId facet) noexcept {
  // A request for None must stop here, or it could match a slot that holds None.
  if (facet == FacetId::None) return 0;
  const std::int32_t p = Position(member, ability);
  // A spellbook longer than the kit has no slots past the last position.
  if (p < 0 || p >= RunPlayer::KitPositions) return 0;
  // Position p owns facet slots 2p and 2p + 1, so the ability at position 2 is looked up in slots
  // 4 and 5.
  for (int j = 0; j < 2; ++j) {
    const std::size_t slot = static_cast<std::size_t>(2 * p + j);
    if (member.Facets[slot] == facet) return member.FacetTiers[slot];
  }
  return 0;
}

std::int32_t Tier(const SimWorld& world, std::int32_t playerId, AbilityId ability,
                  FacetId facet) noexcept {
  const RunPlayer* member = RunState::For(world.Run.get(), playerId);
  return member == nullptr ? 0 : Tier(*member, ability, facet);
}

Element ElementOf(const RunPlayer& member, AbilityId ability) {
  if (ability == AbilityId::Bolt) return ClassCatalog::Get(member.Class).Element;
  return AbilityCatalog::Get(ability).Element;
}

Element ElementOf(const SimWorld& world, const PlayerState& player, const AbilityDef& abilityDef) {
  // The Bolt takes its element from a class, so the element in its own definition is not used
  // here.
  if (abilityDef.Id != AbilityId::Bolt) return abilityDef.Element;
  if (const RunPlayer* member = RunState::For(world.Run.get(), player.Id))
    return ClassCatalog::Get(member->Class).Element;
  // A negative HubClass means no class and must be caught before the cast to ClassId.
  if (player.HubClass < 0) return Element::None;
  return ClassCatalog::Get(static_cast<ClassId>(player.HubClass)).Element;
}

}  // namespace sim::KitsQueries
