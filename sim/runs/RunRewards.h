#pragma once
// How run members are paid: a cleared room pays every member the same gold
// and experience, and experience raises levels that pay cards or skill
// points. Kills pay no experience and no gold; what they pay is in
// sim/combat/KillRewards.h.
#include <cstdint>

#include "sim/combat/KillRewards.h"

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;

namespace RoomRewards {

// Pays the cleared current room; nothing without members.
void Grant(SimWorld& world, RunState& run);

}  // namespace RoomRewards

namespace RunRewards {

// Adds experience, resolves the level-ups and deals a hand when cards are owed.
void GiveXp(SimWorld& world, RunPlayer& member, std::int32_t xp);

}  // namespace RunRewards

}  // namespace sim
