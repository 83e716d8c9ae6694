#pragma once
// The windows that follow a revive (rising, shell, immunity), which many
// systems consult, and the time a revive takes.
#include "sim/core/records/PlayerState.h"

namespace sim {

class RunPlayer;
class SimWorld;

namespace Tuning {

// Ticks a revive needs: from the number of players in the world, shorter
// when the fallen member's sheet has Unyielding. member may be null.
int ReviveTicksFor(const SimWorld& world, const RunPlayer* member);

}  // namespace Tuning

namespace ReviveRules {

// The later of the member's revive immunity (0 without a member) and the
// player's Unyielding window.
int ImmunityEndTick(const RunPlayer* member, const PlayerState& player) noexcept;
bool Immune(const SimWorld& world, const PlayerState& player) noexcept;
int RiseEndTick(const RunPlayer& member);
int ShieldFromTick(const RunPlayer& member);
// False without a run or member.
bool RisingAt(const SimWorld& world, int playerId, int tick);
bool Rising(const SimWorld& world, const PlayerState& player);

}  // namespace ReviveRules

}  // namespace sim
