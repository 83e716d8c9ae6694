#pragma once
// The Library Hound's tome window: tomes to break for a stagger, and squall
// waves for every tome left standing.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::HoundTomes {

inline constexpr int Draws = 32;  // tries for one random squall centre

void Open(SimWorld& w, BossState& s, EnemyState& body);
// After damage to a tome, from the hit step.
void TomeDamaged(SimWorld& w, EnemyState& tome);
// True while the hold is on.
bool Step(SimWorld& w, BossState& s, EnemyState& body);
void Clear(SimWorld& w, BossState& s);
bool AnyTome(const SimWorld& w);
// The living tome with the lowest id, or null.
EnemyState* Lowest(SimWorld& w);

void Lock(SimWorld& w, BossState& s, EnemyState& body);
bool Burn(SimWorld& w, BossState& s, EnemyState& body);
void Gather(SimWorld& w, BossState& s, EnemyState& body);
void Telegraph(SimWorld& w, BossState& s, EnemyState& body);
void MarkWave(SimWorld& w, BossState& s, EnemyState& body);
void Strike(SimWorld& w, BossState& s, EnemyState& body);
// No squall centre lies within the spacing of the point.
bool Clear(const BossState& s, Vec2 point);
int Touched(const BossState& s, Vec2 point, SimScalar reach);

}  // namespace sim::HoundTomes
