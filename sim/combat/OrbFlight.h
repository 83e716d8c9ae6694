#pragma once
// Flying zones: the lightning orb, which may seek packs of enemies,
// discharge, trail charged segments and detonate, and the meteor's rolling
// boulder, which stretches its trail behind it.
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EffectState;
}  // namespace sim

namespace sim::EffectSystem {

// Re-plans on the orb's start tick and every 6 ticks after, and turns the
// orb toward the planned direction by at most the facet's rate.
void SteerOrb(SimWorld& world, EffectState& orb, SimScalar dt);
// A unit direction toward the enemies the best of five turning paths would
// hit; zero when no path hits anything.
Vec2 SeekPack(const SimWorld& world, const EffectState& orb, Vec2 heading, SimScalar rate);
// Moves a flying zone; the room's outer walls and bound stop and end it.
void FlyOrb(SimWorld& world, EffectState& orb, Vec2 move);
// Discharge, trail and wall detonation after the orb has flown from `from`.
void LightningOrb(SimWorld& world, EffectState& orb, Vec2 from);
// A burst at the orb that fires in this tick's hit pass, scaled like the orb.
void OrbBurst(SimWorld& world, const EffectState& orb, SimScalar damage, SimScalar radius);
void Detonate(SimWorld& world, EffectState& orb);
void ChargedTrail(SimWorld& world, EffectState& orb, Vec2 from, bool terminal);
// Creeps a trail segment's tail toward its head so it is gone by its end.
void TrimTrail(const SimWorld& world, EffectState& zone);
void GrowTrail(SimWorld& world, const EffectState& boulder);

}  // namespace sim::EffectSystem
