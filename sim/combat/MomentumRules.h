#pragma once
// The party's kill streak. Kills in quick succession raise a tier that speeds
// walking and cooldowns; the streak lapses silently WindowTicks after the
// last kill, and the next kill starts it again at 1.
#include "sim/core/SimScalar.h"

namespace sim {
class RunState;
class SimWorld;
}  // namespace sim

namespace sim::MomentumRules {

int WindowTicks();
// The number of tier thresholds reached.
int TierFor(int count);
// The streak's kill count as seen at tick; 0 without a run.
int Count(const RunState* run, int tick);
int Tier(const SimWorld& world);
SimScalar SpeedFactor(const SimWorld& world);
SimScalar SpeedFactorAt(const SimWorld& world, int tick);

void Kill(SimWorld& world);
// Takes extra ticks off the cooldowns of slots 1 to 3 while a tier lasts.
void Recover(SimWorld& world);
void Reset(RunState& run);

}  // namespace sim::MomentumRules
