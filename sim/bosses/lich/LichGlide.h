#pragma once
// Between attacks the Lich glides toward the emptiest open floor, leaving a
// frost trail; after its opening, a stagger or a Rime Stand it teleports.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::LichGlide {

inline constexpr int GridReach = 8;
inline constexpr SimScalar GridStep = SimScalar(2);
inline constexpr SimScalar WallClearance = SimScalar(3);
inline constexpr SimScalar MinimumPick = SimScalar(2);
inline constexpr SimScalar Arrived = SimScalar::Decimal("0.25");

void OnGapStart(SimWorld& w, BossState& s);
Vec2 EmptiestSpot(const SimWorld& w, const BossState& s, Vec2 from);
bool AnyoneLiving(const SimWorld& w);
Vec2 Goal(SimWorld& w, BossState& s, const EnemyState& body);
void AfterWalk(SimWorld& w, BossState& s, const EnemyState& body, Vec2 from);
bool Candidate(const SimWorld& w, const BossState& s, Vec2 spot);
// SimScalar::MaxValue when nobody lives.
SimScalar NearestPlayer(const SimWorld& w, Vec2 at);

}  // namespace sim::LichGlide

namespace sim::LichTeleport {

void Begin(SimWorld& w, BossState& s, EnemyState& body);
void Land(SimWorld& w, BossState& s, EnemyState& body);

}  // namespace sim::LichTeleport
