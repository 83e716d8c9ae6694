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

// Room for the most orbs the fight can hold at once, their hit lists and the
// arena they bounce in; a restored fight's orbs take kept lists too.
void Reserve(SimWorld& w, BossState& s);
// Ends every orb, giving its hit lists back.
void Clear(SimWorld& w, BossState& s);
void LockVolley(SimWorld& w, BossState& s, EnemyState& body);
void Spawn(SimWorld& w, BossState& s, EnemyState& body);
void Tick(SimWorld& w, BossState& s, EnemyState& body);
// The room's walls inside the arena circle, with no openings. Kept in the
// world's scratch: the reference holds until the room or the seat changes.
const RoomShape& Arena(SimWorld& w, const BossState& s);
void HitAlong(SimWorld& w, const BossState& s, EnemyState& body, HoundOrb& orb, Vec2 from, Vec2 to);

}  // namespace sim::HoundOrbs
