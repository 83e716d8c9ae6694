#pragma once
// The Catacomb Lich's Rime Wall: a wedge of two ice walls before every player
// that blocks movement for a fuse and then bursts.
#include <span>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
class RoomShape;
struct BossState;
struct EnemyState;
struct LichState;
struct PlayerState;
}  // namespace sim

namespace sim::RimeWalls {

void Raise(SimWorld& w, BossState& s, EnemyState& body);
void Burst(SimWorld& w, BossState& s, EnemyState& body);
// The standing walls as solids. The same array comes back while the walls do
// not change; valid until the next call on this thread.
std::span<const Obb> Live(const SimWorld& w);

void Footprint(Vec2 at, Vec2 heading, Vec2& corner, Vec2& armA, Vec2& armB);
Vec2 HeadingOf(const PlayerState& player);
void AddWall(LichState& s, Vec2 corner, Vec2 arm);
// Moves a player-sized circle out of the solids and the room's walls.
Vec2 Clear(const RoomShape& room, Vec2 at, std::span<const Obb> solids);
bool Inside(Vec2 position, SimScalar radius, std::span<const Obb> solids);
bool InBlast(const LichState& s, Vec2 at, SimScalar radius);

}  // namespace sim::RimeWalls
