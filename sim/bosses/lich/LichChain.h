#pragma once
// The rime chain: a frost head that strikes the nearest player, clings, and
// jumps on to the nearest other player in reach.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct PlayerState;
}  // namespace sim

namespace sim::LichChain {

void Release(SimWorld& w, BossState& s, EnemyState& body);
void Step(SimWorld& w, BossState& s, EnemyState& body);
void End(SimWorld& w, BossState& s);
// The nearest living player other than skipA and skipB within range; ties go
// to the first in world order.
PlayerState* Nearest(SimWorld& w, Vec2 from, int skipA, int skipB, SimScalar range);
Vec2 Settle(Vec2 from, Vec2 to);

}  // namespace sim::LichChain
