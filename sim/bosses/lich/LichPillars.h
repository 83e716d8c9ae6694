#pragma once
// The grave pillars, the shadows they cast, and Absolute Winter, the Lich's
// ultimate that only those shadows shelter from. Part of the Lich's attack
// module.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::CatacombAttacks {

Vec2 PillarCentre(Vec2 seat, int i);
// Whether a circle lies wholly in one pillar's shadow cast from the light.
bool InWinterShadow(Vec2 seat, Vec2 light, bool pillars, Vec2 at, SimScalar radius);
bool InWinterShadow(const BossState& s, Vec2 at);
bool InWinterShadow(const BossState& s, Vec2 at, SimScalar radius);
// Whether the whole segment lies in the union of the shadows.
bool SegmentInShadows(Vec2 seat, Vec2 light, bool pillars, Vec2 from, Vec2 to);
// One slab of a segment clip: narrows [t0, t1]; false when nothing is left.
bool ClipAxis(SimScalar p0, SimScalar d, SimScalar min, SimScalar max, SimScalar& t0,
              SimScalar& t1);

void BeginWinter(SimWorld& w, BossState& s, EnemyState& body);
void StepWinter(SimWorld& w, BossState& s, EnemyState& body);
void StepWinterWindow(SimWorld& w, BossState& s, EnemyState& body);
// Moves a winter seat out of the pillars' reach.
Vec2 ClearOfPillars(Vec2 arenaSeat, Vec2 seat);

int WinterWindowTicks();
int WinterCount();

}  // namespace sim::CatacombAttacks
