#pragma once
// Where arriving players stand: the hub's seats in a centred row, and a
// joining player's point pushed clear of the living players.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;

namespace SpawnPlacement {

inline constexpr SimScalar HubSeatSpacing = 2;
// Below this distance two points count as one.
inline constexpr SimScalar DirectionEpsilon = SimScalar::FromRaw(429496);  // 0.0001

// Seat index (from 0) of count players: a row along x, HubSeatSpacing apart,
// centred on the spawn point.
Vec2 HubSeat(Vec2 spawn, int index, int count);

// One pass over the living players in list order, each push starting from
// the point as already moved; a later push may leave it touching an earlier
// player.
Vec2 ClearOfPlayers(Vec2 position, const SimWorld& world);

}  // namespace SpawnPlacement

}  // namespace sim
