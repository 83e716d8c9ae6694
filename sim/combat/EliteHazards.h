#pragma once
// The ground that elemental elite bruisers and chargers lay: a patch where a
// bruiser slams, a trail behind a charger. Fire pays at the patch's rate,
// frost only chills, storm strikes once after a short arming delay.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct HazardState;

namespace EliteHazards {

inline constexpr bool IsElite(HazardKind kind) noexcept {
  return kind >= HazardKind::EliteFirePatch && kind <= HazardKind::EliteStormTrail;
}
inline constexpr bool IsTrail(HazardKind kind) noexcept {
  return kind >= HazardKind::EliteFireTrail && kind <= HazardKind::EliteStormTrail;
}
inline constexpr bool IsFire(HazardKind kind) noexcept {
  return kind == HazardKind::EliteFirePatch || kind == HazardKind::EliteFireTrail;
}
inline constexpr bool IsFrost(HazardKind kind) noexcept {
  return kind == HazardKind::EliteFrostPatch || kind == HazardKind::EliteFrostTrail;
}

// A hazard owned by the enemy from from to to, scaled by the run's floor.
// The returned record lives in the world's hazard list.
HazardState& Add(SimWorld& world, const EnemyState& enemy, HazardKind kind, Vec2 from, Vec2 to,
                 SimScalar radius);
// Emits HazardEnded for the entry and removes it.
void Remove(SimWorld& world, int index);
// Removes every hazard of the owner except an armed storm strike, which
// still falls.
void Replace(SimWorld& world, int ownerEnemyId);

// An elite bruiser's strike lays its element's patch at the attack origin.
void Slam(SimWorld& world, const EnemyState& enemy);
// An elite charger's charge starts; a storm trail waits for it to end.
void BeginCharge(SimWorld& world, const EnemyState& enemy);
// One tick of an elite charger's move from before.
void Travel(SimWorld& world, const EnemyState& enemy, Vec2 before);
// The enemy's pending storm trails strike 0.8 s from now along the whole
// path; a trail of no length is removed.
void EndCharge(SimWorld& world, const EnemyState& enemy);
// Finishes the pending trails whose charger is gone, dead or not rushing.
void CompleteAbandoned(SimWorld& world);

}  // namespace EliteHazards

}  // namespace sim
