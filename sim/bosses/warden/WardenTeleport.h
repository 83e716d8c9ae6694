#pragma once
// Where the Warden goes: its sink-and-land teleports between attacks, landing
// away from the players, and the centre of the Velmora Nova's safe circle.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace sim {

class RoomGrid;
class SimWorld;
struct EnemyState;

namespace WardenTeleport {

void Begin(SimWorld& world, WardenState& s, EnemyState& body);
void Land(SimWorld& world, WardenState& s, EnemyState& body);
Vec2 PickLanding(SimWorld& world, const WardenState& s, const EnemyState& body);
// True without a run, a layout or a grid.
bool Open(const SimWorld& world, Vec2 at);
// 1000 when nobody lives.
SimScalar NearestPlayer(const SimWorld& world, Vec2 at);
Vec2 PickDome(SimWorld& world, const WardenState& s, const EnemyState& body);
// grid may be null: then every point is clear.
bool DomeClear(const RoomGrid* grid, Vec2 at);

}  // namespace WardenTeleport

}  // namespace sim
