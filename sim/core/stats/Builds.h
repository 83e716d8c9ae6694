#pragma once
// Turns what a run member has gathered (learned nodes, facets, Might stacks,
// relics) into the member's stat sheet, keeps the avatar in line with a new
// sheet, and answers the questions many rules share. The only composer of
// sheets: every rule reads a player's stats through SheetFor. A slot's
// cooldown depends on the casting rules, so it is in
// sim/combat/BuildsCooldowns.h.
#include <cstdint>
#include <memory>

#include "sim/core/SimScalar.h"

namespace sim {

class RunPlayer;
class SimWorld;
class SkillTree;
class StatSheet;
struct PlayerState;

namespace Builds {

// The sheet of the player's run member; the neutral sheet in the hub or for a
// player no member has. Valid until that member's next refresh.
const StatSheet& SheetFor(const SimWorld& world, std::int32_t playerId);

// Nodes in learning order, facets in slot order, Might, then relics in slot
// order. Changes nothing. Throws for a facet, relic or relic tier the
// catalogs do not have.
std::shared_ptr<const StatSheet> Compose(const SkillTree& tree, const RunPlayer& member);

// Recomposes the member's sheet, then cuts the avatar's dash charges to the
// new maximum and rescales its health to a changed maximum health. Throws
// InvalidOperationException without a run.
void Refresh(SimWorld& world, RunPlayer& member);

std::int32_t MaxDashCharges(const StatSheet& sheet);
std::int32_t DashCharges(const SimWorld& world, std::int32_t playerId);
SimScalar DashRechargeSeconds(const SimWorld& world, std::int32_t playerId);

}  // namespace Builds

}  // namespace sim
