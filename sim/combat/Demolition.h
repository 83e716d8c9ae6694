#pragma once
// The explosive barrels of a demolition room. Entering the room places the
// spots; a barrel destroyed by damage lights a one-second fuse and then
// explodes, hurting players, enemies and the barrels around it; while the room
// is fought, empty spots are refilled one at a time after a warning cue.
// A barrel is a damage target with the id ~index, so its ids are negative.
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/BarrelSpot.h"

namespace sim {
class RunState;
class SimWorld;
}  // namespace sim

namespace sim::Demolition {

// The most spots a world may hold.
inline constexpr int MaxSpots = 12;
inline constexpr SimScalar BarrelRadius = SimScalar::FromRaw(0x73333333);  // 0.45
inline constexpr SimScalar BlastRadius = 3;
inline constexpr SimScalar BlastKnockback = 2;
inline constexpr int RefillDelay = 180;  // Tuning::Ticks(6 s)
inline constexpr int CueDuration = 23;   // Tuning::Ticks(0.75 s), 22.5 rounded away from zero

// Places the current room's spots and their first barrels.
void Enter(SimWorld& world, const RunState& run);
// Fuses, explosions and refills of the tick.
void Step(SimWorld& world);
// A burning or empty spot takes nothing; an index that names no spot is ignored.
void Damage(SimWorld& world, int index, SimScalar amount);
void Explode(SimWorld& world, int index, Vec2 point);
// The solid spot a circle swept from from to to hits first; -1 when none.
int BarrelAtImpact(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius);
// For a barrel's target id: that spot, and whether a barrel stands on it.
bool TryGetTarget(const SimWorld& world, int targetId, BarrelSpot& spot);

constexpr int BarrelTarget(int index) noexcept { return ~index; }
constexpr Obb Body(Vec2 position) noexcept {
  return Obb(position, Vec2(SimScalar::One, SimScalar::Zero), BarrelRadius, BarrelRadius);
}
SimScalar MaxHealth(int floor);
// Strictly inside.
bool Near(Vec2 a, Vec2 b, SimScalar distance);
// No living player within 3, and Clear.
bool Safe(const SimWorld& world, Vec2 position);
// No living player's or enemy's body overlaps a barrel placed there.
bool Clear(const SimWorld& world, Vec2 position);
// The knock a blast gives a player standing at away from its centre.
Vec2 Push(Vec2 away);

}  // namespace sim::Demolition
