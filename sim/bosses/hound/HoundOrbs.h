#pragma once
// The Library Hound's howl: a fan of storm orbs that bounce around the arena.

#include "sim/core/Vec2.h"
#include "sim/core/space/RoomShape.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct HoundOrb;
}  // namespace sim

namespace sim::HoundOrbs {

void LockVolley(SimWorld& w, BossState& s, EnemyState& body);
void Spawn(SimWorld& w, BossState& s, EnemyState& body);
void Tick(SimWorld& w, BossState& s, EnemyState& body);
// The room's walls inside the arena circle, with no openings. Kept in the
// world's scratch: the reference holds until the room or the seat changes.
const RoomShape& Arena(SimWorld& w, const BossState& s);
void HitAlong(SimWorld& w, const BossState& s, EnemyState& body, HoundOrb& orb, Vec2 from, Vec2 to);

}  // namespace sim::HoundOrbs
