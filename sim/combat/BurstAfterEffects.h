#pragma once
// What a burst leaves behind once its hits are done: craters and a rolling
// boulder after a meteor, electrified ground after a thunderclap, lingering
// frost after a frost nova, and the Feedback cooldown refund.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EffectState;

namespace HitSystem {

void ImpactCrater(SimWorld& world, const EffectState& meteor);
void RollBoulder(SimWorld& world, const EffectState& meteor);
void StaticGround(SimWorld& world, const EffectState& clap);
void LeaveFrostGround(SimWorld& world, const EffectState& nova);
void Feedback(SimWorld& world, const EffectState& clap, int enemiesHit);

// One area tick's worth of the Impact Crater facet's damage per second.
SimScalar CraterTick(const SimWorld& world, int ownerId);
// The meteor's velocity, or (0, 1) when it has none.
Vec2 BoulderDirection(const EffectState& meteor);
// The effect whose HitEnemies counts a thunderclap's distinct enemies
// together with its aftershock; nullptr for none.
EffectState* FeedbackHistory(SimWorld& world, EffectState& clap);

}  // namespace HitSystem

}  // namespace sim
