#pragma once
// Which reaction look a cinder orb shows: the elemental areas of other
// elements its hit circle touches, as the simulation's partner search sees
// them for a fire summon.
#include "presentation/effects/BeamSpans.h"

namespace sim {
class SimWorld;
struct EffectState;
struct OrbitState;
}  // namespace sim

namespace presentation {

struct OrbReactions {
  // World ticks a reaction look stays after its last sample.
  static constexpr int HoldTicks = 2;

  // Stands for the orb in partner queries.
  static const sim::EffectState& Carrier();

  // Plain fire unless the orb is on the ring of a live orbit of that world.
  static BeamSample Classify(const sim::SimWorld* world, const sim::OrbitState* orbit, int orb);
};

}  // namespace presentation
