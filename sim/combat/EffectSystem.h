#pragma once
// Carries every live spell effect through one tick: movement by body, the
// pulses that follow their caster, expiry and the hooks an expiry sets off.
#include "sim/core/SimScalar.h"

namespace sim {
class SimWorld;
struct EffectState;
}  // namespace sim

namespace sim::EffectSystem {

// Turn rate of a homing bolt.
inline constexpr int HomingDegreesPerSecond = 180;
// Ticks an unforked Bolt flies straight before it steers.
inline constexpr int PrimaryBoltStraightTicks = 3;
inline constexpr SimScalar SweepBlockedShare = SimScalar::FromRaw(0x80000000);  // 0.5
inline constexpr SimScalar SweepStopCosine = SimScalar::FromRaw(0x80000000);    // 0.5
// Real walls are sampled fewer than 30 times; a thin, long wall read from a
// peer's bytes must not turn one tick into billions of samples.
inline constexpr int SweepBlockedMostSamples = 64;

// One pass over the world's effects in list order; effects added during the
// pass are visited by it.
void Advance(SimWorld& world);

// Expiry hook of a flame wall whose owner has Backdraft: a line burst that
// fires in this tick's hit pass.
void Backdraft(SimWorld& world, const EffectState& wall);
// Expiry hook of a glacial field whose owner has Flash Freeze: every living
// enemy the field touches freezes for the facet's seconds.
void FlashFreeze(SimWorld& world, const EffectState& field);

}  // namespace sim::EffectSystem
