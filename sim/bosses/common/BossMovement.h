#pragma once
// Walks an element boss's body between attacks: whom it hunts, where it heads,
// steering round walls, the limited turn, Chase/Idle labels, and the blocked
// and stuck detection that ends in a seat step.

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct PlayerState;
struct BossDef;
}  // namespace sim

namespace sim::BossMovement {

inline constexpr SimScalar BlockedSlack = SimScalar::FromRaw(4294967);  // about 0.001
inline constexpr SimScalar SeatArrive = SimScalar(1);

void Tick(SimWorld& w, BossState& s, EnemyState& body);
bool CanMove(const BossState& s, int tick, const BossDef& def);
// True when players blocked the step.
bool WalkCone(SimWorld& w, BossState& s, EnemyState& body, Vec2 goal, SimScalar speed,
              bool useCone);
void LabelWalk(SimWorld& w, BossState& s, Vec2 from, bool blocked);
void StepToSeat(SimWorld& w, BossState& s, EnemyState& body);
void LandAtSeat(SimWorld& w, BossState& s, EnemyState& body);

Vec2 Stalk(SimWorld& w, BossState& s, const EnemyState& body);
Vec2 Stalk(SimWorld& w, BossState& s, const EnemyState& body, bool nearest);
PlayerState* Nearest(SimWorld& w, Vec2 from);
Vec2 ClampToReach(const BossState& s, const EnemyState& body, Vec2 goal);

Vec2 StompStepPoint(SimWorld& w, BossState& s, const EnemyState& body);
bool PendingStompPoint(const SimWorld& w, int tick, Vec2& point);

int DrawExcept(SimWorld& w, int exclude);
PlayerState* DrawFocus(SimWorld& w, BossState& s);
void DrawHunt(SimWorld& w, BossState& s);

// radians = degrees * (pi / 180).
Vec2 Rotate(Vec2 v, SimScalar degrees);

}  // namespace sim::BossMovement
