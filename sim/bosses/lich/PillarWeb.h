#pragma once
// The Catacomb Lich's Pillar Web: lines through pairs of grave pillars,
// struck all at once.
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::PillarWeb {

// Marks the lines, at the wind-up's start.
void Start(SimWorld& w, BossState& s);
// Strikes them, at its end; the attack hook strikes the attack after this.
void Resolve(SimWorld& w, BossState& s, EnemyState& body);
// The arena chord through pillars a and b.
void Line(Vec2 seat, int a, int b, Vec2& from, Vec2& to);

}  // namespace sim::PillarWeb
