#pragma once
// The end of a tick's combat: spent shots and effects are retired, volatile
// corpses explode, the dead pass their statuses on, die with their events and
// are removed, and brood splits are scheduled and released. Every list keeps
// its order when compacted.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class RoomShape;
class SimWorld;
struct EnemyState;
struct PendingSplit;

namespace CleanupSystem {

void Run(SimWorld& world);
// Drops dead shots and dead effects; the effects go to SimWorld::Ended.
void RetireEnded(SimWorld& world);
// Detonates volatile corpses, pass after pass, until none is left.
void Explode(SimWorld& world);
void Explode(SimWorld& world, EnemyState& enemy);
// Releases the pending splits whose burst tick has come.
void Burst(SimWorld& world);
void Split(SimWorld& world, const PendingSplit& split);
bool FitsSplit(const RoomShape& room, Vec2 point, SimScalar radius);
// Counter-clockwise by the angle in radians.
Vec2 Rotate(Vec2 v, SimScalar a);

}  // namespace CleanupSystem

}  // namespace sim
