#pragma once
// What a run member's kit holds: the ability at a position, the position of
// an ability, a facet's tier and an ability's element. The casting rules and
// the card offers ask these; building the kit is in
// sim/runs/progression/Kits.h.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"

namespace sim {

class RunPlayer;
class SimWorld;
struct AbilityDef;
struct PlayerState;

namespace KitsQueries {

// Position 0 is the Bolt; 1 to 3 are the spellbook's entries; None otherwise.
AbilityId AbilityAt(const RunPlayer& member, std::int32_t position) noexcept;
// 0 for the Bolt, spellbook index + 1 for a drafted ability, -1 when not held.
std::int32_t Position(const RunPlayer& member, AbilityId ability) noexcept;
// The tier of the facet in the ability's two slots; 0 when not held or None.
std::int32_t Tier(const RunPlayer& member, AbilityId ability, FacetId facet) noexcept;
// The same for the run member of that player; 0 without a run or member.
std::int32_t Tier(const SimWorld& world, std::int32_t playerId, AbilityId ability,
                  FacetId facet) noexcept;
// The Bolt takes the member's class element. Throws ArgumentException ("id")
// for another ability without a catalog definition.
Element ElementOf(const RunPlayer& member, AbilityId ability);
// The Bolt takes the player's run class, else its hub class, else None.
Element ElementOf(const SimWorld& world, const PlayerState& player, const AbilityDef& abilityDef);

}  // namespace KitsQueries

}  // namespace sim
