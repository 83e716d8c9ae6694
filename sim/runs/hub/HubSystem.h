#pragma once
// The hub's rules: class claims and the departure vote. Players leave
// together by standing in one departure zone; while every classed player
// agrees, a countdown runs, and whoever drives the hub acts when it ends.
#include <span>

#include "sim/core/PlayerCommand.h"

namespace sim {
class SimWorld;
struct PlayerState;
enum class RefuseReason : std::int32_t;
}  // namespace sim

namespace sim::HubSystem {

// Every player's hub actions of the tick, in player order; nothing unless the
// world is a hub without a run.
void Apply(SimWorld& world, std::span<const PlayerCommand> commands);
void Apply(SimWorld& world, PlayerState& player, const PlayerAction& action);
void Refuse(SimWorld& world, const PlayerState& player, const PlayerAction& action,
            RefuseReason reason);
// The vote after the players moved: presence flags, agreement, countdown.
void Step(SimWorld& world);

}  // namespace sim::HubSystem
