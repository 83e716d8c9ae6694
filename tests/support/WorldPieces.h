#pragma once
// Zones, hazards and orbits put straight into a world's lists, without the
// systems that make them in play.
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"

namespace sim_testing {

// A zone of no owner that ticks every 10 ticks.
inline sim::EffectState& AddZone(sim::SimWorld& world, sim::Element element, sim::Vec2 at,
                                 sim::SimScalar radius, sim::SimScalar damage) {
  auto effect = std::make_shared<sim::EffectState>();
  effect->Element = element;
  effect->Body = sim::Body::Zone;
  effect->Position = at;
  effect->PreviousPosition = at;
  effect->Radius = radius;
  effect->Damage = damage;
  effect->TickIntervalTicks = 10;
  return world.AddEffect(effect);
}

// A hazard under the world's next id whose segment ends where it starts.
inline sim::HazardState& AddHazard(sim::SimWorld& world, sim::HazardKind kind, sim::Vec2 at,
                                   sim::SimScalar radius, int liveTick, int endTick,
                                   sim::SimScalar damage) {
  auto hazard = std::make_shared<sim::HazardState>();
  hazard->Id = world.NextId();
  hazard->Kind = kind;
  hazard->Position = at;
  hazard->SegmentEnd = at;
  hazard->Radius = radius;
  hazard->LiveTick = liveTick;
  hazard->EndTick = endTick;
  hazard->Damage = damage;
  world.Hazards.push_back(hazard);
  return *hazard;
}

// One orb of 7 damage and hit radius 1, live to tick 100, owned by a new
// player at ownerAt; at tick 0 the orb is 3 to the owner's right.
inline sim::OrbitState& AddOrbit(sim::SimWorld& world, sim::Vec2 ownerAt) {
  const sim::PlayerState& owner =
      world.AddPlayer(ownerAt, sim::AbilityId::None, sim::AbilityId::None);
  auto orbit = std::make_shared<sim::OrbitState>();
  orbit->Id = world.NextId();
  orbit->OwnerId = owner.Id;
  orbit->EndTick = 100;
  orbit->OrbCount = 1;
  orbit->Damage = 7;
  orbit->HitRadius = 1;
  world.Orbits.push_back(orbit);
  return *orbit;
}

}  // namespace sim_testing
