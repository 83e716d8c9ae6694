#pragma once
// Callout-wheel marks. A ping travels as an action in the player's command,
// so every peer reports it at the same tick; an attack ping snaps onto the
// enemy it is aimed at.
#include <span>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
}  // namespace sim

namespace sim::PingSystem {

// Every player's pings of the tick, each one Pinged event in command order;
// an undefined callout is refused.
void Apply(SimWorld& world, std::span<const PlayerCommand> commands);

// The callout is the low three bits even when reading fails; the point is
// zero unless it succeeds.
bool TryRead(const PlayerAction& action, Callout& callout, Vec2& point);

// The nearest targetable enemy within the callout reach of the point (ties to
// the lowest id), or 0; the point moves onto the target found.
int AttackTarget(const SimWorld& world, Vec2& point);

}  // namespace sim::PingSystem
